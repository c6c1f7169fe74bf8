import assert from "node:assert/strict";
import { test } from "node:test";
import {
  createAccount,
  createProject,
  importFolder,
  invoke,
  navEntry,
  openPage,
  screenshot,
  storedPhotos,
  storedProject,
  useTestHost,
} from "./support/flows.mjs";
import { makePhotoFolder } from "./support/photos.mjs";

const PROJECT = "Selecao Teste";

const env = useTestHost((work) => makePhotoFolder(work, ["a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.CR2"]));

const tile = (page, name) =>
  page.locator(".selection-tile", { has: page.locator("figcaption strong", { hasText: name }) });
const tileNames = (page) => page.locator(".selection-tile figcaption strong").allTextContents();
const stored = async (page, name) => (await storedPhotos(page, PROJECT)).find((photo) => photo.name === name);

// Stores a level as older catalogues held it (1..5 stars), straight through the bridge.
async function storeOldRating(page, name, rating) {
  const project = await storedProject(page, PROJECT);
  const photo = (await storedPhotos(page, PROJECT)).find((item) => item.name === name);
  await invoke(page, "update_photo_selection", {
    payload: { projectId: project.id, path: photo.path, selectionStatus: "unreviewed", rating },
  });
}

const noQueryRunning = (page) =>
  page.waitForFunction(
    () => !document.querySelector(".photo-browser .status-pill")?.textContent.includes("Carregando"),
  );

const rejectedCount = (page) =>
  page.locator(".ai-agent-counts span", { hasText: "Rejeitadas" }).locator("strong").textContent();

// Holds every library query until release() lets it through, and counts the ones answered.
async function holdQueries(page) {
  const held = [];
  let answered = 0;
  let arrived = () => {};
  await page.route("**/__luia/ipc/query_project_photos", (route) => {
    held.push(route);
    arrived();
  });
  return {
    held: () => held.length,
    answered: () => answered,
    // Each stored update is followed by its own query, which may leave after
    // the tile's frame: waits until count of them are held.
    async heldAtLeast(count) {
      const limit = Date.now() + 20000;
      while (held.length < count) {
        if (Date.now() > limit) throw new Error(`${held.length} of ${count} library queries came`);
        await new Promise((resolve) => {
          arrived = resolve;
          setTimeout(resolve, 100);
        });
      }
    },
    async release() {
      for (const route of held.splice(0)) {
        await route.continue();
        answered += 1;
      }
      await page.unroute("**/__luia/ipc/query_project_photos");
    },
  };
}

// Moves a tile's level slider to value and releases it there.
async function releaseSliderAt(page, name, value) {
  const slider = tile(page, name).getByRole("slider", { name: "Porcentagem manual" });
  await slider.fill(String(value));
  await slider.dispatchEvent("pointerup");
}

test("selection: select, reject, clear and rate photos", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);
  await createProject(page, { name: PROJECT });
  await importFolder(page, env.host, env.work, 5);
  await storeOldRating(page, "d.jpg", 4);
  await storeOldRating(page, "e.CR2", 4);
  await page.getByRole("button", { name: "Continuar para selecao IA" }).click();
  await page.locator(".selection-tile").first().waitFor();
  assert.deepEqual(await tileNames(page), ["a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.CR2"]);
  await tile(page, "d.jpg").locator("output", { hasText: "80%" }).waitFor();

  await tile(page, "a.jpg").getByRole("button", { name: "Selecionar foto" }).click();
  await tile(page, "a.jpg").locator(".status-badge", { hasText: "Selecionada" }).waitFor();
  await tile(page, "b.jpg").getByRole("button", { name: "Rejeitar foto" }).click();
  await tile(page, "b.jpg").locator(".status-badge", { hasText: "Rejeitada" }).waitFor();
  assert.match(await tile(page, "a.jpg").getAttribute("class"), /\bselected\b/);

  // Levels: 1..5 are read as stars and stored as 20..100; above 5 they stay.
  await releaseSliderAt(page, "a.jpg", 3);
  await tile(page, "a.jpg").locator("output", { hasText: "60%" }).waitFor();
  await releaseSliderAt(page, "c.jpg", 6);
  await tile(page, "c.jpg").locator("output", { hasText: "6%" }).waitFor();
  await noQueryRunning(page);
  assert.deepEqual(
    [await stored(page, "a.jpg"), await stored(page, "c.jpg")].map((photo) => [photo.selectionStatus, photo.rating]),
    [
      ["selected", 60],
      ["unreviewed", 6],
    ],
  );

  // Tabbing through a slider without moving it saves its level once on blur:
  // the old 4 stars, shown as 80 %, are stored as 80.
  await tile(page, "d.jpg").getByRole("slider").focus();
  await page.keyboard.press("Tab");
  await noQueryRunning(page);
  assert.equal((await stored(page, "d.jpg")).rating, 80);

  // Selecting sends the stored level back as it is.
  await tile(page, "e.CR2").getByRole("button", { name: "Selecionar foto" }).click();
  await tile(page, "e.CR2").locator(".status-badge", { hasText: "Selecionada" }).waitFor();
  assert.equal((await stored(page, "e.CR2")).rating, 4);

  // Selecting keeps the stored level; clearing sets it back to 0.
  await tile(page, "c.jpg").getByRole("button", { name: "Selecionar foto" }).click();
  await tile(page, "c.jpg").locator(".status-badge", { hasText: "Selecionada" }).waitFor();
  assert.deepEqual(
    [(await stored(page, "c.jpg")).selectionStatus, (await stored(page, "c.jpg")).rating],
    ["selected", 6],
  );
  await tile(page, "a.jpg").getByRole("button", { name: "Limpar selecao" }).click();
  await tile(page, "a.jpg").locator(".status-badge", { hasText: "Aguardando IA" }).waitFor();
  await tile(page, "a.jpg").locator("output", { hasText: "0%" }).waitFor();
  assert.deepEqual(
    [(await stored(page, "a.jpg")).selectionStatus, (await stored(page, "a.jpg")).rating],
    ["unreviewed", 0],
  );

  // With the status filter on "Aguardando", a selected photo leaves the grid.
  await page.getByLabel("Status").selectOption("unreviewed");
  await page.waitForFunction(() => document.querySelectorAll(".selection-tile").length === 2);
  assert.deepEqual(await tileNames(page), ["a.jpg", "d.jpg"]);
  await tile(page, "d.jpg").getByRole("button", { name: "Selecionar foto" }).click();
  await page.waitForFunction(() => document.querySelectorAll(".selection-tile").length === 1);
  await screenshot(page, "selection-filtered");

  // The status filter belongs to the selection view and stays for the next visit.
  await navEntry(page, "Projetos").click();
  await page.waitForFunction(() => document.querySelectorAll(".photo-grid .photo-tile").length === 5);
  await navEntry(page, "Selecao IA").click();
  assert.equal(await page.getByLabel("Status").inputValue(), "unreviewed");
  await page.getByRole("button", { name: "Limpar filtros" }).click();
  await page.waitForFunction(() => document.querySelectorAll(".selection-tile").length === 5);
  await screenshot(page, "selection");

  // The dashboard reads its counts from the last library answer.
  await navEntry(page, "Dashboard").click();
  const flow = await page.locator(".flow-summary div").allTextContents();
  assert.deepEqual(flow, ["Importadas5", "Em analise IA1", "Selecionadas3", "Rejeitadas1", "Projetos ativos1"]);
  assert.equal(await page.locator(".showcase-tile").count(), 2);
  await screenshot(page, "dashboard-with-selection");
  assert.deepEqual(errors, []);
});

