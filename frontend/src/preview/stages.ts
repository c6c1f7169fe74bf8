// What the preview's pixel stages need besides the pixels: everything that
// depends only on the settings, worked out once per render in a PreviewLook,
// and the position masks of the studio effects.
import { HSL_COLOR_BANDS } from "../settings/controls";
import { clamp, EPSILON } from "../settings/numbers";
import type { AdjustmentKey, ManualEditSettings } from "../settings/settings";
import { activeValue } from "./activeValues";
import { hslToRgbInto, sectorFactor, smoothstep, wrapHue, type Triple } from "./color";
import { computeFilterParams, type FilterParams } from "./filterParams";

export interface HslBandShift {
  hue: number;
  /** wrapHue(hue), kept for the per-pixel distance. */
  wrappedHue: number;
  hueShift: number;
  luminanceShift: number;
  saturationShift: number;
}

export interface GradingTone {
  /** The tone's saturation / 100. */
  amount: number;
  tint: Triple;
}

export interface PreviewLook {
  params: FilterParams;
  shadows: number;
  highlights: number;
  whites: number;
  blacks: number;
  temperature: number;
  tint: number;
  /** 3 x 3 row-major color matrices, or null when the step changes nothing. */
  hueMatrix: Float64Array | null;
  sepiaMatrix: Float64Array | null;
  bands: HslBandShift[];
  hslShift: boolean;
  gradingLift: number;
  grading: [GradingTone, GradingTone, GradingTone];
  studioLight: number;
  backgroundDepth: number;
  subjectFocus: number;
  rimLight: number;
  vignette: number;
}

/**
 * Every band of the table, with the shifts of its active channels (0 where
 * off): a band's weight counts in the average whatever its values, so a band
 * alone is diluted by its neighbours as the export dilutes it.
 */
export function buildHslBandShifts(settings: ManualEditSettings): HslBandShift[] {
  return HSL_COLOR_BANDS.map((band) => {
    const values = settings.hsl[band.key];
    const flags = settings.enabled.hsl[band.key];
    return {
      hue: band.hue,
      wrappedHue: wrapHue(band.hue),
      hueShift: flags.hue === true ? values.hue * 0.55 : 0,
      luminanceShift: flags.luminance === true ? (values.luminance / 100) * 0.46 : 0,
      saturationShift: flags.saturation === true ? (values.saturation / 100) * 0.6 : 0,
    };
  });
}

/** Whether any band shifts anything; without one the HSL stage only folds the channels into 0..1. */
export function hasHslShift(bands: HslBandShift[]): boolean {
  return bands.some(
    (band) =>
      Math.max(Math.abs(band.hueShift), Math.abs(band.luminanceShift), Math.abs(band.saturationShift)) > EPSILON,
  );
}

/** The hue-rotate matrix of the CSS filter effects. */
function hueRotateMatrix(degrees: number): Float64Array | null {
  if (Math.abs(degrees) <= EPSILON) return null;
  const angle = (degrees * Math.PI) / 180;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return Float64Array.of(
    0.213 + cos * 0.787 - sin * 0.213,
    0.715 - cos * 0.715 - sin * 0.715,
    0.072 - cos * 0.072 + sin * 0.928,
    0.213 - cos * 0.213 + sin * 0.143,
    0.715 + cos * 0.285 + sin * 0.14,
    0.072 - cos * 0.072 - sin * 0.283,
    0.213 - cos * 0.213 - sin * 0.787,
    0.715 - cos * 0.715 + sin * 0.715,
    0.072 + cos * 0.928 + sin * 0.072,
  );
}

/** The sepia matrix of the CSS filter effects. */
function sepiaMatrix(amount: number): Float64Array | null {
  if (amount <= 0) return null;
  const k = 1 - clamp(amount, 0, 1);
  return Float64Array.of(
    0.393 + 0.607 * k,
    0.769 - 0.769 * k,
    0.189 - 0.189 * k,
    0.349 - 0.349 * k,
    0.686 + 0.314 * k,
    0.168 - 0.168 * k,
    0.272 - 0.272 * k,
    0.534 - 0.534 * k,
    0.131 + 0.869 * k,
  );
}

