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
  useTestHost,
} from "./support/flows.mjs";
import { makePhotoFolder } from "./support/photos.mjs";

const PHOTOS = 60;

const env = useTestHost((work) =>
  makePhotoFolder(
    path.join(work, "fotos"),
    Array.from({ length: PHOTOS }, (_, i) => `foto-${String(i + 1).padStart(2, "0")}.jpg`),
  ),
);

// From now on, at every frame, the tiles whose image box on screen is not
// square, with the box's size and whether its image had arrived.
function watchSquares(page, selector) {
  return page.evaluate((images) => {
    window.__notSquare = [];
    const watch = () => {
      for (const image of document.querySelectorAll(images)) {
        const box = image.getBoundingClientRect();
        if (box.bottom < 0 || box.top > window.innerHeight) continue;
        if (Math.abs(box.height - box.width) > 1)
          window.__notSquare.push(`${image.alt}: ${box.width}x${box.height}, loaded ${image.naturalWidth > 0}`);
      }
      window.__squareFrame = requestAnimationFrame(watch);
    };
    watch();
  }, selector);
}

async function stopWatching(page) {
  return page.evaluate(() => {
    cancelAnimationFrame(window.__squareFrame);
    return [...new Set(window.__notSquare)];
  });
}

// Scrolls the page to its end with the mouse wheel, as a user would.
async function wheelToEnd(page) {
  await page.mouse.move(700, 500);
  for (let turn = 0; turn < 100; turn += 1) {
    const atEnd = await page.evaluate(
      () => window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1,
    );
    if (atEnd) return;
    await page.mouse.wheel(0, 300);
    await page.waitForTimeout(30);
  }
  throw new Error("the wheel never reached the end of the page");
}

const loadedImages = (page, selector) =>
  page.$$eval(selector, (images) => images.filter((image) => image.complete && image.naturalWidth > 0).length);

for (const [view, images] of [
  ["Projetos", ".photo-grid .photo-tile > img"],
  ["Selecao IA", ".selection-grid .photo-tile > img"],
]) {
  test(`${view}: every tile is square and loads its thumbnail once the wheel brings it into view`, async () => {
    const { page, errors } = await openPage(env);
    await createAccount(page, { email: `${view.length}@estudio.com` });
    await createProject(page, { name: "Sessenta" });
    await importFolder(page, env.host, path.join(env.work, "fotos"), PHOTOS);
    await navEntry(page, view).click();
    await page.waitForFunction((selector) => document.querySelectorAll(selector).length === 60, images);

    await watchSquares(page, images);
    await wheelToEnd(page);
    const lastTile = page.locator(images.replace(" > img", "")).last();
    assert.ok(await lastTile.isVisible(), "the last tile should be on screen");
    try {
      await page.waitForFunction(
        (selector) =>
          [...document.querySelectorAll(selector)].every((image) => image.complete && image.naturalWidth > 0),
        images,
        { timeout: 20000 },
      );
    } catch {
      assert.fail(`${await loadedImages(page, images)} of ${PHOTOS} thumbnails loaded after the scroll`);
    }
    assert.deepEqual(await stopWatching(page), [], "image boxes that were not square on screen");
    // Every box stays square once its image is there, on screen or not.
    const boxes = await page.$$eval(images, (all) =>
      all.map((image) => {
        const box = image.getBoundingClientRect();
        return [image.alt, Math.round(box.width), Math.round(box.height)];
      }),
    );
    assert.deepEqual(
      boxes.filter(([, width, height]) => width !== height || width < 100),
      [],
    );
    await screenshot(page, `lazy-thumbnails-${view === "Projetos" ? "library" : "selection"}`);
    assert.deepEqual(errors, []);
  });
}
