import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchBrowser, startHost } from "./support/host.mjs";

let host;
let browser;

before(async () => {
  host = await startHost();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await host?.stop();
});

test("the page loads through the host and its first call creates the database", async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(host.url);
  const database = path.join(host.dataDir, "lu-ia-photo.sqlite3");
  for (let tries = 0; tries < 300 && !existsSync(database); tries++) await page.waitForTimeout(100);
  assert.ok(existsSync(database), "the page's first call did not create the database");
  assert.ok(await page.evaluate(() => document.getElementById("root").childElementCount > 0));
  // With no account yet the card settles in create mode; "Entrar" shows only while the list loads.
  await page.getByRole("heading", { name: "Criar conta" }).waitFor();
  assert.deepEqual(await page.evaluate(() => window.__LUIA_BRIDGE__.invoke("list_accounts")), []);
  assert.deepEqual(errors, []);
});
