import { describe, expect, it } from "vitest";
import { ADJUSTMENT_KEYS, HSL_COLOR_KEYS, type ManualEditSettings } from "../settings/settings";
import { generateLook, normalizePrompt } from "./generateLook";
import { analyzePixels, describeReference, nearestBand, vectorHue, type ReferenceAnalysis } from "./referenceAnalysis";

const DEFAULT_PROMPT = "Editorial limpo, contraste controlado, pele natural e cor consistente no lote.";

function nonZero(settings: ManualEditSettings): Record<string, number> {
  const values: Record<string, number> = {};
  for (const key of ADJUSTMENT_KEYS) if (settings[key] !== 0) values[key] = settings[key];
  for (const color of HSL_COLOR_KEYS) {
    for (const [channel, value] of Object.entries(settings.hsl[color]))
      if (value !== 0) values[`${color}.${channel}`] = value;
  }
  return values;
}

const look = (
  prompt: string,
  profile = "balanced",
  referenceStrength = 78,
  referenceAnalysis: ReferenceAnalysis | null = null,
) => generateLook({ batchConsistency: 86, profile, prompt, referenceAnalysis, referenceStrength });

describe("generateLook", () => {
  it("gives the neutral look for an empty direction without a reference", () => {
    expect(nonZero(look(""))).toEqual({
      highlights: -2,
      shadows: -1,
      whites: 1,
      texture: 7,
      vibrance: 3,
      shadowsHue: 205,
      shadowsSaturation: 11,
      midtonesHue: 40,
      midtonesSaturation: 5,
      highlightsHue: 42,
      highlightsSaturation: 10,
      rimLight: 12,
    });
  });

  it("applies the editorial and clean rules of the default direction", () => {
    expect(nonZero(look(DEFAULT_PROMPT))).toEqual({
      contrast: 14,
      highlights: -23,
      shadows: 8,
      whites: 17,
      blacks: 14,
      texture: 8,
      dehaze: 5,
      vibrance: 12,
      saturation: -7,
      shadowsHue: 220,
      shadowsSaturation: 22,
      midtonesHue: 40,
      midtonesSaturation: 6,
      highlightsHue: 42,
      highlightsSaturation: 22,
      colorBalance: 7,
      subjectFocus: 14,
      rimLight: 13,
    });
  });

  it("switches every flag on", () => {
    const result = look("");
    expect(ADJUSTMENT_KEYS.every((key) => result.enabled[key] === true)).toBe(true);
  });

  it("still scales the black-and-white saturation under a conservative profile", () => {
    const result = look("Preto e branco", "conservative");
    expect(result.saturation).toBeGreaterThan(-100);
    expect(result.saturation).toBeLessThan(-80);
    expect([result.shadowsSaturation, result.midtonesSaturation, result.highlightsSaturation]).toEqual([0, 0, 0]);
  });

  it("matches keywords inside words and after accents are stripped", () => {
    expect(look("levemente").contrast).toBeLessThan(look("").contrast);
    const racing = look("Fórmula 1");
    expect(racing.rimLight).toBeGreaterThan(50);
    expect(racing.hsl.green).toEqual({ hue: -10, saturation: -32, luminance: -20 });
    expect(racing.shadowsHue).toBe(196);
    expect(normalizePrompt("Fórmula Ação")).toBe("formula acao");
  });

  it("bounds the strength factor between 0.42 and 1.34", () => {
    expect(look("", "balanced", 20)).toEqual(look("", "balanced", 36));
    expect(look("", "balanced", 100)).not.toEqual(look("", "balanced", 86));
    expect(look("", "balanced", 200)).toEqual(look("", "balanced", 86 * 1.34));
  });

  it("takes the reference's palette into the HSL values unscaled by the profile", () => {
    const analysis: ReferenceAnalysis = {
      ...analyzePixels(new Uint8ClampedArray(4 * 4).fill(128), 2, 2),
      hsl: Object.fromEntries(
        HSL_COLOR_KEYS.map((c) => [c, { hue: 0, saturation: 20, luminance: -10 }]),
      ) as ReferenceAnalysis["hsl"],
    };
    const result = look("", "fast", 86, analysis);
    expect(result.hsl.blue).toEqual({ hue: 0, saturation: 29, luminance: -13 });
  });
});

describe("nearestBand", () => {
  it.each([
    [15, "red"],
    [45, "orange"],
    [90, "yellow"],
    [210, "aqua"],
    [260, "blue"],
    [300, "purple"],
    [340, "red"],
    [345, "red"],
    [0, "red"],
    [150, "green"],
    [-30, "magenta"],
  ])("puts hue %d in %s", (hue, band) => {
    expect(nearestBand(hue).key).toBe(band);
  });
});

describe("analyzePixels", () => {
  it("samples every fourth pixel and counts a grey as red", () => {
    // 8 x 1: samples at pixels 0 and 4 only; the others are pure blue and must not count.
    const data = new Uint8ClampedArray(8 * 4);
    for (let i = 0; i < 8; i += 1) data.set(i % 4 === 0 ? [128, 128, 128, 255] : [0, 0, 255, 255], i * 4);
    const analysis = analyzePixels(data, 8, 1);
    expect(analysis.saturation).toBe(0);
    expect(analysis.brightness).toBeCloseTo(128 / 255, 12);
    expect(analysis.contrast).toBeCloseTo(0, 7);
    expect([analysis.shadowHue, analysis.highlightHue]).toEqual([205, 42]);
    expect(analysis.hsl.red).toEqual({ hue: 0, saturation: 0, luminance: 0 });
  });

  it("finds a dark, vignetted frame with a bright centre", () => {
    const size = 40;
    const data = new Uint8ClampedArray(size * size * 4);
    for (let y = 0; y < size; y += 1) {
      for (let x = 0; x < size; x += 1) {
        const centre = Math.hypot(x / (size - 1) - 0.5, y / (size - 1) - 0.52) < 0.25;
        data.set(centre ? [240, 220, 200, 255] : [10, 20, 40, 255], (y * size + x) * 4);
      }
    }
    const analysis = analyzePixels(data, size, size);
    expect(analysis.centerBrightness).toBeGreaterThan(analysis.edgeBrightness);
    expect(analysis.vignette).toBeGreaterThan(45);
    expect(analysis.shadowHue).toBeGreaterThan(200);
    expect(analysis.shadowHue).toBeLessThan(240);
    expect(describeReference(analysis)).toBe("Referencia lida: fundo profundo, contraste alto, paleta capturada.");
  });
});

describe("describeReference", () => {
  const base = analyzePixels(new Uint8ClampedArray(4).fill(128), 1, 1);
  it.each([
    [{ studioLight: 46, contrast: 0.2 }, "Referencia lida: luz de estudio, contraste medio, paleta capturada."],
    [
      { backgroundDepth: 55, vignette: 45, studioLight: 45, contrast: 0.16 },
      "Referencia lida: look equilibrado, contraste suave, paleta capturada.",
    ],
    [{ backgroundDepth: 56, contrast: 0.25 }, "Referencia lida: fundo profundo, contraste alto, paleta capturada."],
  ])("words %j", (changes, text) => {
    expect(describeReference({ ...base, ...changes })).toBe(text);
  });
});

describe("vectorHue", () => {
  it("falls back without a direction and wraps negative angles", () => {
    expect(vectorHue(0, 0, 205)).toBe(205);
    expect(vectorHue(0, -1, 205)).toBeCloseTo(270, 12);
  });
});
