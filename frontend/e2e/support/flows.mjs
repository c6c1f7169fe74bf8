// Steps that several end-to-end flows share: opening the page, creating an
// account, creating a project and importing a folder, and screenshots.
import { mkdirSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import { launchBrowser, startHost } from "./host.mjs";

const artifacts = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../../test-artifacts");

// One host with a fresh data folder, one browser and a scratch folder for the
// test's photos, for all tests of a file; prepare(work) fills the scratch folder.
export function useTestHost(prepare = () => {}) {
  const env = { host: null, browser: null, work: "" };
  before(async () => {
    env.work = await mkdtemp(path.join(tmpdir(), "luia-e2e-work-"));
    prepare(env.work);
    env.host = await startHost();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.host?.stop();
    await rm(env.work, { recursive: true, force: true });
  });
  return env;
}

export async function screenshot(page, name) {
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, `${name}.png`), fullPage: true });
}

// A page of the host in a fresh browser context (its own local storage).
export async function openPage({ browser, host }, viewport = { width: 1180, height: 760 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(host.url);
  return { page, errors };
}

export const authMode = (page, name) =>
  page.getByRole("group", { name: "Modo de acesso" }).getByRole("button", { name, exact: true });
export const authSubmit = (page) => page.locator("form.auth-form button[type=submit]");
export const errorLine = (page) => page.locator(".error-message");
export const storageItem = (page, key) => page.evaluate((name) => window.localStorage.getItem(name), key);

export async function createAccount(
  page,
  { name = "Marina Costa", email = "marina@estudio.com", password = "segredo1" } = {},
) {
  await authMode(page, "Criar conta").click();
  await page.getByLabel("Nome").fill(name);
  await page.getByLabel("Email ou usuario").fill(email);
  await page.getByLabel("Senha").fill(password);
  await authSubmit(page).click();
  await page.getByRole("heading", { name: "Dashboard" }).waitFor();
}

export async function createProject(page, { name, client = "", shootDate = "" }) {
  await page.getByRole("button", { name: "Novo projeto" }).first().click();
  await page.getByLabel("Nome do projeto").fill(name);
  await page.getByLabel("Cliente").fill(client);
  if (shootDate) {
    // Typed as a user types it, day, month and year: the field shows dd/mm/aaaa and sends yyyy-mm-dd.
    const [year, month, day] = shootDate.split("-");
    await page.getByLabel("Data do ensaio/evento").pressSequentially(day + month + year);
  }
  await page.getByRole("button", { name: "Continuar para projetos" }).click();
  await page.locator(".project-panel h2", { hasText: name }).waitFor();
}

// Imports folder through the native folder dialog, answered by the host.
export async function importFolder(page, host, folder, expectedTotal) {
  await host.setDialogAnswers([folder]);
  await page.getByRole("button", { name: /^(Importar|Trocar) pasta$/ }).click();
  await page.locator(".photo-browser h2", { hasText: `${expectedTotal} fotos` }).waitFor();
  await page.locator(".status-pill", { hasText: "IA em breve" }).waitFor();
}

export const navEntry = (page, label) =>
  page.getByRole("navigation", { name: "Etapas do fluxo" }).getByRole("button", { name: label });

// Calls a command through the page's own bridge, as the page would.
export function invoke(page, command, args = {}) {
  return page.evaluate(([name, values]) => window.__LUIA_BRIDGE__.invoke(name, values), [command, args]);
}

// The named project of the first account, as the native side holds it.
export async function storedProject(page, name) {
  const [account] = await invoke(page, "list_accounts");
  const projects = await invoke(page, "list_projects", { accountId: account.id });
  return projects.find((project) => project.name === name);
}

export async function storedPhotos(page, projectName) {
  const project = await storedProject(page, projectName);
  const library = await invoke(page, "query_project_photos", {
    projectId: project.id,
    searchTerm: "",
    extensionFilter: "all",
    statusFilter: "all",
  });
  return library.photos;
}
