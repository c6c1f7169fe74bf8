// The preview's pixel stages, each run over a row of channels held in three
// Float64Arrays. Each is the arithmetic of the plain per-pixel stage operation
// for operation, so every output byte is the one the plain stages give (the
// tests compare the two on random images and settings); what depends on the
// settings alone is worked out once per render in RowLook from the PreviewLook
// of stages.ts. A stage per function keeps each loop small
// enough for the engine to compile with its helpers inlined and the channels
// unboxed.
import {
  clampZeroTo,
  hslToRgbPlanes,
  luma709,
  LUMA_B,
  LUMA_G,
  LUMA_R,
  rgbToHslPlanes,
  smoothstep,
  wrappedHueDistance,
  wrapHue,
} from "./color";
import { hasStudioEffects, RIM_FACTOR, RING, SUBJECT, TOP, VIGNETTE, type PreviewLook } from "./stages";

/**
 * A row of colors: the channels of pixel x at r[x], g[x], b[x]; y[x] is the
 * luma of the loaded color, which the tone stage weighs by. The four are
 * consecutive planes of stride values in planes, where the color primitives
 * write a pixel's three channels in place.
 */
export interface Row {
  r: Float64Array;
  g: Float64Array;
  b: Float64Array;
  y: Float64Array;
  planes: Float64Array;
  stride: number;
}

export function newRow(width: number): Row {
  const planes = new Float64Array(width * 4);
  const plane = (i: number) => planes.subarray(i * width, (i + 1) * width);
  return { r: plane(0), g: plane(1), b: plane(2), y: plane(3), planes, stride: width };
}

const IDENTITY = Float64Array.of(1, 0, 0, 0, 1, 0, 0, 0, 1);

export interface RowLook {
  brightness: number;
  /** Each byte value / 255, times the brightness. */
  bright: Float64Array;
  /** The luma terms of each brightened byte: red's at [byte], green's at [256 + byte], blue's at [512 + byte]. */
  lumaTerms: Float64Array;
  shadowsK: number;
  highlightsK: number;
  whitesK: number;
  blacksK: number;
  balance: boolean;
  balanceR: number;
  balanceG: number;
  balanceB: number;
  contrast: number;
  saturation: number;
  /** The hue-rotate and sepia matrices; the identity where the step is skipped. */
  hue: Float64Array;
  withHue: boolean;
  sepia: Float64Array;
  withSepia: boolean;
  /** Every band as (wrapped hue, hue shift, saturation shift, luminance shift). */
  bands: Float64Array;
  /**
   * Per whole degree of hue, NEAR_STRIDE entries: how many bands may weigh
   * anything there, then the offset of each in bands, in band order.
   */
  nearBands: Int32Array;
  hslShift: boolean;
  shadowLift: number;
  highlightLift: number;
  /** Per grading tone (shadows, midtones, highlights): amount, tint r, g, b. */
  tones: Float64Array;
  /** Whether the position effects change anything, and so need the studio masks. */
  studio: boolean;
  studioLight: number;
  backgroundDepth: number;
  subjectFocus: number;
  rimLight: number;
  vignette: number;
}

/**
 * What a RowLook is made from, in numbers alone: its tables as plain lists,
 * less those that follow from the rest. This is what a worker is sent, since
 * a typed array, in a message or new in a worker, cost each of Chromium's
 * workers milliseconds of every render.
 */
export type LookNumbers = Omit<RowLook, "bright" | "lumaTerms" | "nearBands" | "hue" | "sepia" | "bands" | "tones"> & {
  hue: number[];
  sepia: number[];
  bands: number[];
  tones: number[];
};

/** What the row stages take of a look: it depends on the settings alone, not on the image. */
export function buildRowLook(look: PreviewLook): RowLook {
  return rowLookFrom(lookNumbers(look), null);
}

