// Color primitives of the preview and the reference analysis. Colors are
// doubles on a 0..1 scale; hues are degrees.
import { EPSILON } from "../settings/numbers";

/** An (r, g, b) or (h, s, l) triple, rewritten in place by the pixel stages. */
export type Triple = Float64Array;

/** ((x mod 360) + 360) mod 360, the remainder taking the dividend's sign. */
export function wrapHue(x: number): number {
  // Within one turn the remainders are exact subtractions; spelling them out
  // keeps the result bit for bit and spares the slow floating-point modulo.
  if (x > -360 && x < 360) {
    const t = x + 360;
    if (t < 360) return t;
    return t < 720 ? t - 360 : 0;
  }
  return ((x % 360) + 360) % 360;
}

export function hueDistance(a: number, b: number): number {
  return wrappedHueDistance(wrapHue(a), wrapHue(b));
}

/** hueDistance of two hues already passed through wrapHue. */
export function wrappedHueDistance(a: number, b: number): number {
  const e = Math.abs(a - b);
  return Math.min(e, 360 - e);
}

/**
 * clamp(x, 0, high) for a high above 0, to the bit for every double (-0 gives
 * +0, NaN stays NaN, as with Math.min and Math.max), in plain comparisons that
 * the engine compiles to much less than the builtins' general path.
 */
export function clampZeroTo(x: number, high: number): number {
  return x > 0 ? (x < high ? x : high) : x <= 0 ? 0 : x;
}

/** The Rec. 709 weights of red, green and blue. */
export const LUMA_R = 0.2126;
export const LUMA_G = 0.7152;
export const LUMA_B = 0.0722;

/** Rec. 709 luma, clamped to 0..1. */
export function luma709(r: number, g: number, b: number): number {
  return clampZeroTo(LUMA_R * r + LUMA_G * g + LUMA_B * b, 1);
}

export function smoothstep(a: number, b: number, x: number): number {
  // Outside finite bounds a < b the clamped quotient is 0 or 1 whatever its
  // rounding, so the division (the stage's dearest step) can be left out.
  if (a < b && b - a < Infinity) {
    if (x <= a) return 0;
    if (x >= b) return 1;
  }
  const t = clampZeroTo((x - a) / (b - a), 1);
  return t * t * (3 - 2 * t);
}

export function toByte(c: number): number {
  return Math.round(clampZeroTo(c, 1) * 255);
}

/** Writes (h, s, l) of the color into out. A grey has hue 0; l is not clamped. */
export function rgbToHslInto(out: Triple, r: number, g: number, b: number): Triple {
  return convertTriple(out, r, g, b, rgbToHslPlanes);
}

/** Puts (a, b, c) into out and converts it there: a triple is one color in planes of stride 1. */
function convertTriple(out: Triple, a: number, b: number, c: number, convert: typeof rgbToHslPlanes): Triple {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  convert(out, 1, 1);
  return out;
}

/**
 * rgbToHslInto in place for n colors whose channels lie in planes of stride
 * values: color x's red at planes[x], green at planes[x + stride], blue at
 * planes[x + 2 * stride].
 */
export function rgbToHslPlanes(planes: Float64Array, stride: number, n: number): void {
  for (let x = 0; x < n; x += 1) {
    const r = planes[x];
    const g = planes[x + stride];
    const b = planes[x + 2 * stride];
    const mx = Math.max(r, g, b);
    const mn = Math.min(r, g, b);
    const l = (mx + mn) / 2;
    const d = mx - mn;
    if (d <= EPSILON) {
      planes[x] = 0;
      planes[x + stride] = 0;
      planes[x + 2 * stride] = l;
      continue;
    }
    const s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    let hue: number;
    if (Math.abs(mx - r) <= EPSILON) {
      // (g - b) / d lies within -1..1 here, where the remainder by 6 is the value itself.
      const q = (g - b) / d;
      hue = 60 * (q > -6 && q < 6 ? q : q % 6);
    } else if (Math.abs(mx - g) <= EPSILON) hue = 60 * ((b - r) / d + 2);
    else hue = 60 * ((r - g) / d + 4);
    planes[x] = wrapHue(hue);
    planes[x + stride] = clampZeroTo(s, 1);
    planes[x + 2 * stride] = l;
  }
}

export function rgbToHsl(r: number, g: number, b: number): Triple {
  return rgbToHslInto(new Float64Array(3), r, g, b);
}

/** hp mod 2 for a sector position hp in 0..6, where the remainder is an exact subtraction. */
function remainder2(hp: number): number {
  if (hp >= 0 && hp < 2) return hp;
  if (hp >= 2 && hp < 4) return hp - 2;
  if (hp >= 4 && hp < 6) return hp - 4;
  return hp % 2;
}

/** Writes (r, g, b) of the HSL color into out, each channel clamped to 0..1. */
export function hslToRgbInto(out: Triple, h: number, s: number, l: number): Triple {
  return convertTriple(out, h, s, l, hslToRgbPlanes);
}

/** hslToRgbInto in place for n colors in planes of stride values, as rgbToHslPlanes. */
export function hslToRgbPlanes(planes: Float64Array, stride: number, n: number): void {
  for (let x = 0; x < n; x += 1) {
    const hp = wrapHue(planes[x]) / 60;
    sectorToRgbAt(planes, x, stride, hp, sectorFactor(hp), planes[x + stride], planes[x + 2 * stride]);
  }
}

/** 1 - |hp mod 2 - 1|: how far a sector position hp lies between two primaries. */
export function sectorFactor(hp: number): number {
  return 1 - Math.abs(remainder2(hp) - 1);
}

/** The second half of hslToRgbInto, for callers that fix the hue once (hp = hue / 60). */
export function sectorToRgbInto(out: Triple, hp: number, factor: number, s: number, l: number): Triple {
  sectorToRgbAt(out, 0, 1, hp, factor, s, l);
  return out;
}

function sectorToRgbAt(
  out: Float64Array,
  o: number,
  stride: number,
  hp: number,
  factor: number,
  s: number,
  l: number,
): void {
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * factor;
  let r = 0;
  let g = 0;
  let b = 0;
  if (hp < 1) {
    r = c;
    g = x;
  } else if (hp < 2) {
    r = x;
    g = c;
  } else if (hp < 3) {
    g = c;
    b = x;
  } else if (hp < 4) {
    g = x;
    b = c;
  } else if (hp < 5) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  const m = l - c / 2;
  out[o] = clampZeroTo(r + m, 1);
  out[o + stride] = clampZeroTo(g + m, 1);
  out[o + 2 * stride] = clampZeroTo(b + m, 1);
}

export function hslToRgb(h: number, s: number, l: number): Triple {
  return hslToRgbInto(new Float64Array(3), h, s, l);
}
