import * as S from "./src/preview/rowStages";
import { buildPreviewLook } from "./src/preview/stages";
import { everyStage, syntheticPhoto } from "./bench/previewFixture";
export function stages() {
  const width = 720, height = 540;
  const data = syntheticPhoto(width, height);
  const out = data.slice();
  const look = S.buildRowLook(buildPreviewLook(everyStage), width, height);
  const rows = Array.from({ length: height }, () => S.newRow(width));
  const names = ["load", "tone", "colour", "hsl", "grading", "studio", "store"];
  const fns = [
    (row: S.Row, s: number) => S.loadRow(row, data, s, width, look),
    (row: S.Row) => S.toneRow(row, width, look),
    (row: S.Row) => S.colourRow(row, width, look),
    (row: S.Row) => S.hslRow(row, width, look),
    (row: S.Row) => S.gradingRow(row, width, look),
    (row: S.Row, s: number) => S.studioRow(row, width, look, look.masks!, s),
    (row: S.Row, s: number) => S.storeRow(row, out, s, width),
  ];
  const t = new Array(7).fill(1e9);
  for (let rep = 0; rep < 10; rep++) {
    for (let f = 0; f < 7; f++) {
      const t0 = performance.now();
      for (let y = 0; y < height; y++) fns[f](rows[y], y * width * 4);
      t[f] = Math.min(t[f], performance.now() - t0);
    }
  }
  return names.map((n, i) => `${n} ${t[i].toFixed(1)}`).join("  ");
}
