import assert from "node:assert/strict";
import { test } from "node:test";
import {
  createAccount,
  createProject,
  importFolder,
  navEntry,
  openPage,
  screenshot,
  useTestHost,
} from "./support/flows.mjs";
import { makePhotoFolder } from "./support/photos.mjs";

const env = useTestHost((work) =>
  makePhotoFolder(
    work,
    Array.from({ length: 16 }, (_, i) => `foto-${String(i + 1).padStart(2, "0")}.jpg`),
  ),
);

const scrollY = (page) => page.evaluate(() => window.scrollY);

// The element a click at the middle of locator's box would reach.
const hitAtMiddle = (locator) =>
  locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === element;
  });

test("layout: narrow selection screen takes clicks once scrolled; each view opens at its top", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);
  await createProject(page, { name: "Layout" });
  await importFolder(page, env.host, env.work, 16);
  await navEntry(page, "Selecao IA").click();
  await page.locator(".selection-tile").first().waitFor();

  // A view left scrolled down opens the next one at its top.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  assert.ok((await scrollY(page)) > 0, "the selection view should scroll at 1180 x 760");
  await navEntry(page, "Exportacao").click();
  await page.locator(".export-panel").waitFor();
  assert.equal(await scrollY(page), 0);

  // In one column the look agent's panel scrolls with the page and leaves the
  // grid's header, search field and filters free for clicks.
  const search = page.getByPlaceholder("Buscar arquivo");
  const status = page.getByLabel("Status");
  for (const width of [900, 620]) {
    await page.setViewportSize({ width, height: 760 });
    await navEntry(page, "Selecao IA").click();
    await page.locator(".selection-tile").first().waitFor();
    // Scrolled so that the toolbar stands just under the window's top edge,
    // where a panel stuck to the top would cover it.
    await search.evaluate((element) => window.scrollBy(0, element.getBoundingClientRect().top - 60));
    assert.ok((await scrollY(page)) > 0, `the selection view should scroll at ${width} px`);
    assert.ok(await hitAtMiddle(search), `the search field is covered at ${width} px`);
    assert.ok(await hitAtMiddle(status), `the status select is covered at ${width} px`);
    await screenshot(page, `selection-scrolled-${width}`);

    await search.click({ timeout: 3000 });
    await page.keyboard.type("foto-0");
    await page.waitForFunction(() => document.querySelectorAll(".selection-tile").length === 9);
    await status.click({ timeout: 3000 });
    await page.keyboard.press("Escape");
    await status.selectOption("rejected");
    await page.getByText("Nenhum arquivo encontrado").waitFor();
    await page.getByRole("button", { name: "Limpar filtros" }).click({ timeout: 3000 });
    await page.waitForFunction(() => document.querySelectorAll(".selection-tile").length === 16);
  }
  assert.deepEqual(errors, []);
});
