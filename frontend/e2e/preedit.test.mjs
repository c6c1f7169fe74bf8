import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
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
  storageItem,
  storedProject,
  useTestHost,
} from "./support/flows.mjs";
import { PREEDIT_FRAME_KEY, PREEDIT_TOOLS_WIDTH_KEY } from "../src/app/storageKeys.js";
import { makePhotoFolder } from "./support/photos.mjs";

const env = useTestHost((work) => makePhotoFolder(path.join(work, "fotos"), ["a.jpg", "b.jpg", "c.png"]));

const slider = (page, label) =>
  page.locator(".adjustment-slider", { has: page.getByRole("slider", { name: label, exact: true }) });
const savedPill = (page) => page.locator(".manual-save-status", { hasText: "Salvo" });
const storedSettings = async (page, name) => (await storedProject(page, name)).manualSettings;

// The canvas's pixels as a data URL, once the preview has rendered.
const previewPixels = (page) =>
  page.evaluate(() => document.querySelector(".manual-preview-canvas.ready")?.toDataURL() ?? "");

async function waitForNewPreview(page, before) {
  await page.waitForFunction((previous) => {
    const canvas = document.querySelector(".manual-preview-canvas.ready");
    return canvas && canvas.toDataURL() !== previous;
  }, before);
}

const saveDone = (page) => page.waitForFunction(() => !document.querySelector(".manual-save-status .spin"));

// Moves a slider to value and releases it there (a commit), then leaves it (a
// second commit of the same value) and waits for the saves: a click elsewhere
// while the slider still has the focus would land on buttons that the blur's
// save has just disabled.
async function releaseSlider(page, label, value) {
  const input = page.getByRole("slider", { name: label, exact: true });
  await input.fill(String(value));
  await input.dispatchEvent("pointerup");
  await input.blur();
  await saveDone(page);
}

// Each test opens its own account, since the tests of this file share one host.
async function openPreEdit(page, projectName) {
  await createAccount(page, { email: `${projectName.toLowerCase().replace(/\W+/g, ".")}@estudio.com` });
  await createProject(page, { name: projectName });
  await importFolder(page, env.host, path.join(env.work, "fotos"), 3);
  await navEntry(page, "Pre-edicao").click();
  // Ready once its first render is painted: however long a loaded machine takes
  // for that, the test's own time limit bounds it, not a fixed wait.
  await page.locator(".manual-preview-canvas.ready").waitFor({ timeout: 0 });
}

