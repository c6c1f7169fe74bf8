// The per-pixel stages of the preview. Everything that depends only on the
// settings is worked out once per render in a PreviewLook; each stage then
// rewrites one colour triple in place.
import { HSL_COLOR_BANDS } from "../settings/controls";
import { clamp, EPSILON } from "../settings/numbers";
import type { AdjustmentKey, ManualEditSettings } from "../settings/settings";
import { activeValue } from "./activeValues";
import {
  clampZeroTo,
  hslToRgbInto,
  hueDistance,
  wrappedHueDistance,
  luma709,
  rgbToHslInto,
  sectorFactor,
  sectorToRgbInto,
  smoothstep,
  wrapHue,
  type Triple,
} from "./colour";
import { computeFilterParams, type FilterParams } from "./filterParams";

export interface HslBandShift {
  hue: number;
  /** wrapHue(hue), kept for the per-pixel distance. */
  wrappedHue: number;
  hueShift: number;
  luminanceShift: number;
  saturationShift: number;
}

interface GradingTone {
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
  /** 3 x 3 row-major colour matrices, or null when the step changes nothing. */
  hueMatrix: Float64Array | null;
  sepiaMatrix: Float64Array | null;
  bands: HslBandShift[];
  gradingLift: number;
  grading: [GradingTone, GradingTone, GradingTone];
  studioLight: number;
  backgroundDepth: number;
  subjectFocus: number;
  rimLight: number;
  vignette: number;
}

