// Rewrites a canvas's RGBA pixels with the whole look; alpha stays as drawn.
//
// This is the stages of stages.ts fused into one loop, operation for operation,
// so that a pixel's channels stay in local doubles: the per-stage functions
// write through a shared triple and return their results boxed when the engine
// does not inline them, which cost several times the arithmetic. Every value
// that depends on the settings alone is worked out once, before the loop, with
// the same operations in the same order, so each output byte is the one the
// stages give (the tests compare the two on random images and settings).
import type { ManualEditSettings } from "../settings/settings";
import { buildPreviewLook, hasStudioEffects, RIM_FACTOR, RING, studioMasks, SUBJECT, TOP, VIGNETTE } from "./stages";
import { clampZeroTo, sectorFactor, wrapHue } from "./colour";

export interface PixelBuffer {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

/** The byte values on the 0..1 scale: i / 255 for each of the 256 bytes. */
const UNIT = Float64Array.from({ length: 256 }, (_, i) => i / 255);

export function renderPreviewPixels(image: PixelBuffer, settings: ManualEditSettings): void {
  const look = buildPreviewLook(settings);
  const { width, height, data } = image;
  const { brightness, contrast, saturation } = look.params;

  // Brightness applied to each byte value: the stage's first multiplication.
  const bright = new Float64Array(256);
  for (let i = 0; i < 256; i += 1) bright[i] = UNIT[i] * brightness;

  const shadowsK = look.shadows * 0.42;
  const highlightsK = look.highlights * 0.36;
  const whitesK = look.whites * 0.34;
  const blacksK = look.blacks * 0.42;

  const balance = !(Math.abs(look.temperature) <= Number.EPSILON && Math.abs(look.tint) <= Number.EPSILON);
  const balanceR = 1 + 0.32 * look.temperature + 0.16 * look.tint;
  const balanceG = 1 - 0.06 * Math.abs(look.temperature) - 0.28 * look.tint;
  const balanceB = 1 - 0.36 * look.temperature + 0.16 * look.tint;

  const hue = look.hueMatrix ?? new Float64Array(9);
  const withHue = look.hueMatrix !== null;
  const h0 = hue[0], h1 = hue[1], h2 = hue[2], h3 = hue[3], h4 = hue[4], h5 = hue[5], h6 = hue[6], h7 = hue[7], h8 = hue[8];
  const sepia = look.sepiaMatrix ?? new Float64Array(9);
  const withSepia = look.sepiaMatrix !== null;
  const s0 = sepia[0], s1 = sepia[1], s2 = sepia[2], s3 = sepia[3], s4 = sepia[4], s5 = sepia[5], s6 = sepia[6], s7 = sepia[7], s8 = sepia[8];

  // The active bands as (wrapped hue, hue shift, saturation shift, luminance shift).
  const bandCount = look.bands.length;
  const bands = new Float64Array(bandCount * 4);
  look.bands.forEach((band, i) => bands.set([band.wrappedHue, band.hueShift, band.saturationShift, band.luminanceShift], i * 4));

  const shadowLift = 1 - look.gradingLift;
  const highlightLift = 1 + look.gradingLift;
  // A tone of amount <= 0 mixes by a clamped 0, which changes nothing. The
  // tests are written as in the stages (!(a <= 0)) so that they agree on NaN too.
  const [shadowTone, midTone, highTone] = look.grading;
  const withShadowTone = !(shadowTone.amount <= 0);
  const withMidTone = !(midTone.amount <= 0);
  const withHighTone = !(highTone.amount <= 0);
  const shadowAmount = shadowTone.amount, shadowR = shadowTone.tint[0], shadowG = shadowTone.tint[1], shadowB = shadowTone.tint[2];
  const midAmount = midTone.amount, midR = midTone.tint[0], midG = midTone.tint[1], midB = midTone.tint[2];
  const highAmount = highTone.amount, highR = highTone.tint[0], highG = highTone.tint[1], highB = highTone.tint[2];

  const masks = hasStudioEffects(look) ? studioMasks(width, height) : null;
  const { studioLight: st, backgroundDepth: bg, subjectFocus: sf, rimLight: rim, vignette: vig } = look;

  const end = width * height * 4;
  for (let offset = 0; offset < end; offset += 4) {
    let r = bright[data[offset]];
    let g = bright[data[offset + 1]];
    let b = bright[data[offset + 2]];

    // Tone regions.
    let y = clampZeroTo(0.2126 * r + 0.7152 * g + 0.0722 * b, 1);
    let q = clampZeroTo((y - 0.16) / (0.56 - 0.16), 1);
    const mS = 1 - q * q * (3 - 2 * q);
    q = clampZeroTo((y - 0.42) / (0.88 - 0.42), 1);
    const mH = q * q * (3 - 2 * q);
    q = clampZeroTo((y - 0.7) / (0.98 - 0.7), 1);
    const mW = q * q * (3 - 2 * q);
    q = clampZeroTo((y - 0.03) / (0.34 - 0.03), 1);
    const mK = 1 - q * q * (3 - 2 * q);
    const t = shadowsK * mS + highlightsK * mH + whitesK * mW - blacksK * mK;
    if (t >= 0) {
      r = r + (1 - r) * t;
      g = g + (1 - g) * t;
      b = b + (1 - b) * t;
    } else {
      const k = Math.max(0.02, 1 + t);
      r *= k;
      g *= k;
      b *= k;
    }
    r = clampZeroTo(r, 1);
    g = clampZeroTo(g, 1);
    b = clampZeroTo(b, 1);

    if (balance) {
      r = clampZeroTo(r * balanceR, 1);
      g = clampZeroTo(g * balanceG, 1);
      b = clampZeroTo(b * balanceB, 1);
    }

    r = (r - 0.5) * contrast + 0.5;
    g = (g - 0.5) * contrast + 0.5;
    b = (b - 0.5) * contrast + 0.5;
    y = clampZeroTo(0.2126 * r + 0.7152 * g + 0.0722 * b, 1);
    r = y + (r - y) * saturation;
    g = y + (g - y) * saturation;
    b = y + (b - y) * saturation;
    if (withHue) {
      const r0 = r, g0 = g, b0 = b;
      r = h0 * r0 + h1 * g0 + h2 * b0;
      g = h3 * r0 + h4 * g0 + h5 * b0;
      b = h6 * r0 + h7 * g0 + h8 * b0;
    }
    if (withSepia) {
      const r0 = r, g0 = g, b0 = b;
      r = s0 * r0 + s1 * g0 + s2 * b0;
      g = s3 * r0 + s4 * g0 + s5 * b0;
      b = s6 * r0 + s7 * g0 + s8 * b0;
    }
    r = clampZeroTo(r, 1);
    g = clampZeroTo(g, 1);
    b = clampZeroTo(b, 1);

    if (bandCount > 0) {
      // RGB to HSL.
      const mx = Math.max(r, g, b);
      const mn = Math.min(r, g, b);
      let l = (mx + mn) / 2;
      const d = mx - mn;
      let h = 0;
      let s = 0;
      if (!(d <= Number.EPSILON)) {
        const sat = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        let turn: number;
        if (Math.abs(mx - r) <= Number.EPSILON) {
          const e = (g - b) / d;
          turn = 60 * (e > -6 && e < 6 ? e : e % 6);
        } else if (Math.abs(mx - g) <= Number.EPSILON) turn = 60 * ((b - r) / d + 2);
        else turn = 60 * ((r - g) / d + 4);
        h = wrapHue(turn);
        s = clampZeroTo(sat, 1);
      }

      // The weighted mean shift of the bands near the hue.
      const wrapped = wrapHue(h);
      let total = 0;
      let dh = 0;
      let ds = 0;
      let dl = 0;
      for (let i = 0; i < bandCount * 4; i += 4) {
        const e = Math.abs(wrapped - bands[i]);
        const distance = Math.min(e, 360 - e);
        const w = distance > 58 ? 0 : 1 - distance / 58;
        if (w <= 0) continue;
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
      h = wrapHue(h + dh);
      s = clampZeroTo(s + ds, 1);
      l = clampZeroTo(l + dl, 1);

      // HSL to RGB.
      const hp = wrapHue(h) / 60;
      const c = (1 - Math.abs(2 * l - 1)) * s;
      const x = c * sectorFactor(hp);
      const m = l - c / 2;
      if (hp < 1) {
        r = c; g = x; b = 0;
      } else if (hp < 2) {
        r = x; g = c; b = 0;
      } else if (hp < 3) {
        r = 0; g = c; b = x;
      } else if (hp < 4) {
        r = 0; g = x; b = c;
      } else if (hp < 5) {
        r = x; g = 0; b = c;
      } else {
        r = c; g = 0; b = x;
      }
      r = clampZeroTo(r + m, 1);
      g = clampZeroTo(g + m, 1);
      b = clampZeroTo(b + m, 1);
    }

    // Colour grading, the weights taken from the luma before any tint.
    y = clampZeroTo(0.2126 * r + 0.7152 * g + 0.0722 * b, 1);
    if (withShadowTone) {
      const a = clampZeroTo(shadowAmount * (clampZeroTo((0.58 - y) / 0.58, 1) * shadowLift) * 0.36, 0.42);
      if (!(a <= 0)) {
        r = r * (1 - a) + shadowR * a;
        g = g * (1 - a) + shadowG * a;
        b = b * (1 - a) + shadowB * a;
      }
    }
    if (withMidTone) {
      const a = clampZeroTo(midAmount * clampZeroTo(1 - Math.abs(y - 0.5) * 2, 1) * 0.36, 0.42);
      if (!(a <= 0)) {
        r = r * (1 - a) + midR * a;
        g = g * (1 - a) + midG * a;
        b = b * (1 - a) + midB * a;
      }
    }
    if (withHighTone) {
      const a = clampZeroTo(highAmount * (clampZeroTo((y - 0.42) / 0.58, 1) * highlightLift) * 0.36, 0.42);
      if (!(a <= 0)) {
        r = r * (1 - a) + highR * a;
        g = g * (1 - a) + highG * a;
        b = b * (1 - a) + highB * a;
      }
    }

    if (masks) {
      const subject = masks[offset + SUBJECT];
      const top = masks[offset + TOP];
      const luma = clampZeroTo(0.2126 * r + 0.7152 * g + 0.0722 * b, 1);
      const k = (1 - subject) * bg * 0.62 + masks[offset + VIGNETTE] * vig * 0.54;
      r *= 1 - k;
      g *= 1 - k;
      b *= 1 - k;
      let a = subject * sf * 0.25;
      r = r + (1 - r) * a;
      g = g + (1 - g) * a;
      b = b + (1 - b) * a;
      a = (subject * 0.78 + top * 0.55) * st * 0.34;
      r = r + (1 - r) * a;
      g = g + (1 - g) * a;
      b = b + (1 - b) * a;
      const mix = (masks[offset + RING] * 0.98 + top * 0.64) * rim * 0.38;
      // The rim colour: hue 188 lies in the fourth sector, (0, x, c) before the offset.
      const l = clampZeroTo(0.62 + luma * 0.16, 1);
      const c = (1 - Math.abs(2 * l - 1)) * 0.54;
      const x = c * RIM_FACTOR;
      const m = l - c / 2;
      r = r * (1 - mix) + clampZeroTo(0 + m, 1) * mix;
      g = g * (1 - mix) + clampZeroTo(x + m, 1) * mix;
      b = b * (1 - mix) + clampZeroTo(c + m, 1) * mix;
      r = clampZeroTo(r, 1);
      g = clampZeroTo(g, 1);
      b = clampZeroTo(b, 1);
    }

    data[offset] = Math.round(clampZeroTo(r, 1) * 255);
    data[offset + 1] = Math.round(clampZeroTo(g, 1) * 255);
    data[offset + 2] = Math.round(clampZeroTo(b, 1) * 255);
  }
}