export function lookNumbers(look: PreviewLook): LookNumbers {
  const { brightness, contrast, saturation } = look.params;
  const t = look.temperature;
  const n = look.tint;
  return {
    brightness,
    shadowsK: look.shadows * 0.42,
    highlightsK: look.highlights * 0.36,
    whitesK: look.whites * 0.34,
    blacksK: look.blacks * 0.42,
    // Written as the stage's test, so that NaN settings take the same path.
    balance: !(Math.abs(t) <= Number.EPSILON && Math.abs(n) <= Number.EPSILON),
    balanceR: 1 + 0.32 * t + 0.16 * n,
    balanceG: 1 - 0.06 * Math.abs(t) - 0.28 * n,
    balanceB: 1 - 0.36 * t + 0.16 * n,
    contrast,
    saturation,
    hue: Array.from(look.hueMatrix ?? IDENTITY),
    withHue: look.hueMatrix !== null,
    sepia: Array.from(look.sepiaMatrix ?? IDENTITY),
    withSepia: look.sepiaMatrix !== null,
    bands: look.bands.flatMap((band) => [band.wrappedHue, band.hueShift, band.saturationShift, band.luminanceShift]),
    hslShift: look.hslShift,
    shadowLift: 1 - look.gradingLift,
    highlightLift: 1 + look.gradingLift,
    tones: look.grading.flatMap((tone) => [tone.amount, tone.tint[0], tone.tint[1], tone.tint[2]]),
    studio: hasStudioEffects(look),
    studioLight: look.studioLight,
    backgroundDepth: look.backgroundDepth,
    subjectFocus: look.subjectFocus,
    rimLight: look.rimLight,
    vignette: look.vignette,
  };
}

/**
 * The RowLook of numbers, written into kept when given (a worker's, kept
 * between renders), where the tables that follow from the brightness or from
 * the bands' hues are worked out again only when those changed.
 */
export function rowLookFrom(numbers: LookNumbers, kept: RowLook | null): RowLook {
  const { hue, sepia, bands, tones, ...values } = numbers;
  const reuse = kept !== null && kept.bands.length === bands.length;
  const look: RowLook = reuse
    ? kept
    : {
        ...values,
        bright: new Float64Array(256),
        lumaTerms: new Float64Array(768),
        hue: new Float64Array(9),
        sepia: new Float64Array(9),
        bands: new Float64Array(bands.length),
        nearBands: new Int32Array(360 * NEAR_STRIDE),
        tones: new Float64Array(12),
      };
  const brightnessChanged = !reuse || !Object.is(look.brightness, values.brightness);
  const huesChanged = !reuse || bands.some((value, i) => i % 4 === 0 && !Object.is(value, look.bands[i]));
  Object.assign(look, values);
  look.hue.set(hue);
  look.sepia.set(sepia);
  look.bands.set(bands);
  look.tones.set(tones);
  if (brightnessChanged) fillBrightnessTables(look);
  if (huesChanged) fillNearBandLists(look.nearBands, look.bands);
  return look;
}

function fillBrightnessTables({ bright, lumaTerms, brightness }: RowLook): void {
  for (let i = 0; i < 256; i += 1) {
    bright[i] = (i / 255) * brightness;
    lumaTerms[i] = LUMA_R * bright[i];
    lumaTerms[256 + i] = LUMA_G * bright[i];
    lumaTerms[512 + i] = LUMA_B * bright[i];
  }
}

const NEAR_STRIDE = 9;

/**
 * For each whole degree k, the bands within 58 degrees of some hue in k..k+1,
 * with a degree to spare; a band visited beyond 58 degrees weighs 0 and is
 * passed over, as it is when all are visited.
 */
function fillNearBandLists(lists: Int32Array, bands: Float64Array): void {
  const count = bands.length / 4;
  if (count > NEAR_STRIDE - 1) throw new Error("more HSL bands than the near-band lists hold");
  lists.fill(0);
  for (let k = 0; k < 360; k += 1) {
    const first = k * NEAR_STRIDE;
    for (let i = 0; i < count; i += 1) {
      const centre = bands[i * 4];
      const inside = centre >= k && centre <= k + 1;
      const nearest = Math.min(wrappedHueDistance(k, centre), wrappedHueDistance((k + 1) % 360, centre));
      if (inside || nearest <= 59) lists[first + 1 + lists[first]++] = i * 4;
    }
  }
}

