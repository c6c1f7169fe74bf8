import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import {
  createAccount,
  createProject,
  importFolder,
  navEntry,
  openPage,
  screenshot,
  storageItem,
  storedProject,
  useTestHost,
} from "./support/flows.mjs";
import { AGENT_MEMORY_KEY } from "../src/app/storageKeys.js";
import { makePhotoFolder } from "./support/photos.mjs";

const PROJECT = "Ensaio Agente";

const env = useTestHost((work) => {
  makePhotoFolder(path.join(work, "fotos"), ["a.jpg", "b.jpg", "c.jpg"]);
  makePhotoFolder(path.join(work, "referencias"), ["referencia.jpg", "nao-imagem.txt"]);
});

const panel = (page) => page.locator(".ai-agent-panel");
const runButton = (page) => panel(page).locator(".ai-run-action");
const storedMemory = async (page, projectId) =>
  JSON.parse((await storageItem(page, AGENT_MEMORY_KEY)) ?? "{}")[projectId];

test("look agent: preset, reference image and look test up to the pre-edit view", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);
  await createProject(page, { name: PROJECT });
  await importFolder(page, env.host, path.join(env.work, "fotos"), 3);
  await navEntry(page, "Selecao IA").click();
  await panel(page).getByRole("heading", { name: PROJECT }).waitFor();

  // Nothing selected yet: neither the test nor the pre-edit can start.
  assert.equal(await runButton(page).isDisabled(), true);
  await panel(page).getByRole("button", { name: "Selecione fotos para continuar" }).waitFor();
  const tile = page.locator(".selection-tile", { has: page.locator("figcaption strong", { hasText: "a.jpg" }) });
  await tile.getByRole("button", { name: "Selecionar foto" }).click();
  await panel(page).getByRole("button", { name: "Continuar para pre-edicao" }).waitFor();
  assert.equal(await runButton(page).isDisabled(), false);

  // A preset sets the inputs and moves the project to the automatic mode with its profile.
  await panel(page).getByRole("button", { name: "Editorial", exact: true }).click();
  await panel(page).getByText("Preset Editorial carregado para o Agente LU.").waitFor();
  await panel(page).locator(".ai-mode-option.selected", { hasText: "IA automatica" }).waitFor();
  await panel(page).locator(".ai-profile-options .selected", { hasText: "Conservador" }).waitFor();
  const project = await storedProject(page, PROJECT);
  assert.deepEqual([project.editMode, project.aiProfile], ["automatic", "conservative"]);
  assert.match(await panel(page).locator("textarea").inputValue(), /^Look editorial premium/);

  // The reference image is read through a canvas and remembered for the project.
  await panel(page)
    .locator(".ai-reference-drop input[type=file]")
    .setInputFiles(path.join(env.work, "referencias", "referencia.jpg"));
  await panel(page).locator(".ai-reference-card", { hasText: "DNA da referencia salvo" }).waitFor();
  assert.match(
    await panel(page).locator(".ai-agent-message").textContent(),
    /^Referencia lida: .+, paleta capturada\.$/,
  );
  const memory = await storedMemory(page, project.id);
  assert.equal(memory.referenceName, "referencia.jpg");
  assert.equal(memory.presetId, "editorial-premium");
  assert.equal(typeof memory.analysis.brightness, "number");
  await screenshot(page, "agent-panel");

  await runButton(page).click();
  await panel(page).getByText("Agente LU processando").waitFor();
  await page.getByRole("heading", { name: "Pre-edicao manual" }).waitFor();
  await page.locator(".manual-preview-canvas.ready").waitFor();
  const generated = (await storedProject(page, PROJECT)).manualSettings;
  assert.ok(Object.entries(generated.enabled).every(([key, flag]) => key === "hsl" || flag === true));
  assert.ok(generated.contrast !== 0 || generated.rimLight !== 0);
  const shownExposure = await page
    .locator(".adjustment-slider", { has: page.getByRole("slider", { name: "Exposicao", exact: true }) })
    .locator("output")
    .textContent();
  assert.equal(shownExposure, `${generated.exposure > 0 ? "+" : ""}${generated.exposure}`);
  await screenshot(page, "agent-look-in-preedit");

  // Back in the selection view the agent reports the test and still holds the reference.
  await navEntry(page, "Selecao IA").click();
  await panel(page).getByText("Teste IA gerado com base na referencia e no comando.").waitFor();
  await panel(page).getByRole("button", { name: "Remover referencia" }).click();
  await panel(page).locator(".ai-reference-card").waitFor({ state: "detached" });
  assert.equal((await storedMemory(page, project.id)).referenceName, "");

  // A file that is no image: the analysis's own text, and no reference kept.
  await panel(page)
    .locator(".ai-reference-drop input[type=file]")
    .setInputFiles(path.join(env.work, "referencias", "nao-imagem.txt"));
  await page.locator(".error-message", { hasText: "Nao consegui abrir a referencia." }).waitFor();
  await panel(page).locator(".ai-reference-drop strong", { hasText: "Referencia visual" }).waitFor();
  assert.deepEqual(
    [(await storedMemory(page, project.id)).analysis, (await storedMemory(page, project.id)).referenceName],
    [null, ""],
  );
  assert.deepEqual(errors, []);
});
