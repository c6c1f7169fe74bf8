// Starts the browser test host (the embedded page, the command bridge, local
// files and events over loopback HTTP) and Debian's Chromium for end-to-end tests.
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const defaultHostBinary = path.join(repoRoot, "build/tests/host/luia_test_host");

// Starts a host over dataDir (a fresh temporary folder when none is given).
// setDialogAnswers takes a list: null cancels a dialog, a path answers a
// folder dialog, a list of paths answers a file dialog. emit sends an event
// to the page as a command would.
export async function startHost({ dataDir, binary = process.env.LUIA_TEST_HOST ?? defaultHostBinary } = {}) {
  const ownDataDir = dataDir === undefined;
  const folder = dataDir ?? (await mkdtemp(path.join(tmpdir(), "luia-e2e-")));
  const child = spawn(binary, ["--data-dir", folder], { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => {
    stderr += chunk;
  });
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));

  const url = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => resolve(line.trim()));
    child.once("error", reject);
    exited.then(({ code }) => reject(new Error(`test host exited (${code}) before it was ready: ${stderr}`)));
  });

  async function request(route, init) {
    const response = await fetch(new URL(route, url), init);
    if (!response.ok) throw new Error(`${route}: ${response.status} ${await response.text()}`);
    return response.status === 204 ? null : response.json();
  }

  return {
    url,
    pid: child.pid,
    dataDir: folder,
    stderr: () => stderr,
    setDialogAnswers: (answers) => request("/__test/dialogs", { method: "POST", body: JSON.stringify(answers) }),
    dialogs: () => request("/__test/dialogs"),
    opened: () => request("/__test/opened"),
    emit: (event, payload) => request("/__test/emit", { method: "POST", body: JSON.stringify({ event, payload }) }),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await exited;
      if (ownDataDir) await rm(folder, { recursive: true, force: true });
    },
  };
}

// Debian's Chromium, headless, with a fresh profile of its own.
export function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}
