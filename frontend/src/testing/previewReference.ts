// The preview's stages written plainly, one color triple at a time, as the
// tests' reference for the row stages that the renderer runs.
import { clamp, EPSILON } from "../settings/numbers";
import {
  clampZeroTo,
  hslToRgbInto,
  hueDistance,
  luma709,
  rgbToHslInto,
  sectorToRgbInto,
  smoothstep,
  wrapHue,
  wrappedHueDistance,
  type Triple,
} from "../preview/color";
import {
  RIM_FACTOR,
  RIM_SECTOR,
  RING,
  SUBJECT,
  TOP,
  VIGNETTE,
  type GradingTone,
  type HslBandShift,
  type PreviewLook,
} from "../preview/stages";

export function applyMatrix(c: Triple, m: Float64Array): void {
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
  return c;
}

export function hslBandWeight(h: number, centre: number): number {
  return weightAtDistance(hueDistance(h, centre));
}

function weightAtDistance(d: number): number {
  return d > 58 ? 0 : 1 - d / 58;
}

/** Weighted mean (dh, ds, dl) of the bands near hue h, written into out. */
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
  return hslToRgbInto(
    c,
    wrapHue(hsl[0] + shift[0]),
    clampZeroTo(hsl[1] + shift[1], 1),
    clampZeroTo(hsl[2] + shift[2], 1),
  );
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
