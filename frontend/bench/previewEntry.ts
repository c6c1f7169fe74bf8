// Browser side of bench/preview.mjs: renderPreviewPixels on the page's thread.
import { renderPreviewPixels } from "../src/preview/renderPreviewPixels";
import { everyStage, syntheticPhoto } from "../src/testing/previewFixture";

export { everyStage, syntheticPhoto };

export function summary(times: number[]) {
  const sorted = [...times].sort((a, b) => a - b);
  const middle = sorted.length / 2;
  const median = sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1], runs: sorted.length };
}

/** Times runs renders of copies of source with every stage on; pixels is the last render. */
export function run(source: Uint8ClampedArray, width: number, height: number, runs: number, warmUp = 3) {
  let pixels = source.slice();
  for (let warm = 0; warm < warmUp; warm += 1) renderPreviewPixels({ width, height, data: source.slice() }, everyStage);
  const times: number[] = [];
  for (let n = 0; n < runs; n += 1) {
    pixels = source.slice();
    const start = performance.now();
    renderPreviewPixels({ width, height, data: pixels }, everyStage);
    times.push(performance.now() - start);
  }
  return { times: summary(times), pixels };
}