test("selection: a tile shows its new state before the library query answers", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page, { email: "rafa@estudio.com" });
  await createProject(page, { name: PROJECT });
  await importFolder(page, env.host, env.work, 5);
  // The screen queries the library a moment after it opens; that query is
  // over before the clicks below start.
  const viewQuery = page.waitForRequest((request) => request.url().endsWith("/query_project_photos"));
  await page.getByRole("button", { name: "Continuar para selecao IA" }).click();
  await tile(page, "c.jpg").waitFor();
  await (await viewQuery).response();
  await noQueryRunning(page);

  const queries = await holdQueries(page);
  await tile(page, "c.jpg").getByRole("button", { name: "Rejeitar foto" }).click();
  await tile(page, "c.jpg").locator(".status-badge", { hasText: "Rejeitada" }).waitFor();
  assert.match(await tile(page, "c.jpg").getAttribute("class"), /\brejected\b/);
  await releaseSliderAt(page, "b.jpg", 2);
  await tile(page, "b.jpg").locator("output", { hasText: "40%" }).waitFor();
  await page.waitForFunction(() =>
    document.querySelector(".photo-browser .status-pill")?.textContent.includes("Carregando"),
  );
  // The counts wait for the queries, one for each update; the stored photos
  // are already on their tiles.
  assert.equal(queries.answered(), 0);
  assert.ok(queries.held() >= 1);
  await queries.heldAtLeast(2);
  assert.equal(await rejectedCount(page), "0");
  await queries.release();
  await noQueryRunning(page);
  assert.equal(await rejectedCount(page), "1");
  assert.deepEqual(
    [await stored(page, "b.jpg"), await stored(page, "c.jpg")].map((photo) => [photo.selectionStatus, photo.rating]),
    [
      ["unreviewed", 40],
      ["rejected", 0],
    ],
  );

  // The tile shows the new state at the click; a failed update then puts it
  // back as it was and shows the native text; no query follows.
  let fail;
  const failing = new Promise((resolve) => (fail = resolve));
  await page.route("**/__luia/ipc/update_photo_selection", async (route) => {
    await failing;
    await route.fulfill({ status: 400, contentType: "application/json", body: JSON.stringify("Disco indisponivel.") });
  });
  const later = await holdQueries(page);
  await tile(page, "a.jpg").getByRole("button", { name: "Selecionar foto" }).click();
  await tile(page, "a.jpg").locator(".status-badge", { hasText: "Selecionada" }).waitFor();
  fail();
  await page.locator(".error-message", { hasText: "Disco indisponivel." }).waitFor();
  assert.equal(await tile(page, "a.jpg").locator(".status-badge").textContent(), "Aguardando IA");
  assert.equal(later.held(), 0);
  await later.release();
  await page.unroute("**/__luia/ipc/update_photo_selection");
  assert.deepEqual(errors, []);
});
