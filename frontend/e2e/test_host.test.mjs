// The test host as a loopback server: what it does with connections, with
// requests meant for another name, with other pages' listeners and with
// payloads it cannot write out again. Raw HTTP, since a browser would not
// send these headers itself.
import assert from "node:assert/strict";
import { readdirSync, readlinkSync } from "node:fs";
import http from "node:http";
import { after, before, test } from "node:test";
import { startHost } from "./support/host.mjs";

let host;
let port;

before(async () => {
  host = await startHost();
  port = Number(new URL(host.url).port);
});

after(async () => {
  await host?.stop();
});

// One request on a connection of its own, kept alive until the client closes
// it. An event stream never ends: it is read until `until` matches or 1 s has passed.
function request(route, { method = "GET", headers = {}, body, until = /\n\n/ } = {}) {
  const agent = new http.Agent({ keepAlive: true });
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: "127.0.0.1", port, path: route, method, headers, agent }, (response) => {
      let text = "";
      response.setEncoding("utf8");
      const stream = response.headers["content-type"] === "text/event-stream";
      if (stream) setTimeout(() => response.destroy(), 1000);
      response.on("data", (chunk) => {
        text += chunk;
        if (stream && until.test(text)) response.destroy();
      });
      const done = () => {
        agent.destroy();
        resolve({ status: response.statusCode, text });
      };
      response.on("end", done);
      response.on("close", done);
    });
    sent.on("error", reject);
    sent.end(body);
  });
}

const socketCount = () =>
  readdirSync(`/proc/${host.pid}/fd`).filter((fd) => {
    try {
      return readlinkSync(`/proc/${host.pid}/fd/${fd}`).startsWith("socket:");
    } catch {
      return false;
    }
  }).length;

test("connections that the client closes are closed by the host too", async () => {
  const start = socketCount();
  for (let i = 0; i < 200; i++) {
    const { status } = await request("/__luia/bridge.js", { headers: { "Sec-Fetch-Site": "same-origin" } });
    assert.equal(status, 200);
  }
  let open = socketCount();
  for (let tries = 0; tries < 50 && open - start > 4; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    open = socketCount();
  }
  assert.ok(open - start <= 4, `${open - start} sockets still open after 200 closed connections`);
});

test("requests meant for another name are refused, whatever route they ask for", async () => {
  const rebound = { Host: `rebound.example:${port}`, "Sec-Fetch-Site": "same-origin" };
  for (const headers of [
    rebound,
    { Host: `localhost:${port}` },
    { Host: "127.0.0.1" },
    { Host: `127.0.0.1:${port + 1}` },
  ]) {
    for (const [route, init] of [
      ["/", {}],
      ["/__luia/bridge.js", {}],
      [`/__luia/asset/${encodeURIComponent("/etc/hostname")}`, {}],
      ["/__luia/events", {}],
      ["/__test/dialogs", {}],
      ["/__test/emit", { method: "POST", body: JSON.stringify({ event: "lu-test-rebound", payload: 1 }) }],
    ]) {
      const { status, text } = await request(route, { ...init, headers });
      assert.equal(status, 421, `${route} ${JSON.stringify(headers)}`);
      assert.doesNotMatch(text, /invokeKey|X-Luia-Invoke-Key|<script/);
    }
  }
  // Its own name is served.
  assert.equal((await request("/__luia/bridge.js")).status, 200);
});

test("the event stream answers the host's own page only", async () => {
  await host.emit("lu-test-held", { n: 1 });
  for (const headers of [{ Origin: "http://127.0.0.1:9" }, { Origin: "null" }, { "Sec-Fetch-Site": "cross-site" }]) {
    const { status, text } = await request("/__luia/events", { headers });
    assert.equal(status, 403, JSON.stringify(headers));
    assert.doesNotMatch(text, /lu-test-held/);
  }
  // What was sent before the first listener is still there for the page.
  const own = await request("/__luia/events", { headers: { "Sec-Fetch-Site": "same-origin" }, until: /lu-test-held/ });
  assert.equal(own.status, 200);
  assert.match(own.text, /lu-test-held/);
});

test("a payload nested deeper than the host writes out is refused, and the host goes on", async () => {
  const depth = 100_000;
  const payload = "[".repeat(depth) + "]".repeat(depth);
  const deep = await request("/__test/emit", { method: "POST", body: `{"event":"lu-test-deep","payload":${payload}}` });
  assert.equal(deep.status, 400);
  assert.match(deep.text, /nests deeper than \d+ levels/);
  const shallow = "[".repeat(100) + "]".repeat(100);
  const ordinary = await request("/__test/emit", {
    method: "POST",
    body: `{"event":"lu-test-deep","payload":${shallow}}`,
  });
  assert.equal(ordinary.status, 204);
  assert.equal((await request("/__test/opened")).status, 200);
});
