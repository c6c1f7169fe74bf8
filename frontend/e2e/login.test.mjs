import assert from "node:assert/strict";
import { test } from "node:test";
import { LAST_ACCOUNT_EMAIL_KEY, LEGACY_PROJECTS_KEY } from "../src/app/storageKeys.js";
import {
  authMode,
  authSubmit,
  createAccount,
  errorLine,
  openPage,
  screenshot,
  storageItem,
  useTestHost,
} from "./support/flows.mjs";

const env = useTestHost();

const setStorageItem = (page, key, text) =>
  page.evaluate(([name, value]) => window.localStorage.setItem(name, value), [key, text]);
const legacyKey = (page) => storageItem(page, LEGACY_PROJECTS_KEY);
const setLegacy = (page, list) => setStorageItem(page, LEGACY_PROJECTS_KEY, JSON.stringify(list));
const recentProjects = (page) => page.locator(".recent-project strong").allTextContents();

test("first start, account creation, legacy migration, logout and login", async () => {
  const { page, errors } = await openPage(env);

  // No account yet: the card opens in create mode and login is not offered.
  await page.getByRole("heading", { name: "Criar conta" }).waitFor();
  assert.equal(await authMode(page, "Entrar").isDisabled(), true);
  await screenshot(page, "login-create");

  // The page refuses a short password before any call: no account appears.
  await page.getByLabel("Nome").fill("Marina Costa");
  await page.getByLabel("Email ou usuario").fill("marina@estudio.com");
  await page.getByLabel("Senha").fill("12345");
  await authSubmit(page).click();
  await page.getByText("A senha precisa ter pelo menos 6 caracteres.").waitFor();
  await page.getByLabel("Nome").fill("  ");
  await authSubmit(page).click();
  await page.getByText("Informe o nome da conta.").waitFor();

  // A legacy list in local storage is migrated on the first login, then removed.
  await setLegacy(page, [{ name: "Casamento Antigo", client: "Familia Souza", shootDate: "2025-10-01" }]);
  await page.reload();
  await page.getByRole("heading", { name: "Criar conta" }).waitFor();
  await createAccount(page);
  await page.locator(".recent-project", { hasText: "Casamento Antigo" }).waitFor();
  assert.equal(await legacyKey(page), null);
  assert.match(await page.locator(".recent-project small").first().textContent(), /Familia Souza - 1 de out\. de 2025/);
  await screenshot(page, "dashboard-migrated");

  // Logout opens the card in login mode and keeps the e-mail for the next login.
  await page.getByRole("button", { name: "Sair da conta" }).click();
  await page.getByRole("heading", { name: "Entrar" }).waitFor();
  assert.equal(await page.getByLabel("Email ou usuario").inputValue(), "marina@estudio.com");
  assert.equal(await page.getByLabel("Senha").inputValue(), "");

  // With projects in the account, a stored legacy list stays untouched.
  await setLegacy(page, [{ name: "Outro Legado", client: "", shootDate: "" }]);
  await page.getByLabel("Senha").fill("senha errada");
  await authSubmit(page).click();
  await page.locator(".auth-error").waitFor();
  const refusal = await page.locator(".auth-error").textContent();
  assert.notEqual(refusal, "Nao consegui acessar a conta.", "the native refusal is shown as it came");
  await page.getByLabel("Senha").fill("segredo1");
  await authSubmit(page).click();
  await page.getByRole("heading", { name: "Dashboard" }).waitFor();
  await page.locator(".recent-project", { hasText: "Casamento Antigo" }).waitFor();
  assert.deepEqual(await recentProjects(page), ["Casamento Antigo"]);
  assert.notEqual(await legacyKey(page), null);

  // A reload prefills the stored e-mail of the last account.
  await page.reload();
  await page.getByRole("heading", { name: "Entrar" }).waitFor();
  assert.equal(await page.getByLabel("Email ou usuario").inputValue(), "marina@estudio.com");
  await screenshot(page, "login-prefilled");
  assert.deepEqual(errors, []);
});

test("a failed migration shows the native text and keeps the legacy list", async () => {
  // An account made on another start of the page, with local storage of its own.
  const other = await openPage(env);
  await createAccount(other.page, { name: "Helena Dias", email: "helena@estudio.com", password: "segredo3" });
  await other.page.context().close();

  const { page } = await openPage(env);
  await page.getByRole("heading", { name: "Entrar" }).waitFor();
  // A stored e-mail that no account has gives way to the most recent account's e-mail.
  await setStorageItem(page, LAST_ACCOUNT_EMAIL_KEY, "ninguem@x.com");
  await page.reload();
  await page.getByRole("heading", { name: "Entrar" }).waitFor();
  assert.equal(await page.getByLabel("Email ou usuario").inputValue(), "helena@estudio.com");

  // A new account has no project; its legacy entry lacks the name the migration requires.
  await setLegacy(page, [{ client: "Sem nome" }]);
  await createAccount(page, { name: "Bruno Lima", email: "bruno", password: "segredo2" });
  await errorLine(page).waitFor();
  assert.match(await errorLine(page).textContent(), /^invalid args `projects` for command `migrate_legacy_projects`: /);
  assert.notEqual(await legacyKey(page), null);
  await page.getByText("Nenhum projeto salvo").waitFor();
  await screenshot(page, "dashboard-migration-failed");
});
