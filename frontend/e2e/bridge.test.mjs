// The page-side bridge in a real browser, through the test host: refusals,
// the opener's scope, listening, and local files that a canvas may read.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { launchBrowser, startHost } from "./support/host.mjs";

const icon = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../config/icons/32x32.png");

let host;
let browser;
let page;

before(async () => {
  host = await startHost();
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.goto(host.url);
  await page.waitForFunction(() => window.__LUIA_BRIDGE__ !== undefined);
});

after(async () => {
  await browser?.close();
  await host?.stop();
});

// Resolves to ["ok", value] or ["error", value] so that rejections can be compared.
function call(command, args) {
  return page.evaluate(
    ([command, args]) =>
      window.__LUIA_BRIDGE__.invoke(command, args).then(
        (value) => ["ok", value],
        (error) => ["error", error],
      ),
    [command, args],
  );
}

test("the bridge answers refusals as error texts", async () => {
  assert.deepEqual(await call("list_account", {}), ["error", "Command list_account not found"]);
  assert.deepEqual(await call("plugin:menu|new", {}), ["error", "Command plugin:menu|new not allowed by ACL"]);
  assert.deepEqual(await call("plugin:event|emit", { event: "x" }), [
    "error",
    "Command plugin:event|emit not allowed by ACL",
  ]);
});

test("a call without the page's invoke key gets no answer", async () => {
  const outcome = await page.evaluate(() =>
    fetch("/__luia/ipc/list_accounts", { method: "POST", body: "{}", headers: { "X-Luia-Invoke-Key": "wrong" } }).then(
      (response) => response.status,
    ),
  );
  assert.equal(outcome, 403);
  assert.match(host.stderr(), /dropped a call to "list_accounts"/);
});

// The host's resident and peak memory in MiB.
function hostMemory() {
  const status = readFileSync(`/proc/${host.pid}/status`, "utf8");
  const field = (name) => Number(status.match(new RegExp(`${name}:\\s+(\\d+) kB`))[1]) / 1024;
  return { rss: field("VmRSS"), peak: field("VmHWM") };
}

test("a body past the bridge's limit is refused with a text and its memory is not kept", async (t) => {
  const before = hostMemory();
  const outcome = await page.evaluate(async () => {
    const settle = (promise) =>
      promise.then(
        (value) => ["ok", value],
        (error) => ["error", error],
      );
    // About 100 MB of small objects, and one just past 16 MiB.
    const many = { projects: new Array(33_000_000).fill({}) };
    const huge = await settle(window.__LUIA_BRIDGE__.invoke("list_accounts", many));
    const over = await settle(window.__LUIA_BRIDGE__.invoke("list_accounts", { pad: "x".repeat(16 * 1024 * 1024) }));
    const under = await settle(window.__LUIA_BRIDGE__.invoke("list_accounts", { pad: "x".repeat(1024 * 1024) }));
    return { huge, over, under };
  });
  assert.deepEqual(outcome.huge, ["error", "Command list_accounts was sent a body larger than 16 MiB"]);
  assert.deepEqual(outcome.over, ["error", "Command list_accounts was sent a body larger than 16 MiB"]);
  assert.deepEqual(outcome.under, ["ok", []]);
  const after = hostMemory();
  t.diagnostic(`host memory (MiB) before ${JSON.stringify(before)}, after ${JSON.stringify(after)}`);
  // Nothing of the 100 MB was held: at most the limit's worth, and nothing stays.
  assert.ok(after.peak - before.rss < 64, JSON.stringify({ before, after }));
  assert.ok(after.rss - before.rss < 24, JSON.stringify({ before, after }));
});