test("pre-edit: sliders change the preview and are saved at once", { timeout: 600_000 }, async () => {
  const { page, errors } = await openPage(env);
  await openPreEdit(page, "Ensaio Luz");
  assert.equal(await page.locator(".preedit-layout").getAttribute("style"), "--tools-width: 390px;");
  assert.match(await page.locator(".manual-preview-stage").getAttribute("class"), /frame-landscape/);

  const original = await previewPixels(page);
  await releaseSlider(page, "Exposicao", 40);
  await waitForNewPreview(page, original);
  await slider(page, "Exposicao").locator("output", { hasText: "+40" }).waitFor();
  await savedPill(page).waitFor();
  await saveDone(page);
  assert.equal((await storedSettings(page, "Ensaio Luz")).exposure, 40);

  // Switching an adjustment off shows "off", keeps its value and saves at once.
  const brightened = await previewPixels(page);
  await page.getByRole("button", { name: "Desativar Exposicao" }).click();
  await slider(page, "Exposicao").locator("output", { hasText: "off" }).waitFor();
  assert.match(await slider(page, "Exposicao").getAttribute("class"), /\bdisabled\b/);
  await waitForNewPreview(page, brightened);
  await saveDone(page);
  const switchedOff = await storedSettings(page, "Ensaio Luz");
  assert.deepEqual([switchedOff.exposure, switchedOff.enabled.exposure], [40, false]);
  assert.equal(await previewPixels(page), original);

  // Moving a grading hue brings its zero saturation up to 34.
  await page.getByRole("tab", { name: "Cor" }).click();
  await releaseSlider(page, "Sombras - Matiz", 200);
  await slider(page, "Sombras - Saturacao").locator("output", { hasText: "34" }).waitFor();
  await saveDone(page);
  const graded = await storedSettings(page, "Ensaio Luz");
  assert.deepEqual([graded.shadowsHue, graded.shadowsSaturation], [200, 34]);

  // HSL: one band's slider, with its own switch.
  await page.getByRole("tab", { name: "HSL" }).click();
  await page.getByRole("button", { name: "Azul" }).click();
  await releaseSlider(page, "Saturacao", -30);
  await saveDone(page);
  assert.equal((await storedSettings(page, "Ensaio Luz")).hsl.blue.saturation, -30);

  // The frame choice: the chosen frame is pressed, shapes the stage and is remembered.
  const frames = page.getByRole("group", { name: "Proporcao da previa" });
  const stageClass = () => page.locator(".manual-preview-stage").getAttribute("class");
  await frames.getByRole("button", { name: "9:16" }).click();
  assert.match(await stageClass(), /frame-portrait/);
  assert.equal(await frames.getByRole("button", { pressed: true }).textContent(), "9:16");
  assert.equal(await storageItem(page, PREEDIT_FRAME_KEY), "portrait");
  await frames.getByRole("button", { name: "Auto" }).click();
  assert.match(await stageClass(), /frame-landscape/);
  await screenshot(page, "preedit-hsl");

  // The resizer's keys, stored for the next visit.
  await page.getByRole("button", { name: "Redimensionar painel de ajustes" }).press("ArrowLeft");
  assert.equal(await page.locator(".preedit-layout").getAttribute("style"), "--tools-width: 414px;");
  assert.equal(await storageItem(page, PREEDIT_TOOLS_WIDTH_KEY), "414");

  // Holding "Antes" shows the original photo over the preview.
  const compare = page.locator(".hold-compare");
  await compare.dispatchEvent("pointerdown");
  await page.locator(".manual-original-layer.visible").waitFor();
  await compare.dispatchEvent("pointerup");
  await page.locator(".manual-original-layer:not(.visible)").waitFor();

  await page.getByRole("button", { name: "Zerar ajustes" }).click();
  await saveDone(page);
  assert.equal((await storedSettings(page, "Ensaio Luz")).hsl.blue.saturation, 0);
  assert.deepEqual(errors, []);
});

test("pre-edit: presets saved, downloaded, imported and applied; a .cube table", { timeout: 600_000 }, async () => {
  const { page, errors } = await openPage(env);
  await openPreEdit(page, "Ensaio Café");
  await releaseSlider(page, "Contraste", 25);
  await saveDone(page);

  await page.getByRole("button", { name: "Salvar preset" }).click();
  await page.getByLabel("Aplicar preset").locator("option", { hasText: "Preset 1" }).waitFor({ state: "attached" });
  assert.deepEqual(await page.getByLabel("Aplicar preset").locator("option").allTextContents(), [
    "Presets",
    "Preset 1",
  ]);

  // The download: named after the project, slugged, two-space indented.
  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "Baixar preset atual" }).click();
  const download = await downloading;
  assert.equal(download.suggestedFilename(), "ensaio_cafe_preset.zempreset.json");
  const file = path.join(env.work, download.suggestedFilename());
  await download.saveAs(file);
  const text = await readFile(file, "utf8");
  const preset = JSON.parse(text);
  assert.equal(preset.name, "Ensaio Café preset");
  assert.equal(preset.settings.contrast, 25);
  assert.ok(text.startsWith('{\n  "app": "ZEM Photo Editor",'));

  await page.getByRole("button", { name: "Zerar ajustes" }).click();
  await saveDone(page);
  assert.equal((await storedSettings(page, "Ensaio Café")).contrast, 0);

  const importInput = page.locator(".manual-preset-bar input[type=file]");
  await importInput.setInputFiles(file);
  await slider(page, "Contraste").locator("output", { hasText: "+25" }).waitFor();
  await saveDone(page);
  assert.equal((await storedSettings(page, "Ensaio Café")).contrast, 25);

  const corners = ["0 0 0", "1 0 0", "0 1 0", "1 1 0", "0 0 1", "1 0 1", "0 1 1", "1 1 1"];
  const cube = path.join(env.work, "grade.CUBE");
  await writeFile(cube, ['TITLE "grade"', "LUT_3D_SIZE 2", ...corners].join("\n"));
  await importInput.setInputFiles(cube);
  await slider(page, "Vibracao").locator("output", { hasText: "+40" }).waitFor();
  await saveDone(page);
  const graded = await storedSettings(page, "Ensaio Café");
  assert.deepEqual([graded.contrast, graded.vibrance, graded.saturation], [35, 40, 32]);
  assert.deepEqual(await page.getByLabel("Aplicar preset").locator("option").allTextContents(), [
    "Presets",
    "Preset 1",
    "ensaio_cafe_preset",
    "grade",
  ]);

  // Applying the first preset puts its contrast back.
  await page.getByLabel("Aplicar preset").selectOption({ label: "Preset 1" });
  await slider(page, "Contraste").locator("output", { hasText: "+25" }).waitFor();
  assert.equal(await page.getByLabel("Aplicar preset").inputValue(), "");

  // A file that is no preset: one alert, nothing listed.
  const broken = path.join(env.work, "quebrado.json");
  await writeFile(broken, "{nao e json");
  const alerted = page.waitForEvent("dialog");
  await importInput.setInputFiles(broken);
  const dialog = await alerted;
  assert.equal(dialog.message(), "Nao consegui importar este preset. Use .zempreset.json, .json ou .cube.");
  await dialog.accept();
  assert.equal(await page.getByLabel("Aplicar preset").locator("option").count(), 4);
  await screenshot(page, "preedit-presets");
  assert.deepEqual(errors, []);
});