/**
 * Reads n pixels from byte offset start, brightened, with their luma: the
 * terms' sum in luma709's order, so the very same double.
 */
export function loadRow(row: Row, data: Uint8Array, start: number, n: number, k: RowLook): void {
  const { r, g, b, y } = row;
  const { bright, lumaTerms } = k;
  for (let x = 0, o = start; x < n; x += 1, o += 4) {
    const br = data[o];
    const bg = data[o + 1];
    const bb = data[o + 2];
    r[x] = bright[br];
    g[x] = bright[bg];
    b[x] = bright[bb];
    y[x] = clampZeroTo(lumaTerms[br] + lumaTerms[256 + bg] + lumaTerms[512 + bb], 1);
  }
}

export function toneRow(row: Row, n: number, k: RowLook): void {
  const { r, g, b, y } = row;
  const { shadowsK, highlightsK, whitesK, blacksK } = k;
  for (let x = 0; x < n; x += 1) {
    let cr = r[x];
    let cg = g[x];
    let cb = b[x];
    const l = y[x];
    const t =
      shadowsK * (1 - smoothstep(0.16, 0.56, l)) +
      highlightsK * smoothstep(0.42, 0.88, l) +
      whitesK * smoothstep(0.7, 0.98, l) -
      blacksK * (1 - smoothstep(0.03, 0.34, l));
    if (t >= 0) {
      cr = cr + (1 - cr) * t;
      cg = cg + (1 - cg) * t;
      cb = cb + (1 - cb) * t;
    } else {
      const f = Math.max(0.02, 1 + t);
      cr *= f;
      cg *= f;
      cb *= f;
    }
    r[x] = clampZeroTo(cr, 1);
    g[x] = clampZeroTo(cg, 1);
    b[x] = clampZeroTo(cb, 1);
  }
}

/** White balance, then contrast, saturation, hue rotation and sepia; the channels leave unclamped. */
export function colorRow(row: Row, n: number, k: RowLook): void {
  const { r, g, b } = row;
  const { balance, balanceR, balanceG, balanceB, contrast, saturation, withHue, withSepia } = k;
  const h = k.hue;
  const h0 = h[0],
    h1 = h[1],
    h2 = h[2],
    h3 = h[3],
    h4 = h[4],
    h5 = h[5],
    h6 = h[6],
    h7 = h[7],
    h8 = h[8];
  const s = k.sepia;
  const s0 = s[0],
    s1 = s[1],
    s2 = s[2],
    s3 = s[3],
    s4 = s[4],
    s5 = s[5],
    s6 = s[6],
    s7 = s[7],
    s8 = s[8];
  for (let x = 0; x < n; x += 1) {
    let cr = r[x];
    let cg = g[x];
    let cb = b[x];
    if (balance) {
      cr = clampZeroTo(cr * balanceR, 1);
      cg = clampZeroTo(cg * balanceG, 1);
      cb = clampZeroTo(cb * balanceB, 1);
    }
    cr = (cr - 0.5) * contrast + 0.5;
    cg = (cg - 0.5) * contrast + 0.5;
    cb = (cb - 0.5) * contrast + 0.5;
    const y = luma709(cr, cg, cb);
    cr = y + (cr - y) * saturation;
    cg = y + (cg - y) * saturation;
    cb = y + (cb - y) * saturation;
    if (withHue) {
      const pr = cr,
        pg = cg,
        pb = cb;
      cr = h0 * pr + h1 * pg + h2 * pb;
      cg = h3 * pr + h4 * pg + h5 * pb;
      cb = h6 * pr + h7 * pg + h8 * pb;
    }
    if (withSepia) {
      const pr = cr,
        pg = cg,
        pb = cb;
      cr = s0 * pr + s1 * pg + s2 * pb;
      cg = s3 * pr + s4 * pg + s5 * pb;
      cb = s6 * pr + s7 * pg + s8 * pb;
    }
    r[x] = cr;
    g[x] = cg;
    b[x] = cb;
  }
}

