// Browser side of bench/preview.mjs.
import { renderPreviewPixels } from "../src/preview/renderPreviewPixels";
import { everyStage, syntheticPhoto } from "./previewFixture";

export function run(width: number, height: number, runs: number) {
  const source = syntheticPhoto(width, height);
  const times: number[] = [];
  for (let warm = 0; warm < 3; warm += 1) renderPreviewPixels({ width, height, data: source.slice() }, everyStage);
  for (let n = 0; n < runs; n += 1) {
    const data = source.slice();
    const start = performance.now();
    renderPreviewPixels({ width, height, data }, everyStage);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { median: (times[runs / 2 - 1] + times[runs / 2]) / 2, min: times[0], max: times[runs - 1], runs };
}
