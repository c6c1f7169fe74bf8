import assert from "node:assert/strict";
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
  storedProject,
  useTestHost,
} from "./support/flows.mjs";
import { makePhotoFolder } from "./support/photos.mjs";

const env = useTestHost((work) => {
  makePhotoFolder(path.join(work, "evento"), [
    "IMG_0001.jpg",
    "IMG_0002.jpg",
    "IMG_0003.JPG",
    "retrato.png",
    "DSC_0100.CR2",
    "DSC_0101.cr2",
    "notas.txt",
  ]);
  makePhotoFolder(path.join(work, "soltas"), ["solta_1.jpg", "solta_2.png"]);
});

const tileNames = (page) => page.locator(".photo-grid .photo-tile figcaption strong").allTextContents();

test("projects: create, import, browse and filter, unlink, delete", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);

  // Only the dashboard is reachable without a project.
  assert.equal(await navEntry(page, "Projetos").isDisabled(), true);
  assert.equal(await navEntry(page, "Exportacao").isDisabled(), true);

  await page.getByRole("button", { name: "Novo projeto" }).first().click();
  await page.getByRole("button", { name: "Continuar para projetos" }).click();
  await errorLine(page).getByText("Informe o nome do projeto.").waitFor();
  // The form's own "Voltar" keeps the error line; a navigation click clears it.
  await page.getByRole("button", { name: "Voltar" }).click();
  await errorLine(page).waitFor();
  await navEntry(page, "Dashboard").click();
  assert.equal(await errorLine(page).count(), 0);

  await page.getByRole("button", { name: "Novo projeto" }).first().click();
  const dateField = page.getByLabel("Data do ensaio/evento");
  assert.deepEqual(
    await dateField.evaluate((input) => [input.value, input.placeholder, input.matches(":placeholder-shown")]),
    ["", "dd/mm/aaaa", true],
  );
  await createProject(page, { name: "Casamento Ana e Pedro", client: "Ana", shootDate: "2026-05-07" });
  assert.equal((await storedProject(page, "Casamento Ana e Pedro")).shootDate, "2026-05-07");
  assert.match(await page.locator(".project-panel > .muted").first().textContent(), /Ana - 7 de mai\. de 2026/);
  await page.getByText("Nenhuma foto vinculada").waitFor();
  await screenshot(page, "projects-empty");

  // A cancelled folder dialog shows the native text as it came.
  await env.host.setDialogAnswers([null]);
  await page.getByRole("button", { name: "Importar pasta", exact: true }).click();
  await errorLine(page).getByText("Selecao cancelada.").waitFor();

  await importFolder(page, env.host, path.join(env.work, "evento"), 6);
  assert.equal(await errorLine(page).count(), 0);
  await page.getByRole("button", { name: "Trocar pasta" }).waitFor();
  await page.locator(".folder-path", { hasText: path.join(env.work, "evento") }).waitFor();
  const stats = await page.getByRole("group", { name: "Resumo da biblioteca" }).locator("div").allTextContents();
  assert.deepEqual(stats, ["6Total", "4Preview", "2RAW/outros", "6Visiveis"]);
  assert.deepEqual(await tileNames(page), [
    "DSC_0100.CR2",
    "DSC_0101.cr2",
    "IMG_0001.jpg",
    "IMG_0002.jpg",
    "IMG_0003.JPG",
    "retrato.png",
  ]);
  // Raw files show their extension; previewable photos load from disk.
  assert.deepEqual(await page.locator(".photo-grid .raw-placeholder span").allTextContents(), ["CR2", "CR2"]);
  await page.locator(".photo-grid img").first().scrollIntoViewIfNeeded();
  await page.waitForFunction(() =>
    [...document.querySelectorAll(".photo-grid img")].some((img) => img.naturalWidth > 0),
  );
  await screenshot(page, "projects-library");

  // Narrow windows put the sidebar on top of the screen, in one column.
  for (const width of [880, 600]) {
    await page.setViewportSize({ width, height: 760 });
    const sidebar = await page.locator(".sidebar").boundingBox();
    const workspace = await page.locator(".workspace").boundingBox();
    assert.ok(sidebar.y + sidebar.height <= workspace.y + 1, `sidebar above the screen at ${width}px`);
    await screenshot(page, `projects-library-${width}`);
  }
  await page.setViewportSize({ width: 1180, height: 760 });

  // Search and extension filter reach the native side only once typing pauses for 220 ms.
  await page.evaluate(() => {
    window.__queryDelays = [];
    let lastInput = 0;
    document.addEventListener("input", () => (lastInput = performance.now()), true);
    const pill = () => document.querySelector(".photo-browser .status-pill")?.textContent ?? "";
    let shown = pill();
    new MutationObserver(() => {
      const now = pill();
      if (now !== shown && now.includes("Carregando")) window.__queryDelays.push(performance.now() - lastInput);
      shown = now;
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  await page.getByPlaceholder("Buscar arquivo").pressSequentially("img_000", { delay: 60 });
  await page.waitForFunction(() => document.querySelectorAll(".photo-grid .photo-tile").length === 3);
  const delays = await page.evaluate(() => window.__queryDelays);
  assert.ok(delays.length >= 1 && delays.every((delay) => delay >= 215), `query delays ${delays}`);
  await page.getByLabel("Extensao").selectOption("cr2");
  await page.getByText("Nenhum arquivo encontrado").waitFor();
  await page.getByRole("button", { name: "Limpar filtros" }).click();
  await page.waitForFunction(() => document.querySelectorAll(".photo-grid .photo-tile").length === 6);
  const options = await page.getByLabel("Extensao").locator("option").allTextContents();
  assert.deepEqual(options, ["Todas as extensoes", "CR2 (2)", "JPG (3)", "PNG (1)"]);

  // A second project of photos picked one by one has no folder to reimport.
  await createProject(page, { name: "Ensaio Solto" });
  await env.host.setDialogAnswers([
    [path.join(env.work, "soltas", "solta_1.jpg"), path.join(env.work, "soltas", "solta_2.png")],
  ]);
  // An empty library takes picked photos at once, without a question.
  const replaceAnswers = [];
  const replaceQuestions = [];
  const answerReplace = (dialog) => {
    replaceQuestions.push(dialog.message());
    void (replaceAnswers.shift() ? dialog.accept() : dialog.dismiss());
  };
  page.on("dialog", answerReplace);
  await page.getByRole("button", { name: "Adicionar fotos soltas" }).click();
  await page.locator(".photo-browser h2", { hasText: "2 fotos" }).waitFor();
  assert.deepEqual(replaceQuestions, []);
  await page.getByText("Fotos selecionadas manualmente no Explorer").waitFor();
  assert.equal(await page.getByRole("button", { name: "Reimportar pasta" }).isDisabled(), true);
  // Without a client the native side stores a text of its own.
  assert.match(
    await page.locator(".project-card", { hasText: "Ensaio Solto" }).textContent(),
    /2 fotos - Cliente nao informado/,
  );

  // Picked photos replace a library that holds photos only once the user agrees;
  // a refusal sends nothing and opens no file dialog.
  const imports = [];
  page.on("request", (request) => request.url().includes("import_photo_files") && imports.push(request.url()));
  replaceAnswers.push(false, true);
  const dialogsShown = (await env.host.dialogs()).length;
  await page.getByRole("button", { name: "Adicionar fotos soltas" }).click();
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  assert.equal(
    replaceQuestions[0],
    'Substituir 2 fotos do projeto "Ensaio Solto" pelas fotos escolhidas?\n\n' +
      "Isso remove do sistema as fotos importadas e a selecao delas, mas nao apaga os arquivos originais do notebook/Drive.",
  );
  assert.deepEqual(imports, []);
  assert.equal((await env.host.dialogs()).length, dialogsShown);
  await page.locator(".photo-browser h2", { hasText: "2 fotos" }).waitFor();
  await env.host.setDialogAnswers([[path.join(env.work, "soltas", "solta_2.png")]]);
  await page.getByRole("button", { name: "Adicionar fotos soltas" }).click();
  await page.locator(".photo-browser h2", { hasText: "1 fotos" }).waitFor();
  assert.equal(replaceQuestions.length, 2);
  assert.equal(imports.length, 1);
  page.off("dialog", answerReplace);

  // Unlinking asks first; a refusal changes nothing.
  const questions = [];
  page.on("dialog", (dialog) => {
    questions.push(dialog.message());
    void (questions.length === 1 ? dialog.dismiss() : dialog.accept());
  });
  await page.getByRole("button", { name: "Desvincular fotos" }).click();
  await page.getByRole("button", { name: "Desvincular fotos" }).click();
  await page.getByText("Nenhuma foto vinculada").waitFor();
  assert.match(questions[0], /^Desvincular as fotos selecionadas do projeto "Ensaio Solto"\?\n\nIsso remove/);
  assert.equal(await page.getByRole("button", { name: "Desvincular fotos" }).isDisabled(), true);

  // Deleting a project that is not active keeps the active one and the view.
  await page.getByRole("button", { name: "Remover projeto Casamento Ana e Pedro" }).click();
  await page.locator(".project-card", { hasText: "Casamento Ana e Pedro" }).waitFor({ state: "detached" });
  assert.match(
    questions[2],
    /^Remover o projeto "Casamento Ana e Pedro" do ZEM Photo Editor\?\n\nIsso remove o projeto/,
  );
  await page.locator(".project-panel h2", { hasText: "Ensaio Solto" }).waitFor();

  // Deleting the last project opens the new-project form.
  await page.getByRole("button", { name: "Excluir projeto" }).click();
  await page.getByLabel("Nome do projeto").waitFor();
  assert.equal(await page.locator(".topbar h1").textContent(), "Novo projeto");
  assert.deepEqual(errors, []);
});
