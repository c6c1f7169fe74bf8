import { describe, expect, it } from "vitest";
import { defaultSettings, normalizeSettings } from "../settings/settings";
import { hslToRgb, hueDistance, rgbToHsl, smoothstep, toByte, wrapHue } from "./color";
import { computeFilterParams, cssFilterApproximation } from "./filterParams";
import { renderPreviewPixels } from "./renderPreviewPixels";
import { averageBandShift, hslBandWeight } from "../testing/previewReference";
import { buildHslBandShifts, studioMasksAt, VIGNETTE } from "./stages";

function pixels(width: number, height: number, fill: (i: number) => [number, number, number, number]) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; i += 1) data.set(fill(i), i * 4);
  return { width, height, data };
}

describe("color primitives", () => {
  it.each([
    [-30, 330],
    [360, 0],
    [725, 5],
    [-720, 0],
  ])("wrapHue(%d) = %d", (x, wrapped) => {
    expect(wrapHue(x) + 0).toBe(wrapped);
  });

  it("measures hue distance the short way round", () => {
    expect(hueDistance(350, 10)).toBe(20);
    expect(hueDistance(-10, 170)).toBe(180);
  });

  it("gives greys hue 0 and round-trips colors through HSL", () => {
    expect(Array.from(rgbToHsl(0.4, 0.4, 0.4))).toEqual([0, 0, 0.4]);
    for (const [r, g, b] of [
      [1, 0, 0],
      [0.2, 0.6, 0.3],
      [0.9, 0.1, 0.7],
      [0.1, 0.2, 0.95],
    ]) {
      const [h, s, l] = rgbToHsl(r, g, b);
      const back = hslToRgb(h, s, l);
      expect(back[0]).toBeCloseTo(r, 12);
      expect(back[1]).toBeCloseTo(g, 12);
      expect(back[2]).toBeCloseTo(b, 12);
    }
    expect(rgbToHsl(1, 0, 0.5)[0]).toBeCloseTo(330, 12);
  });

  it("smooths and bytes at the edges", () => {
    expect([smoothstep(0.2, 0.4, 0.1), smoothstep(0.2, 0.4, 0.9)]).toEqual([0, 1]);
    expect(smoothstep(0.2, 0.4, 0.3)).toBeCloseTo(0.5, 12);
    expect([toByte(-1), toByte(0.5), toByte(2)]).toEqual([0, 128, 255]);
  });
});

describe("computeFilterParams", () => {
  it.each([
    ["exposure +100", { exposure: 100 }, "brightness", 1.56],
    ["exposure -100 stops at the lower clamp", { exposure: -100 }, "brightness", 0.45],
    [
      "contrast, clarity, texture, dehaze at +100",
      { contrast: 100, clarity: 100, texture: 100, dehaze: 100 },
      "contrast",
      1.85,
    ],
    ["contrast -100", { contrast: -100, clarity: -100 }, "contrast", 0.55],
    ["saturation and vibrance -100", { saturation: -100, vibrance: -100 }, "saturation", 0],
    ["saturation and vibrance +100", { saturation: 100, vibrance: 100 }, "saturation", 2.14],
    ["studio light adds no saturation", { studioLight: 100 }, "saturation", 1],
    ["tint turns the hue, color balance does not", { tint: 100, colorBalance: 100 }, "hueDegrees", 18],
    [
      "tint and temperature turn the hue",
      { tint: 100, temperature: 100, colorBalance: 100, hsl: {} },
      "hueDegrees",
      24,
    ],
    ["sepia stops at 0.16 x 100 in the plain form", { temperature: 100 }, "sepia", 0.16],
    ["cold temperature adds no sepia", { temperature: -100 }, "sepia", 0],
    ["a disabled adjustment counts as 0", { exposure: 100, enabled: { exposure: false } }, "brightness", 1],
  ] as const)("plain form: %s", (_, settings, key, expected) => {
    expect(computeFilterParams(normalizeSettings(settings))[key]).toBeCloseTo(expected, 12);
  });

  it("clamps the extended form to its wider sepia cap and to the hue bounds", () => {
    const warm = computeFilterParams(normalizeSettings({ temperature: 100 }), true, true);
    expect(warm.sepia).toBeCloseTo(0.34, 12);
    const turned = normalizeSettings({ tint: 100, temperature: 100, colorBalance: 100 });
    expect(computeFilterParams(turned, true, true).hueDegrees).toBe(62);
    const hslHeavy = normalizeSettings({ tint: -100, colorBalance: -100, hsl: { red: { hue: -100 } } });
    expect(computeFilterParams(hslHeavy, true, true).hueDegrees).toBe(-47.5);
    expect(
      computeFilterParams(normalizeSettings({ tint: -100, temperature: -100, colorBalance: -100 }), true, true)
        .hueDegrees,
    ).toBe(-62);
    expect(
      computeFilterParams(normalizeSettings({ exposure: 100, studioLight: 100, whites: 100 }), true, true).brightness,
    ).toBe(1.75);
    const vivid = normalizeSettings({
      saturation: 100,
      vibrance: 100,
      shadowsSaturation: 100,
      studioLight: 100,
      hsl: { red: { saturation: 100 } },
    });
    expect(computeFilterParams(vivid, true, true).saturation).toBe(2.2);
  });
});

describe("cssFilterApproximation", () => {
  it("writes the defaults as the neutral filter", () => {
    expect(cssFilterApproximation(defaultSettings()).filter).toBe(
      "brightness(100%) contrast(100%) saturate(100%) hue-rotate(0deg) sepia(0%)",
    );
  });

  it("warms with temperature 100", () => {
    expect(cssFilterApproximation(normalizeSettings({ temperature: 100 })).filter).toBe(
      "brightness(100%) contrast(100%) saturate(100%) hue-rotate(16deg) sepia(34%)",
    );
  });
});