/**
 * To HSL, shifted by the weighted mean of the bands near the hue, and back;
 * channels outside 0..1 fold through the model, also when nothing shifts.
 * Each step is a loop of its own, small enough for its helpers to be inlined
 * (the conversions' loops are the color primitives themselves); between them
 * the row holds (h, s, l) in place of (r, g, b).
 */
export function hslRow(row: Row, n: number, k: RowLook): void {
  rgbToHslPlanes(row.planes, row.stride, n);
  if (k.hslShift) shiftHslRow(row, n, k.bands, k.nearBands);
  else foldHslRow(row, n);
  hslToRgbPlanes(row.planes, row.stride, n);
}

/** The hue, saturation and lightness of each pixel moved by the weighted mean of the bands near its hue. */
function shiftHslRow(row: Row, n: number, bands: Float64Array, nearBands: Int32Array): void {
  const { r: hues, g: saturations, b: lightnesses } = row;
  for (let x = 0; x < n; x += 1) {
    const h = hues[x];
    const hue = wrapHue(h);
    let total = 0;
    let dh = 0;
    let ds = 0;
    let dl = 0;
    // In band order; a hue that is not a number visits the bands of degree 0,
    // where its weights, and so the result, are NaN as well.
    const first = (hue | 0) * NEAR_STRIDE;
    for (let j = first + 1, last = first + nearBands[first]; j <= last; j += 1) {
      const i = nearBands[j];
      const e = Math.abs(hue - bands[i]);
      // Math.min(e, 360 - e): e is +0 or more, or NaN, where the comparison gives the same.
      const distance = e < 360 - e ? e : 360 - e;
      // distance / 58 rounds to 1 or more exactly from 58 on (the double below
      // 58 divides to 1 - 2^-53), so the weight is above 0 below 58 and NaN
      // goes on with a NaN weight, as a weight of 0 at 58 and beyond would
      // be passed over.
      if (distance >= 58) continue;
      const w = 1 - distance / 58;
      total += w;
      dh += bands[i + 1] * w;
      ds += bands[i + 2] * w;
      dl += bands[i + 3] * w;
    }
    if (!(total === 0)) {
      dh = dh / total;
      ds = ds / total;
      dl = dl / total;
    }
    hues[x] = wrapHue(h + dh);
    saturations[x] = clampZeroTo(saturations[x] + ds, 1);
    lightnesses[x] = clampZeroTo(lightnesses[x] + dl, 1);
  }
}

/** shiftHslRow with every shift 0, where each mean is +0 (or NaN with the hue). */
function foldHslRow(row: Row, n: number): void {
  const { r: hues, g: saturations, b: lightnesses } = row;
  for (let x = 0; x < n; x += 1) {
    const h = hues[x];
    const none = h - h;
    hues[x] = wrapHue(h + none);
    saturations[x] = clampZeroTo(saturations[x] + none, 1);
    lightnesses[x] = clampZeroTo(lightnesses[x] + none, 1);
  }
}

