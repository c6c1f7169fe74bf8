// Benchmark: renderPreviewPixels on a 720 x 540 copy with every stage on, in
// headless chromium. Prints the median of 20 renders. Run: node bench/preview.mjs
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { chromium } from "playwright-core";

const frontend = fileURLToPath(new URL("..", import.meta.url));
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
const code = (Array.isArray(bundle) ? bundle[0] : bundle).output[0].code;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking"],
});
try {
  const page = await browser.newPage();
  await page.setContent("<!doctype html><title>bench</title>");
  await page.addScriptTag({ content: code });
  const result = await page.evaluate(() => window.previewBench.run(720, 540, 20));
  console.log(`renderPreviewPixels 720x540, every stage on: median ${result.median.toFixed(2)} ms ` +
    `(min ${result.min.toFixed(2)}, max ${result.max.toFixed(2)}, ${result.runs} runs)`);
} finally {
  await browser.close();
}