test(
  "pre-edit: a save the bridge refuses shows its text and keeps the stored settings",
  { timeout: 600_000 },
  async () => {
    const { page, errors } = await openPage(env);
    await openPreEdit(page, "Ensaio Fracao");
    const fractional = path.join(env.work, "fracao.json");
    await writeFile(fractional, JSON.stringify({ exposure: 12.5 }));
    await page.locator(".manual-preset-bar input[type=file]").setInputFiles(fractional);
    await errorLine(page).waitFor();
    assert.match(await errorLine(page).textContent(), /floating point `12\.5`/);
    await slider(page, "Exposicao").locator("output", { hasText: "+13" }).waitFor();
    assert.equal((await storedSettings(page, "Ensaio Fracao")).exposure, 0);
    await screenshot(page, "preedit-save-refused");
    assert.deepEqual(errors, []);
  },
);

test(
  "pre-edit in narrow windows: one column, the preview above the tools and their sliders",
  { timeout: 600_000 },
  async () => {
    for (const width of [900, 620]) {
      const { page, errors } = await openPage(env, { width, height: 760 });
      await openPreEdit(page, `Ensaio Estreito ${width}`);
      const box = async (selector) => {
        const found = await page.locator(selector).first().boundingBox();
        assert.ok(found, `${selector} at ${width} px is not shown`);
        return found;
      };
      const preview = await box(".manual-preview-panel");
      const stage = await box(".manual-preview-stage");
      const tools = await box(".manual-tools-panel");
      const list = await box(".manual-scroll-panel");
      assert.ok(stage.height >= 300, `the stage at ${width} px is ${stage.height} px high`);
      assert.ok(preview.y + preview.height <= tools.y, `the preview at ${width} px covers the tools`);
      assert.ok(
        Math.abs(preview.x - tools.x) < 1 && Math.abs(preview.width - tools.width) < 1,
        `two columns at ${width} px`,
      );
      assert.ok(list.height > 200, `the slider list at ${width} px is ${list.height} px high`);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width);

      // Every slider of the tab can be reached by scrolling the page, and it still works.
      const last = page.getByRole("slider", { name: "Saturacao", exact: true });
      await last.scrollIntoViewIfNeeded();
      assert.ok(await last.isVisible());
      await releaseSlider(page, "Saturacao", 25);
      assert.equal((await storedSettings(page, `Ensaio Estreito ${width}`)).saturation, 25);
      await screenshot(page, `preedit-narrow-${width}`);
      assert.deepEqual(errors, []);
      await page.context().close();
    }
  },
);