describe("HSL bands", () => {
  const orangeOnly = buildHslBandShifts(normalizeSettings({ hsl: { orange: { hue: 40, saturation: 50 } } }));

  it("lists every band with the shifts of its channels that are on", () => {
    expect(orangeOnly.map((band) => band.hue)).toEqual([0, 30, 60, 120, 180, 240, 280, 320]);
    expect(orangeOnly[1]).toEqual({ hue: 30, wrappedHue: 30, hueShift: 22, saturationShift: 0.3, luminanceShift: 0 });
    expect(orangeOnly.filter((band) => band.hueShift !== 0 || band.saturationShift !== 0)).toHaveLength(1);
    const disabled = normalizeSettings({ hsl: { red: { hue: 50 } }, enabled: { hsl: { red: { hue: false } } } });
    expect(buildHslBandShifts(disabled)[0].hueShift).toBe(0);
  });

  it("dilutes a band alone by its neighbours' weights and fades it to nothing at 58 degrees", () => {
    expect(hslBandWeight(88, 30)).toBe(0);
    expect(hslBandWeight(332, 30)).toBe(0);
    const at = (hue: number) => Array.from(averageBandShift(new Float64Array(3), orangeOnly, hue));
    // At the centre red and yellow weigh 28/58 each beside orange's 1.
    expect(at(30)[0]).toBeCloseTo(22 / (1 + (2 * 28) / 58), 12);
    // At 87 orange weighs 1/58 against yellow's 31/58 and green's 25/58.
    expect(at(87)[0]).toBeCloseTo(22 / 57, 12);
    expect(at(88)).toEqual([0, 0, 0]);
  });

  it("treats a grey as red, so red saturation tints it", () => {
    const image = pixels(1, 1, () => [128, 128, 128, 255]);
    renderPreviewPixels(image, normalizeSettings({ hsl: { red: { saturation: 100 } } }));
    const [r, g, b] = image.data;
    expect(r).toBeGreaterThan(g);
    expect(g).toBe(b);
  });
});

describe("renderPreviewPixels", () => {
  const ramp = () => pixels(16, 16, (i) => [i % 256, (i * 7) % 256, (i * 13) % 256, i % 256]);

  it("leaves every byte alone with the default settings", () => {
    const image = ramp();
    const before = Uint8ClampedArray.from(image.data);
    renderPreviewPixels(image, defaultSettings());
    expect(image.data).toEqual(before);
  });

  it("reads the size of canvas image data, which keeps its fields as getters", () => {
    class CanvasPixels {
      readonly #image = ramp();
      get width() {
        return this.#image.width;
      }
      get height() {
        return this.#image.height;
      }
      get data() {
        return this.#image.data;
      }
    }
    const image = new CanvasPixels();
    const plain = ramp();
    const look = normalizeSettings({ exposure: 40, vignette: 60 });
    renderPreviewPixels(image, look);
    renderPreviewPixels(plain, look);
    expect(image.data).toEqual(plain.data);
    expect(image.data).not.toEqual(ramp().data);
  });

  it("rewrites color but never alpha", () => {
    const image = ramp();
    const before = Uint8ClampedArray.from(image.data);
    renderPreviewPixels(image, normalizeSettings({ exposure: 40, temperature: 30, vignette: 60 }));
    expect(image.data).not.toEqual(before);
    for (let i = 3; i < before.length; i += 4) expect(image.data[i]).toBe(before[i]);
  });

  it("tints toward red when a grading hue is switched off but its saturation stays", () => {
    const grey = () => pixels(1, 1, () => [60, 60, 60, 255]);
    const blueShadows = { shadowsHue: 240, shadowsSaturation: 100 };
    const on = grey();
    renderPreviewPixels(on, normalizeSettings(blueShadows));
    const off = grey();
    renderPreviewPixels(off, normalizeSettings({ ...blueShadows, enabled: { shadowsHue: false } }));
    expect(on.data[2]).toBeGreaterThan(on.data[0]);
    expect(off.data[0]).toBeGreaterThan(off.data[2]);
  });

  it("places a one-pixel-wide or one-pixel-high image in the middle for the studio masks", () => {
    const at = (x: number, y: number, width: number, height: number) => {
      const masks = new Float64Array(4);
      studioMasksAt(masks, 0, x, y, width, height);
      return Array.from(masks);
    };
    expect(at(0, 3, 1, 9)).toEqual(at(4, 3, 9, 9));
    expect(at(3, 0, 9, 1)).toEqual(at(3, 4, 9, 9));
    expect(at(0, 0, 9, 9)[VIGNETTE]).toBeGreaterThan(at(4, 4, 9, 9)[VIGNETTE]);
  });

  it("does the fast remainders exactly as the plain modulo", () => {
    const hues = [
      -720.5, -360, -359.9999999999999, -1e-300, -0, 0, 1e-20, 5e-14, 179.99, 359.99999999999994, 360, 719.9, 1e6,
    ];
    for (const h of hues) expect(Object.is(wrapHue(h), ((h % 360) + 360) % 360), String(h)).toBe(true);
    for (let i = 0; i < 2000; i += 1) {
      const h = ((i * 7.123456789) % 400) - 20;
      expect(Object.is(wrapHue(h), ((h % 360) + 360) % 360)).toBe(true);
    }
  });
});
