import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { test } from "node:test";
import { createAccount, createProject, importFolder, navEntry, openPage, useTestHost } from "./support/flows.mjs";

const MAGICK = "/usr/bin/convert";

const env = useTestHost((work) => {
  const folder = path.join(work, "fotos");
  mkdirSync(folder, { recursive: true });
  execFileSync(MAGICK, ["-size", "1600x1200", "gradient:#d84-#236", "-depth", "8", path.join(folder, "a.jpg")]);
  execFileSync(MAGICK, ["-size", "900x1200", "gradient:#4a8-#622", "-depth", "8", path.join(folder, "b.png")]);
  writeFileSync(path.join(folder, "broken.jpg"), Buffer.concat([Buffer.from([0xff, 0xd8, 0xff]), randomBytes(4000)]));
  writeFileSync(path.join(work, "large.bin"), randomBytes(3 * 1024 * 1024 + 17));
  writeFileSync(path.join(work, "zeros.jpg"), Buffer.alloc(2 * 1024 * 1024));
  for (const name of ["IMG%20001.jpg", "IMG 001.jpg", "100%.jpg", "a%2Fb.jpg"])
    writeFileSync(path.join(work, name), name);
});

const fileUrl = (file, query = "") => new URL(`/__luia/asset/${encodeURIComponent(file)}${query}`, env.host.url);

test("tiles and the preview show scaled forms made at their size", async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);
  await createProject(page, { name: "Miniaturas" });
  await importFolder(page, env.host, path.join(env.work, "fotos"), 3);

  const tile = (name) => page.locator(".photo-tile", { hasText: name });
  await tile("broken.jpg").locator(".raw-placeholder", { hasText: "JPG" }).waitFor();
  await page.waitForFunction(() => {
    const images = [...document.querySelectorAll(".photo-tile > img")];
    return images.length === 2 && images.every((image) => image.complete && image.naturalWidth > 0);
  });
  const tiles = await page.$$eval(".photo-tile > img", (images) =>
    images.map((image) => ({
      src: image.getAttribute("src"),
      natural: [image.naturalWidth, image.naturalHeight],
      drawn: image.getBoundingClientRect().width * window.devicePixelRatio,
    })),
  );
  for (const { src, natural, drawn } of tiles) {
    const size = Number(new URL(src, env.host.url).searchParams.get("thumbnail"));
    assert.ok(size >= drawn && size < 2 * drawn, `${src} for a tile of ${drawn} px`);
    // The shorter side is the asked size, the longer in proportion.
    assert.equal(Math.min(...natural), size, src);
    assert.ok(Math.max(...natural) < 1200, src);
  }

  await navEntry(page, "Pre-edicao").click();
  await page.locator(".manual-preview-canvas.ready").waitFor();
  const preview = await page.$eval(".manual-original-layer", (image) => {
    const box = image.getBoundingClientRect();
    const canvas = document.querySelector(".manual-preview-canvas");
    return {
      src: image.getAttribute("src"),
      natural: [image.naturalWidth, image.naturalHeight],
      drawn: Math.max(box.width, box.height) * window.devicePixelRatio,
      copy: [canvas.width, canvas.height],
    };
  });
  // The preview and its original layer load the scaled form that covers the
  // box drawn and has at least 720 pixels on the shorter side, so the copy is
  // as large as one drawn from the whole photo (1600x1200).
  const size = Number(new URL(preview.src, env.host.url).searchParams.get("thumbnail"));
  assert.ok(size >= 720 && size >= preview.drawn && (size === 768 || size < 2 * preview.drawn), `${preview.src}`);
  assert.equal(Math.min(...preview.natural), Math.min(size, 1200), `${preview.natural}`);
  assert.deepEqual(preview.copy, [720, 540]);
  assert.deepEqual(errors, []);
});

test("the host's local files answer its own page only, and stream whole files", async () => {
  const file = path.join(env.work, "large.bin");
  const own = await fetch(fileUrl(file), { headers: { Origin: new URL(env.host.url).origin } });
  assert.equal(own.status, 200);
  assert.equal(own.headers.get("access-control-allow-origin"), new URL(env.host.url).origin);
  assert.ok(Buffer.from(await own.arrayBuffer()).equals(await readFile(file)));

  for (const headers of [{ Origin: "http://127.0.0.1:9" }, { Origin: "null" }, { "Sec-Fetch-Site": "cross-site" }]) {
    const refused = await fetch(fileUrl(file), { headers });
    assert.equal(refused.status, 403, JSON.stringify(headers));
    assert.equal(refused.headers.get("access-control-allow-origin"), null);
    const thumbnail = await fetch(fileUrl(path.join(env.work, "fotos", "a.jpg"), "?thumbnail=128"), { headers });
    assert.equal(thumbnail.status, 403, JSON.stringify(headers));
  }
  assert.equal((await fetch(fileUrl(file, "?other=1"))).status, 403);

  // A page of another origin can neither read nor draw the files.
  const other = createServer((_, response) => response.end("<!doctype html><title>other</title>"));
  await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
  try {
    const { page } = await openPage(env);
    await page.goto(`http://127.0.0.1:${other.address().port}/`);
    const outcome = await page.evaluate(
      async (url) => {
        const read = await fetch(url).then(
          () => "read",
          () => "refused",
        );
        const image = new Image();
        image.src = url + "?thumbnail=128";
        const drawn = await image.decode().then(
          () => "drawn",
          () => "refused",
        );
        return [read, drawn];
      },
      fileUrl(path.join(env.work, "fotos", "a.jpg")).href,
    );
    assert.deepEqual(outcome, ["refused", "refused"]);
  } finally {
    other.close();
  }
});

test("a thumbnail the decoders refuse is the file itself, and a file that is no image has none", async () => {
  const headers = { Origin: new URL(env.host.url).origin };
  const broken = path.join(env.work, "fotos", "broken.jpg");
  const asIs = await fetch(fileUrl(broken, "?thumbnail=128"), { headers });
  assert.equal(asIs.status, 200);
  assert.equal(asIs.headers.get("content-type"), "image/jpeg");
  assert.ok(Buffer.from(await asIs.arrayBuffer()).equals(await readFile(broken)));

  const none = await fetch(fileUrl(path.join(env.work, "zeros.jpg"), "?thumbnail=128"), { headers });
  assert.equal(none.status, 404);
  assert.equal(
    await none.text(),
    "Nao consegui preparar uma foto para a miniatura: the file is not in a known image format",
  );
});

test("a local file's path is decoded once: names with % and escapes are served as they are", async () => {
  for (const name of ["IMG%20001.jpg", "IMG 001.jpg", "100%.jpg", "a%2Fb.jpg"]) {
    const response = await fetch(fileUrl(path.join(env.work, name)));
    assert.equal(response.status, 200, name);
    assert.equal(await response.text(), name);
  }
  const { page } = await openPage(env);
  const served = await page.evaluate(
    (file) => fetch(window.__LUIA_BRIDGE__.convertFileSrc(file)).then((response) => response.text()),
    path.join(env.work, "100%.jpg"),
  );
  assert.equal(served, "100%.jpg");
});
