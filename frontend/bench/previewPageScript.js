// Page side of the preview benchmark, run in the real page by bench/preview.mjs
// (Chromium) and by bench_window_preview (the real window), after the bundle
// of previewEntry.ts, tests/support/page_helpers.js and tests/shell/pre_edit_page.js:
// the body of an async function of password, photoPath, runs and workers
// (texts); workers "off" takes the page's workers away, as where they cannot
// run. It opens the
// pre-edit step of a project whose look turns every stage on, draws the photo
// itself, then nudges a slider runs times; each render is timed from its start
// (the context of its source's canvas) to the write of its pixels into the
// canvas, and after each, renderPreviewPixels alone on the page's thread is
// timed on the drawn copy; then it moves the slider at a hand's pace, an input
// every frame, and times those renders alone. Last, it compares the canvas's
// bytes with the single-thread render's.
// The window's background drift repaints the whole page every frame, which
// would be counted into every render here; the figures are the preview's own.
/* global previewBench, pause, waitFor, type, openPreEdit, drawnPhoto, runs, workers -- the bundle's, the page helpers', pre_edit_page.js's, the parameters */
document.styleSheets[0].insertRule("*, *::before, *::after { animation: none !important; }", 0);

let renderStart = 0;
let viaWorkers = false;
const getContext = HTMLCanvasElement.prototype.getContext;
// Each render begins with the context of the canvas that holds its source, a
// canvas of its own out of the document.
HTMLCanvasElement.prototype.getContext = function (...args) {
  if (!this.isConnected) renderStart = performance.now();
  return getContext.apply(this, args);
};
const post = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (...args) {
  viaWorkers = true;
  return post.apply(this, args);
};
if (workers === "off") delete window.Worker;
const renders = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
// A render on the page's thread writes its pixels right after it began; one in
// workers, once every band is back.
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  renders.push({ where: viaWorkers ? "workers" : "thread", ms: performance.now() - renderStart });
  viaWorkers = false;
  return put.apply(this, args);
};

await openPreEdit();
const canvas = await waitFor("the preview", () => document.querySelector("canvas.manual-preview-canvas.ready"));
const slider = await waitFor("the Exposicao slider", () => document.querySelector('input[aria-label="Exposicao"]'));
const base = Number(slider.value);
const size = [canvas.width, canvas.height];

const [width, height] = size;
const photo = (await drawnPhoto(width, height)).pixels;
previewBench.run(photo, width, height, 3);

// The page's render (A) and renderPreviewPixels alone on the page's thread (B)
// in turn, A B A B ..., so that both see the same load.
renders.length = 0;
const thread = [];
let last = null;
// An even count, so that the last render has the stored look again.
const count = 2 * Math.ceil(Number(runs) / 2) + 4;
for (let n = 0; n < count; n += 1) {
  const before = renders.length;
  type(slider, String(n % 2 === 0 ? base + 1 : base));
  await waitFor("a render", () => renders.length > before, 10000);
  await pause(20);
  const once = previewBench.run(photo, width, height, 1, 0);
  if (n >= 4) thread.push(once.times.median);
  last = once.pixels;
  await pause(20);
}
const page = renders.slice(4);

// Then a hand's drag: an input every frame, with no single-thread render
// between, so that the workers never sit idle for long. The renders above come
// 75 ms apart and so include, at each, the time that the machine's idle cores
// take to run again.
const handFrom = renders.length;
for (let n = 0; n < 60; n += 1) {
  type(slider, String(n % 2 === 0 ? base + 1 : base));
  await pause(16);
}
// The last input has the stored look again; wait until its render is shown.
let seen = -1;
while (seen !== renders.length) {
  seen = renders.length;
  await pause(100);
}
const hand = renders.slice(handFrom + 4);
const shown = canvas.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, width, height).data;

const paths = (list) =>
  ["workers", "thread"].map((where) => `${where} ${list.filter((render) => render.where === where).length}`);
let differing = 0;
for (let i = 0; i < shown.length; i += 1) if (shown[i] !== last[i]) differing += 1;
return JSON.stringify({
  size,
  where: paths(page),
  page: previewBench.summary(page.map((render) => render.ms)),
  handWhere: paths(hand),
  hand: previewBench.summary(hand.map((render) => render.ms)),
  thread: previewBench.summary(thread),
  differingBytes: differing,
  cores: navigator.hardwareConcurrency,
});
