// The table of looks that the export's stages are checked against too: the
// preview gives every expected byte within one level, so it shows what the
// export writes.
import { describe, expect, it } from "vitest";
import table from "../../../tests/look_cases.json";
import { normalizeSettings } from "../settings/settings";
import { renderPreviewPixels } from "./renderPreviewPixels";

describe("the shared look cases", () => {
  it.each(table.cases.map((look) => [look.name, look] as const))("%s", (_, look) => {
    const data = new Uint8ClampedArray(table.width * table.height * 4);
    table.pixels.forEach((pixel, i) => data.set([...pixel, 255], i * 4));
    renderPreviewPixels({ width: table.width, height: table.height, data }, normalizeSettings(look.settings));
    look.expected.forEach((want, i) => {
      for (let c = 0; c < 3; c += 1) {
        const got = data[i * 4 + c];
        if (Math.abs(got - want[c]) > 1) expect.fail(`pixel ${i} channel ${c} is ${got}, not ${want[c]}`);
      }
      expect(data[i * 4 + 3]).toBe(255);
    });
  });
});