function gradingTone(settings: ManualEditSettings, hue: AdjustmentKey, saturation: AdjustmentKey): GradingTone {
  return {
    amount: activeValue(settings, saturation) / 100,
    tint: hslToRgbInto(new Float64Array(3), activeValue(settings, hue), 0.85, 0.5),
  };
}

export function buildPreviewLook(settings: ManualEditSettings): PreviewLook {
  const v = (name: AdjustmentKey) => activeValue(settings, name);
  const params = computeFilterParams(settings);
  const bands = buildHslBandShifts(settings);
  return {
    params,
    shadows: v("shadows") / 100,
    highlights: v("highlights") / 100,
    whites: v("whites") / 100,
    blacks: v("blacks") / 100,
    temperature: v("temperature") / 100,
    tint: v("tint") / 100,
    hueMatrix: hueRotateMatrix(params.hueDegrees),
    sepiaMatrix: sepiaMatrix(params.sepia),
    bands,
    hslShift: hasHslShift(bands),
    gradingLift: Math.max(0, v("colorBalance") / 100) * 0.45,
    grading: [
      gradingTone(settings, "shadowsHue", "shadowsSaturation"),
      gradingTone(settings, "midtonesHue", "midtonesSaturation"),
      gradingTone(settings, "highlightsHue", "highlightsSaturation"),
    ],
    studioLight: v("studioLight") / 100,
    backgroundDepth: v("backgroundDepth") / 100,
    subjectFocus: v("subjectFocus") / 100,
    rimLight: v("rimLight") / 100,
    vignette: v("vignette") / 100,
  };
}

/** The four position masks of a pixel, in this order in StudioMasks. */
export const SUBJECT = 0;
export const VIGNETTE = 1;
export const RING = 2;
export const TOP = 3;

/** Writes the masks of pixel (x, y) into out at offset. */
export function studioMasksAt(
  out: Float64Array,
  offset: number,
  x: number,
  y: number,
  width: number,
  height: number,
): void {
  const u = width > 1 ? x / (width - 1) : 0.5;
  const w = height > 1 ? y / (height - 1) : 0.5;
  const du = (u - 0.5) * 1.16;
  const dw = (w - 0.54) * 0.92;
  const rC = Math.sqrt(du * du + dw * dw);
  out[offset + SUBJECT] = clamp(1 - smoothstep(0.12, 0.58, rC), 0, 1);
  out[offset + VIGNETTE] = smoothstep(0.34, 0.76, Math.sqrt((u - 0.5) * (u - 0.5) + (w - 0.5) * (w - 0.5)));
  out[offset + RING] = smoothstep(0.24, 0.5, rC) * (1 - smoothstep(0.5, 0.72, rC));
  out[offset + TOP] = (1 - smoothstep(0.1, 0.58, Math.abs(u - 0.5))) * (1 - smoothstep(0.04, 0.38, w));
}

let cachedMasks = { width: 0, height: 0, firstRow: 0, rows: 0, masks: new Float64Array(0) };

/**
 * Four masks per pixel in row order, for the rows from firstRow of an image of
 * width x height. They depend on the size alone, so the last rows' masks are
 * kept for the next render of the same copy.
 */
export function studioMasks(width: number, height: number, firstRow = 0, rows = height): Float64Array {
  const cached = cachedMasks;
  if (cached.width !== width || cached.height !== height || cached.firstRow !== firstRow || cached.rows !== rows) {
    const masks = new Float64Array(width * rows * 4);
    for (let y = firstRow, offset = 0; y < firstRow + rows; y += 1) {
      for (let x = 0; x < width; x += 1, offset += 4) studioMasksAt(masks, offset, x, y, width, height);
    }
    cachedMasks = { width, height, firstRow, rows, masks };
  }
  return cachedMasks.masks;
}

export function hasStudioEffects(look: PreviewLook): boolean {
  return Math.max(look.studioLight, look.backgroundDepth, look.subjectFocus, look.rimLight, look.vignette) > EPSILON;
}

export const RIM_SECTOR = wrapHue(188) / 60;
export const RIM_FACTOR = sectorFactor(RIM_SECTOR);
