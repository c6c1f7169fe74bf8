// The row stages' tables against the plain computation they stand for, over
// the whole domain each is read with.
import { describe, expect, it } from "vitest";
import { normalizeSettings } from "../settings/settings";
import { luma709 } from "./color";
import { buildRowLook, loadRow, newRow } from "./rowStages";
import { buildPreviewLook } from "./stages";

const ONE = 256;

describe("the tables of the row stages", () => {
  it("loads every byte triple as its brightened color and luma709 of that color, bit for bit", () => {
    // The brightness at its lower clamp, neutral, between, and at its upper clamp.
    for (const exposure of [-100, 0, 37, 1e6]) {
      const settings = normalizeSettings({ exposure });
      const k = buildRowLook(buildPreviewLook(settings));
      const brightness = buildPreviewLook(settings).params.brightness;
      const bright = Float64Array.from({ length: ONE }, (_, i) => (i / 255) * brightness);
      const data = new Uint8Array(ONE * 4);
      const row = newRow(ONE);
      for (let blue = 0; blue < ONE; blue += 1) data[blue * 4 + 2] = blue;
      for (let red = 0; red < ONE; red += 1) {
        for (let green = 0; green < ONE; green += 1) {
          for (let blue = 0; blue < ONE; blue += 1) {
            data[blue * 4] = red;
            data[blue * 4 + 1] = green;
          }
          loadRow(row, data, 0, ONE, k);
          const r = bright[red];
          const g = bright[green];
          for (let blue = 0; blue < ONE; blue += 1) {
            const b = bright[blue];
            if (
              !Object.is(row.y[blue], luma709(r, g, b)) ||
              row.r[blue] !== r ||
              row.g[blue] !== g ||
              row.b[blue] !== b
            ) {
              expect.fail(
                `exposure ${exposure}, bytes ${red} ${green} ${blue}: luma ${row.y[blue]}, not ${luma709(r, g, b)}`,
              );
            }
          }
        }
      }
    }
  }, 60_000);

  it("lists, for every whole degree, each band that weighs anything at some hue within it, in band order", () => {
    const k = buildRowLook(buildPreviewLook(normalizeSettings({})));
    const count = k.bands.length / 4;
    const weighs = (hue: number, i: number) => {
      const e = Math.abs(hue - k.bands[i * 4]);
      return Math.min(e, 360 - e) < 58;
    };
    const stride = k.nearBands.length / 360;
    for (let degree = 0; degree < 360; degree += 1) {
      const first = degree * stride;
      const listed = Array.from(
        k.nearBands.subarray(first + 1, first + 1 + k.nearBands[first]),
        (offset) => offset / 4,
      );
      expect(listed, `degree ${degree}`).toEqual([...listed].sort((a, b) => a - b));
      // 1024 hues a degree, and the last double below the next degree.
      const hues = Array.from({ length: 1024 }, (_, j) => degree + j / 1024);
      hues.push(degree + 1 - (degree + 1) * Number.EPSILON);
      for (const hue of hues) {
        for (let i = 0; i < count; i += 1) {
          if (weighs(hue, i) && !listed.includes(i))
            expect.fail(`band ${i} weighs at hue ${hue}, not listed for ${degree}`);
        }
      }
    }
  });
});