test("the bridge script and the test routes answer the host's own page only", async () => {
  for (const headers of [{ Origin: "http://127.0.0.1:9" }, { Origin: "null" }, { "Sec-Fetch-Site": "cross-site" }]) {
    for (const [route, init] of [
      ["/__luia/bridge.js", {}],
      ["/__test/dialogs", {}],
      ["/__test/opened", {}],
      ["/__test/dialogs", { method: "POST", body: JSON.stringify(["/tmp"]) }],
      ["/__test/emit", { method: "POST", body: JSON.stringify({ event: "lu-test-foreign", payload: 1 }) }],
    ]) {
      const response = await fetch(new URL(route, host.url), { ...init, headers });
      assert.equal(response.status, 403, `${route} ${JSON.stringify(headers)}`);
      assert.doesNotMatch(await response.text(), /X-Luia-Invoke-Key|invokeUrl/);
    }
  }

  // A page of another origin cannot run the script that holds the invoke key.
  const other = createServer((_, response) => response.end("<!doctype html><title>other</title>"));
  await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
  try {
    const foreign = await browser.newPage();
    await foreign.goto(`http://127.0.0.1:${other.address().port}/`);
    const loaded = await foreign.evaluate(
      (url) =>
        new Promise((resolve) => {
          const script = document.createElement("script");
          script.src = url;
          script.onload = () => resolve("loaded");
          script.onerror = () => resolve("refused");
          document.head.appendChild(script);
        }),
      new URL("/__luia/bridge.js", host.url).href,
    );
    assert.equal(loaded, "refused");
    await foreign.close();
  } finally {
    other.close();
  }
  // The host's own page still loads it.
  assert.equal(await page.evaluate(() => fetch("/__luia/bridge.js").then((response) => response.status)), 200);
});

test("the opener opens export folders only", async () => {
  assert.deepEqual(await call("plugin:opener|open_path", { path: "/srv/fotos/Casamento_LU_EXPORT_1765872000123" }), [
    "ok",
    null,
  ]);
  assert.deepEqual(await call("plugin:opener|open_path", { path: "/etc" }), ["error", "Not allowed to open path /etc"]);
  assert.deepEqual(await host.opened(), [{ path: "/srv/fotos/Casamento_LU_EXPORT_1765872000123" }]);
});

test("events reach listeners in order, those sent before the first listener included", async () => {
  await host.emit("lu-test-early", { n: 1 });
  await host.emit("lu-test-early", { n: 2 });
  await page.waitForTimeout(300);
  const received = await page.evaluate(async () => {
    const events = [];
    const unlisten = await window.__LUIA_BRIDGE__.listen("lu-test-early", (event) => events.push(event));
    window.__received = events;
    window.__unlisten = unlisten;
    return events.slice();
  });
  assert.deepEqual(received, [
    { event: "lu-test-early", payload: { n: 1 } },
    { event: "lu-test-early", payload: { n: 2 } },
  ]);
  await host.emit("lu-test-early", { n: 3 });
  await page.waitForFunction(() => window.__received.length === 3);
  await page.evaluate(() => window.__unlisten());
  await host.emit("lu-test-early", { n: 4 });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.__received.length), 3);
});

test("a local file loads through its URL and a canvas may read its pixels", async () => {
  const pixel = await page.evaluate(async (file) => {
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.src = window.__LUIA_BRIDGE__.convertFileSrc(file, "asset");
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return [image.width, Array.from(context.getImageData(16, 16, 1, 1).data)];
  }, icon);
  // The amber centre of the icon (the browser may shift a channel by a step or two).
  const [width, rgba] = pixel;
  assert.equal(width, 32);
  [0xe9, 0xb4, 0x4c, 255].forEach((expected, channel) => assert.ok(Math.abs(rgba[channel] - expected) <= 3, `${rgba}`));
});

test("a missing local file fails as an image load", async () => {
  const loaded = await page.evaluate((file) => {
    const image = new Image();
    image.src = window.__LUIA_BRIDGE__.convertFileSrc(file, "asset");
    return image.decode().then(
      () => true,
      () => false,
    );
  }, "/nonexistent/photo.jpg");
  assert.equal(loaded, false);
});

test("links meant for a new window open with the desktop's handler; others stay with the page", async () => {
  const before = (await host.opened()).length;
  await page.evaluate(() => {
    const add = (href, target) => {
      const link = document.createElement("a");
      link.href = href;
      if (target) link.target = target;
      link.textContent = href;
      document.body.appendChild(link);
      return link;
    };
    add("https://example.org/new-window", "_blank").click();
    add("ftp://example.org/other-scheme", "_blank").click();
    // A click the page handles itself is left alone.
    const handled = add("https://example.org/handled", "_blank");
    handled.addEventListener("click", (event) => event.preventDefault());
    handled.click();
  });
  for (let tries = 0; tries < 100 && (await host.opened()).length === before; tries++) await page.waitForTimeout(100);
  await page.waitForTimeout(300);
  assert.deepEqual((await host.opened()).slice(before), [{ url: "https://example.org/new-window" }]);
});
