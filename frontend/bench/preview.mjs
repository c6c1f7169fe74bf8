// Benchmark: the live preview of a 720 x 540 photo with every stage on, as the
// page renders it (from the start of a render to its pixels in the canvas),
// interleaved with renderPreviewPixels alone on the page's thread on the same
// copy in the same page (A B A B ...), then at a hand's pace (an input every
// frame) against the same single-thread figure. Headless Debian
// chromium through the test host; then the real window (WebKitGTK) through
// bench_window_preview under Xvfb, when that program is built. Each engine runs
// with the page's workers and without them (as where they cannot run); each
// run counts the renders that took each path, compares the canvas's bytes with
// the single-thread render's, and prints the load average before and after it.
//
//   node bench/preview.mjs [RUNS]     (after the CMake build)
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { launchBrowser, startHost } from "../e2e/support/host.mjs";

const runs = Number(process.argv[2] ?? 30);
const frontend = fileURLToPath(new URL("..", import.meta.url));
const windowBench = path.resolve(frontend, "../build/bench/bench_window_preview");
const password = "senha123";
const [width, height] = [720, 540];

const bundle = await build({
  configFile: false,
  root: frontend,
  logLevel: "silent",
  build: {
    write: false,
    minify: false,
    lib: { entry: "bench/previewEntry.ts", formats: ["iife"], name: "previewBench" },
  },
});
const entry = (Array.isArray(bundle) ? bundle[0] : bundle).output[0].code;
const script = [
  entry,
  "../tests/support/page_helpers.js",
  "../tests/shell/pre_edit_page.js",
  "bench/previewPageScript.js",
]
  .map((part, i) => (i === 0 ? part : readFileSync(path.join(frontend, part), "utf8")))
  .join("\n");
const fixture = new Function(`${entry}; return previewBench;`)();

// The photo: the fixture's photo-like image as a lossless file.
const work = await mkdtemp(path.join(tmpdir(), "luia-preview-bench-"));
const photos = path.join(work, "ensaio");
mkdirSync(photos);
const photo = path.join(photos, "retrato.png");
execFileSync("/usr/bin/convert", ["-size", `${width}x${height}`, "-depth", "8", "rgba:-", photo], {
  input: Buffer.from(fixture.syntheticPhoto(width, height).buffer),
});
const settingsFile = path.join(work, "settings.json");
writeFileSync(settingsFile, JSON.stringify(fixture.everyStage));
const scriptFile = path.join(work, "script.js");
writeFileSync(scriptFile, script);

async function inChromium(workers) {
  const host = await startHost();
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 1180, height: 760 } });
    await page.goto(host.url);
    const invoke = (command, args) =>
      page.evaluate(([name, values]) => window.__LUIA_BRIDGE__.invoke(name, values), [command, args]);
    const account = await invoke("create_account", { payload: { name: "Ana", email: "ana@estudio.com", password } });
    const project = await invoke("create_project", {
      payload: { accountId: account.id, name: "Ensaio", client: "Estudio", shootDate: "2026-12-01" },
    });
    await host.setDialogAnswers([photos]);
    await invoke("import_photo_folder", { projectId: project.id });
    await invoke("update_project_manual_settings", {
      payload: { projectId: project.id, settings: fixture.everyStage },
    });
    await page.reload();
    const text = await page.evaluate(
      `(async (password, photoPath, runs, workers) => {\n${script}\n})(${JSON.stringify([password, photo, String(runs), workers]).slice(1, -1)})`,
    );
    return JSON.parse(text);
  } finally {
    await browser.close();
    await host.stop();
  }
}

function inWindow(workers) {
  const output = execFileSync(
    "xvfb-run",
    ["-a", "-s", "-screen 0 1400x900x24", windowBench, scriptFile, photo, settingsFile, String(runs), workers],
    { env: { ...process.env, GSETTINGS_BACKEND: "memory" }, encoding: "utf8" },
  );
  return JSON.parse(output.trim().split("\n").pop());
}

const load = () => loadavg()[0].toFixed(1);
const row = (name, result, loadBefore) => {
  const { page, thread } = result;
  const ms = (x) => x.toFixed(1).padStart(6);
  console.log(
    `${name.padEnd(18)} ${result.size.join("x")}  page (${result.where.join(", ")}): median ${ms(page.median)} ms ` +
      `(min ${ms(page.min)}, max ${ms(page.max)})  one thread: median ${ms(thread.median)} ms (min ${ms(thread.min)})  ` +
      `ratio ${(page.median / thread.median).toFixed(2)}  ${page.runs} runs; at a hand's pace ` +
      `(${result.handWhere.join(", ")}): median ${ms(result.hand.median)} ms (ratio ` +
      `${(result.hand.median / thread.median).toFixed(2)}), ${result.cores} cores, ` +
      `differing bytes ${result.differingBytes}, load ${loadBefore}-${load()}`,
  );
  if (result.differingBytes !== 0) process.exitCode = 1;
};

try {
  for (const workers of ["off", "on"]) {
    const before = load();
    row(`chromium, workers ${workers}`, await inChromium(workers), before);
  }
  for (const workers of ["off", "on"]) {
    if (!existsSync(windowBench)) {
      console.log(`window: ${windowBench} is not built`);
      break;
    }
    const before = load();
    row(`window, workers ${workers}`, inWindow(workers), before);
  }
} finally {
  await rm(work, { recursive: true, force: true });
}