export function buildHslBandShifts(settings: ManualEditSettings): HslBandShift[] {
  const shifts: HslBandShift[] = [];
  for (const band of HSL_COLOR_BANDS) {
    const values = settings.hsl[band.key];
    const flags = settings.enabled.hsl[band.key];
    const shift: HslBandShift = {
      hue: band.hue,
      wrappedHue: wrapHue(band.hue),
      hueShift: flags.hue === true ? values.hue * 0.55 : 0,
      luminanceShift: flags.luminance === true ? (values.luminance / 100) * 0.46 : 0,
      saturationShift: flags.saturation === true ? (values.saturation / 100) * 0.6 : 0,
    };
    if (Math.max(Math.abs(shift.hueShift), Math.abs(shift.luminanceShift), Math.abs(shift.saturationShift)) > EPSILON) {
      shifts.push(shift);
    }
  }
  return shifts;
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
    bands: buildHslBandShifts(settings),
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

function applyMatrix(c: Triple, m: Float64Array): void {
  const r = c[0];
  const g = c[1];
  const b = c[2];
  c[0] = m[0] * r + m[1] * g + m[2] * b;
  c[1] = m[3] * r + m[4] * g + m[5] * b;
  c[2] = m[6] * r + m[7] * g + m[8] * b;
}

function clampChannels(c: Triple): void {
  c[0] = clamp(c[0], 0, 1);
  c[1] = clamp(c[1], 0, 1);
  c[2] = clamp(c[2], 0, 1);
}

/** c + (1 - c) x a on every channel. */
function liftToward1(c: Triple, a: number): void {
  c[0] = c[0] + (1 - c[0]) * a;
  c[1] = c[1] + (1 - c[1]) * a;
  c[2] = c[2] + (1 - c[2]) * a;
}

/** c x (1 - a) + target x a on every channel. */
function mixToward(c: Triple, target: Triple, a: number): void {
  c[0] = c[0] * (1 - a) + target[0] * a;
  c[1] = c[1] * (1 - a) + target[1] * a;
  c[2] = c[2] * (1 - a) + target[2] * a;
}

export function applyToneRegions(c: Triple, look: PreviewLook): Triple {
  const l = luma709(c[0], c[1], c[2]);
  const mS = 1 - smoothstep(0.16, 0.56, l);
  const mH = smoothstep(0.42, 0.88, l);
  const mW = smoothstep(0.7, 0.98, l);
  const mK = 1 - smoothstep(0.03, 0.34, l);
  const t = look.shadows * 0.42 * mS + look.highlights * 0.36 * mH + look.whites * 0.34 * mW - look.blacks * 0.42 * mK;
  if (t >= 0) {
    liftToward1(c, t);
  } else {
    const k = Math.max(0.02, 1 + t);
    c[0] *= k;
    c[1] *= k;
    c[2] *= k;
  }
  clampChannels(c);
  return c;
}

export function applyWhiteBalance(c: Triple, look: PreviewLook): Triple {
  const t = look.temperature;
  const n = look.tint;
  if (Math.abs(t) <= EPSILON && Math.abs(n) <= EPSILON) return c;
  c[0] = clamp(c[0] * (1 + 0.32 * t + 0.16 * n), 0, 1);
  c[1] = clamp(c[1] * (1 - 0.06 * Math.abs(t) - 0.28 * n), 0, 1);
  c[2] = clamp(c[2] * (1 - 0.36 * t + 0.16 * n), 0, 1);
  return c;
}

export function applyBaseAdjustments(c: Triple, look: PreviewLook): Triple {
  const { brightness, contrast, saturation } = look.params;
  c[0] *= brightness;
  c[1] *= brightness;
  c[2] *= brightness;
  applyToneRegions(c, look);
  applyWhiteBalance(c, look);
  c[0] = (c[0] - 0.5) * contrast + 0.5;
  c[1] = (c[1] - 0.5) * contrast + 0.5;
  c[2] = (c[2] - 0.5) * contrast + 0.5;
  const y = luma709(c[0], c[1], c[2]);
  c[0] = y + (c[0] - y) * saturation;
  c[1] = y + (c[1] - y) * saturation;
  c[2] = y + (c[2] - y) * saturation;
  if (look.hueMatrix) applyMatrix(c, look.hueMatrix);
  if (look.sepiaMatrix) applyMatrix(c, look.sepiaMatrix);
  clampChannels(c);
  return c;
}

export function hslBandWeight(h: number, centre: number): number {
  return weightAtDistance(hueDistance(h, centre));
}

function weightAtDistance(d: number): number {
  return d > 58 ? 0 : 1 - d / 58;
}

/** Weighted mean (dh, ds, dl) of the active bands near hue h, written into out. */
export function averageBandShift(out: Triple, bands: HslBandShift[], h: number): Triple {
  let total = 0;
  let dh = 0;
  let ds = 0;
  let dl = 0;
  const hue = wrapHue(h);
  for (let i = 0; i < bands.length; i += 1) {
    const band = bands[i];
    const w = weightAtDistance(wrappedHueDistance(hue, band.wrappedHue));
    if (w <= 0) continue;
    total += w;
    dh += band.hueShift * w;
    ds += band.saturationShift * w;
    dl += band.luminanceShift * w;
  }
  if (total === 0) {
    out[0] = 0;
    out[1] = 0;
    out[2] = 0;
  } else {
    out[0] = dh / total;
    out[1] = ds / total;
    out[2] = dl / total;
  }
  return out;
}

const hslScratch = new Float64Array(3);
const shiftScratch = new Float64Array(3);

export function applyHslBands(c: Triple, bands: HslBandShift[]): Triple {
  const hsl = rgbToHslInto(hslScratch, c[0], c[1], c[2]);
  const shift = averageBandShift(shiftScratch, bands, hsl[0]);
  return hslToRgbInto(c, wrapHue(hsl[0] + shift[0]), clampZeroTo(hsl[1] + shift[1], 1), clampZeroTo(hsl[2] + shift[2], 1));
}

function mixTowardHue(c: Triple, tone: GradingTone, weight: number): void {
  const a = clamp(tone.amount * weight * 0.36, 0, 0.42);
  if (a <= 0) return;
  mixToward(c, tone.tint, a);
}

export function applyColorGrading(c: Triple, look: PreviewLook): Triple {
  const y = luma709(c[0], c[1], c[2]);
  const lift = look.gradingLift;
  const wS = clamp((0.58 - y) / 0.58, 0, 1) * (1 - lift);
  const wH = clamp((y - 0.42) / 0.58, 0, 1) * (1 + lift);
  const wM = clamp(1 - Math.abs(y - 0.5) * 2, 0, 1);
  mixTowardHue(c, look.grading[0], wS);
  mixTowardHue(c, look.grading[1], wM);
  mixTowardHue(c, look.grading[2], wH);
  return c;
}

/** The four position masks of a pixel, in this order in StudioMasks. */
export const SUBJECT = 0;
export const VIGNETTE = 1;
export const RING = 2;
export const TOP = 3;

/** Writes the masks of pixel (x, y) into out at offset. */
export function studioMasksAt(out: Float64Array, offset: number, x: number, y: number, width: number, height: number): void {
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

let cachedMasks = { width: 0, height: 0, masks: new Float64Array(0) };

/**
 * Four masks per pixel in row order. They depend on the size alone, so the
 * last size's masks are kept for the next render of the same copy.
 */
export function studioMasks(width: number, height: number): Float64Array {
  if (cachedMasks.width !== width || cachedMasks.height !== height) {
    const masks = new Float64Array(width * height * 4);
    for (let y = 0, offset = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1, offset += 4) studioMasksAt(masks, offset, x, y, width, height);
    }
    cachedMasks = { width, height, masks };
  }
  return cachedMasks.masks;
}

export function hasStudioEffects(look: PreviewLook): boolean {
  return Math.max(look.studioLight, look.backgroundDepth, look.subjectFocus, look.rimLight, look.vignette) > EPSILON;
}

const RIM_SECTOR = wrapHue(188) / 60;
export const RIM_FACTOR = sectorFactor(RIM_SECTOR);
const rimScratch = new Float64Array(3);

/** The position effects for a pixel whose masks stand in masks at offset. */
export function applyStudioEffects(c: Triple, look: PreviewLook, masks: Float64Array, offset: number): Triple {
  const { studioLight: st, backgroundDepth: bg, subjectFocus: sf, rimLight: rim, vignette: vig } = look;
  const subject = masks[offset + SUBJECT];
  const top = masks[offset + TOP];
  const luma = luma709(c[0], c[1], c[2]);

  const k = (1 - subject) * bg * 0.62 + masks[offset + VIGNETTE] * vig * 0.54;
  c[0] *= 1 - k;
  c[1] *= 1 - k;
  c[2] *= 1 - k;
  liftToward1(c, subject * sf * 0.25);
  liftToward1(c, (subject * 0.78 + top * 0.55) * st * 0.34);
  const m = (masks[offset + RING] * 0.98 + top * 0.64) * rim * 0.38;
  mixToward(c, sectorToRgbInto(rimScratch, RIM_SECTOR, RIM_FACTOR, 0.54, clamp(0.62 + luma * 0.16, 0, 1)), m);
  clampChannels(c);
  return c;
}
