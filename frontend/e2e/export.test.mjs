import assert from "node:assert/strict";
import { mkdir, readdir } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import {
  createAccount,
  createProject,
  errorLine,
  importFolder,
  navEntry,
  openPage,
  screenshot,
  useTestHost,
} from "./support/flows.mjs";
import { makePhotoFolder } from "./support/photos.mjs";

const PHOTO_NAMES = [
  ...Array.from({ length: 12 }, (_, i) => `IMG_${String(i + 1).padStart(4, "0")}.jpg`),
  "RAW_0001.CR2",
];

const env = useTestHost((work) => {
  makePhotoFolder(path.join(work, "fotos"), PHOTO_NAMES);
  makePhotoFolder(path.join(work, "outro"), ["unica.jpg"]);
});

const exportButton = (page, which) => page.getByRole("button", { name: `Continuar exportando ${which}` });
const processTitle = (page) => page.locator(".export-process h2");

// Records every text that the process card's progress line shows from now on.
function watchProgressLine(page) {
  return page.evaluate(() => {
    window.__progressSeen = [];
    const record = () => {
      const text = document.querySelector(".export-process .muted")?.textContent ?? "";
      if (window.__progressSeen.at(-1) !== text) window.__progressSeen.push(text);
    };
    new MutationObserver(record).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

test("export: cancel, live progress, result, history and update mode", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);
  await createProject(page, { name: "Ensaio Praia" });
  await importFolder(page, env.host, path.join(env.work, "fotos"), 13);
  await navEntry(page, "Exportacao").click();

  // Nothing selected: the queue holds every previewable photo.
  await page.getByRole("heading", { name: "Compativeis com edicao" }).waitFor();
  assert.equal(await exportButton(page, "selecionadas").isDisabled(), true);
  assert.equal(await processTitle(page).textContent(), "Aguardando exportacao");
  await page.getByText("12 foto(s) na fila").first().waitFor();
  assert.equal(await page.locator(".export-strip-item").count(), 12);
  await screenshot(page, "export-ready");

  // A cancelled folder dialog: the native text, no progress, nothing written.
  await env.host.setDialogAnswers([null]);
  await exportButton(page, "todas").click();
  await errorLine(page).getByText("Exportacao cancelada.").waitFor();
  assert.equal(await processTitle(page).textContent(), "Aguardando exportacao");
  assert.equal(await exportButton(page, "todas").isDisabled(), false);

  const destination = path.join(env.work, "saida");
  await mkdir(destination);
  await env.host.setDialogAnswers([destination]);
  await watchProgressLine(page);
  await exportButton(page, "todas").click();
  await page.getByRole("heading", { name: "Exportacao concluida" }).waitFor();
  assert.equal(await errorLine(page).count(), 0);

  // Progress events reached the screen while the export ran.
  const seen = await page.evaluate(() => window.__progressSeen);
  const percents = seen
    .map((line) => /^(\d+)% - /.exec(line)?.[1])
    .filter(Boolean)
    .map(Number);
  assert.ok(
    percents.some((value) => value > 0 && value < 100),
    `no progress between 0 and 100 in ${JSON.stringify(seen)}`,
  );
  assert.equal(seen.at(-1), "100% - 12 exportadas, 0 puladas");

  const folder = path.join(destination, "Ensaio_Praia_LU_EXPORT");
  const result = page.locator(".export-result");
  assert.deepEqual(await result.locator(".export-counts div").allTextContents(), [
    "12Origem",
    "12Exportadas",
    "0Puladas",
  ]);
  assert.equal(await result.locator(".folder-path").textContent(), folder);
  assert.equal((await readdir(folder)).filter((name) => name.endsWith("_LU.jpg")).length, 12);
  assert.equal(await processTitle(page).textContent(), "Concluido");
  assert.equal(await page.locator(".export-stage figcaption strong").textContent(), "IMG_0012.jpg");
  assert.equal(await page.locator(".export-strip-item.done").count(), 12);

  const rows = page.locator(".export-history-row");
  await rows.first().waitFor();
  assert.match(await rows.first().textContent(), /Todas - nova pasta.*12 exportadas0 puladas/);
  await screenshot(page, "export-done");

  await result.getByRole("button", { name: "Abrir pasta" }).click();
  await page.waitForTimeout(200);
  assert.ok(JSON.stringify(await env.host.opened()).includes(folder));

  // Two selected photos exported again into the same folder in update mode.
  await navEntry(page, "Selecao IA").click();
  for (const name of ["IMG_0002.jpg", "IMG_0005.jpg"]) {
    const tile = page.locator(".selection-tile", { has: page.locator("figcaption strong", { hasText: name }) });
    await tile.getByRole("button", { name: "Selecionar foto" }).click();
    await tile.locator(".status-badge", { hasText: "Selecionada" }).waitFor();
  }
  await navEntry(page, "Exportacao").click();
  await page.getByRole("button", { name: "Atualizar" }).click();
  await env.host.setDialogAnswers([destination]);
  await exportButton(page, "selecionadas").click();
  await page.getByRole("heading", { name: "Exportacao concluida" }).waitFor();
  await page.waitForFunction(() => document.querySelectorAll(".export-history-row").length === 2);
  assert.match(await rows.first().textContent(), /Selecionadas - atualizadas.*2 exportadas/);
  assert.equal(await result.locator(".folder-path").textContent(), folder);

  // Another project shows its own, empty history; back on the first, both runs are listed.
  await createProject(page, { name: "Outro Lote" });
  await importFolder(page, env.host, path.join(env.work, "outro"), 1);
  await navEntry(page, "Exportacao").click();
  await page.getByText("Pronto para exportar").waitFor();
  assert.equal(await page.locator(".export-history").count(), 0);
  await navEntry(page, "Projetos").click();
  await page.locator(".project-card", { hasText: "Ensaio Praia" }).locator(".project-card-main").click();
  await navEntry(page, "Exportacao").click();
  await page.waitForFunction(() => document.querySelectorAll(".export-history-row").length === 2);
  assert.deepEqual(errors, []);
});
