import assert from "node:assert/strict";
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

test("the page loads through the host and shows the account list", async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(host.url);
  await page.locator("#accounts", { hasText: "[" }).waitFor();
  assert.equal(await page.locator("#accounts").textContent(), "[]");
  assert.deepEqual(errors, []);
});