/** Mixes toward the three grading tints by weights from the luma before any tint. */
export function gradingRow(row: Row, n: number, k: RowLook): void {
  const { r, g, b } = row;
  const { shadowLift, highlightLift, tones } = k;
  const shadowAmount = tones[0],
    shadowR = tones[1],
    shadowG = tones[2],
    shadowB = tones[3];
  const midAmount = tones[4],
    midR = tones[5],
    midG = tones[6],
    midB = tones[7];
  const highAmount = tones[8],
    highR = tones[9],
    highG = tones[10],
    highB = tones[11];
  for (let x = 0; x < n; x += 1) {
    let cr = r[x];
    let cg = g[x];
    let cb = b[x];
    const y = luma709(cr, cg, cb);
    // Each tone's weight is 0 on the far side of its edge, whatever the
    // quotient's rounding, so the division is left out there.
    const shadow = y >= 0.58 ? 0 : clampZeroTo((0.58 - y) / 0.58, 1);
    const highlight = y <= 0.42 ? 0 : clampZeroTo((y - 0.42) / 0.58, 1);
    let a = clampZeroTo(shadowAmount * (shadow * shadowLift) * 0.36, 0.42);
    if (!(a <= 0)) {
      cr = cr * (1 - a) + shadowR * a;
      cg = cg * (1 - a) + shadowG * a;
      cb = cb * (1 - a) + shadowB * a;
    }
    a = clampZeroTo(midAmount * clampZeroTo(1 - Math.abs(y - 0.5) * 2, 1) * 0.36, 0.42);
    if (!(a <= 0)) {
      cr = cr * (1 - a) + midR * a;
      cg = cg * (1 - a) + midG * a;
      cb = cb * (1 - a) + midB * a;
    }
    a = clampZeroTo(highAmount * (highlight * highlightLift) * 0.36, 0.42);
    if (!(a <= 0)) {
      cr = cr * (1 - a) + highR * a;
      cg = cg * (1 - a) + highG * a;
      cb = cb * (1 - a) + highB * a;
    }
    r[x] = cr;
    g[x] = cg;
    b[x] = cb;
  }
}

/** The position effects for n pixels whose masks start at masks[start]. */
export function studioRow(row: Row, n: number, k: RowLook, masks: Float64Array, start: number): void {
  const { r, g, b } = row;
  const { studioLight: st, backgroundDepth: bg, subjectFocus: sf, rimLight: rim, vignette: vig } = k;
  for (let x = 0, o = start; x < n; x += 1, o += 4) {
    let cr = r[x];
    let cg = g[x];
    let cb = b[x];
    const subject = masks[o + SUBJECT];
    const top = masks[o + TOP];
    const y = luma709(cr, cg, cb);
    const dark = (1 - subject) * bg * 0.62 + masks[o + VIGNETTE] * vig * 0.54;
    cr *= 1 - dark;
    cg *= 1 - dark;
    cb *= 1 - dark;
    let a = subject * sf * 0.25;
    cr = cr + (1 - cr) * a;
    cg = cg + (1 - cg) * a;
    cb = cb + (1 - cb) * a;
    a = (subject * 0.78 + top * 0.55) * st * 0.34;
    cr = cr + (1 - cr) * a;
    cg = cg + (1 - cg) * a;
    cb = cb + (1 - cb) * a;
    const mix = (masks[o + RING] * 0.98 + top * 0.64) * rim * 0.38;
    // The rim color, hue 188: the fourth sector, (0, x, c) before the offset.
    const l = clampZeroTo(0.62 + y * 0.16, 1);
    const c = (1 - Math.abs(2 * l - 1)) * 0.54;
    const m = l - c / 2;
    r[x] = clampZeroTo(cr * (1 - mix) + clampZeroTo(0 + m, 1) * mix, 1);
    g[x] = clampZeroTo(cg * (1 - mix) + clampZeroTo(c * RIM_FACTOR + m, 1) * mix, 1);
    b[x] = clampZeroTo(cb * (1 - mix) + clampZeroTo(c + m, 1) * mix, 1);
  }
}

/**
 * Math.round(v) for v = clamp(c, 0, 1) x 255, as toByte takes it, without the
 * rounding call: from 0.5 up, v + 0.5 never rounds up to a whole number, so the
 * byte store's truncation rounds it; below 0.5 (where v + 0.5 can round to 1)
 * and for NaN the byte is 0.
 */
function roundedByte(v: number): number {
  return v >= 0.5 ? v + 0.5 : 0;
}

/** Writes n pixels as bytes from byte offset start; alpha stays. */
export function storeRow(row: Row, data: Uint8Array, start: number, n: number): void {
  const { r, g, b } = row;
  for (let x = 0, o = start; x < n; x += 1, o += 4) {
    data[o] = roundedByte(clampZeroTo(r[x], 1) * 255);
    data[o + 1] = roundedByte(clampZeroTo(g[x], 1) * 255);
    data[o + 2] = roundedByte(clampZeroTo(b[x], 1) * 255);
  }
}
