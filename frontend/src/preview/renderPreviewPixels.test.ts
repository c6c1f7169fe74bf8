import { describe, expect, it } from "vitest";
import {
  ADJUSTMENT_KEYS,
  HSL_CHANNEL_KEYS,
  HSL_COLOR_KEYS,
  normalizeSettings,
  type ManualEditSettings,
} from "../settings/settings";
import { clampZeroTo, smoothstep, toByte } from "./color";
import { lookMasks, renderPreviewPixels, renderPreviewRows, renderRow, type PixelBuffer } from "./renderPreviewPixels";
import { bandRows } from "./previewRenderer";
import { everyStage, syntheticPhoto } from "../testing/previewFixture";
import { buildRowLook, newRow, storeRow } from "./rowStages";
import {
  applyBaseAdjustments,
  applyColorGrading,
  applyHslBands,
  applyStudioEffects,
} from "../testing/previewReference";
import { buildPreviewLook, hasStudioEffects, studioMasks } from "./stages";

/**
 * The pipeline written plainly, one stage after another on a triple. Gives
 * each pixel's color before it becomes bytes, three doubles per pixel.
 */
function referenceColors({ width, height, data }: PixelBuffer, settings: ManualEditSettings): Float64Array {
  const look = buildPreviewLook(settings);
  const masks = hasStudioEffects(look) ? studioMasks(width, height) : null;
  const colors = new Float64Array(width * height * 3);
  const c = new Float64Array(3);
  for (let offset = 0, i = 0; offset < width * height * 4; offset += 4, i += 3) {
    c[0] = data[offset] / 255;
    c[1] = data[offset + 1] / 255;
    c[2] = data[offset + 2] / 255;
    applyBaseAdjustments(c, look);
    applyHslBands(c, look.bands);
    applyColorGrading(c, look);
    if (masks) applyStudioEffects(c, look, masks, offset);
    colors.set(c, i);
  }
  return colors;
}

/** The same colors from the row stages. */
function rowColors({ width, height, data }: PixelBuffer, settings: ManualEditSettings): Float64Array {
  const look = buildRowLook(buildPreviewLook(settings));
  const masks = lookMasks(look, width, height);
  const row = newRow(width);
  const colors = new Float64Array(width * height * 3);
  for (let y = 0; y < height; y += 1) {
    renderRow(row, new Uint8Array(data.buffer), y * width * 4, width, look, masks);
    for (let x = 0; x < width; x += 1) colors.set([row.r[x], row.g[x], row.b[x]], (y * width + x) * 3);
  }
  return colors;
}

/** A loop rather than toEqual, which takes seconds over a photo's bytes. */
function expectSameBytes(actual: Uint8ClampedArray, expected: Uint8ClampedArray, label: string): void {
  expect(actual.length, label).toBe(expected.length);
  for (let i = 0; i < expected.length; i += 1) {
    if (actual[i] !== expected[i]) expect.fail(`${label}: byte ${i} is ${actual[i]}, not ${expected[i]}`);
  }
}

/** Compares color by color, bit for bit (NaN equal to NaN, -0 apart from 0), and the bytes written. */
function expectSameRender(image: PixelBuffer, settings: ManualEditSettings, label: string): void {
  const expected = referenceColors(image, settings);
  const actual = rowColors(image, settings);
  for (let i = 0; i < expected.length; i += 1) {
    if (!Object.is(actual[i], expected[i])) {
      expect.fail(`${label}: color ${i} is ${actual[i]}, not ${expected[i]}; ${JSON.stringify(settings)}`);
    }
  }
  const bytes = image.data.slice();
  for (let i = 0; i < expected.length; i += 1) bytes[Math.floor(i / 3) * 4 + (i % 3)] = toByte(expected[i]);
  const data = image.data.slice();
  renderPreviewPixels({ ...image, data }, settings);
  expectSameBytes(data, bytes, label);
  // Band by band with each band's masks, as the workers render; 28 is the split of seven workers.
  const { width, height } = image;
  const look = buildRowLook(buildPreviewLook(settings));
  for (const count of [2, 3, 7, 28]) {
    const strips = image.data.slice();
    for (const [firstRow, rows] of bandRows(height, count)) {
      const strip = strips.subarray(firstRow * width * 4, (firstRow + rows) * width * 4);
      renderPreviewRows(strip, width, look, lookMasks(look, width, height, firstRow, rows), newRow(width));
    }
    expectSameBytes(strips, bytes, `${label}, ${count} strips`);
  }
}

/** A small seeded generator, so that a failure can be replayed. */
function generator(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  return {
    next,
    int: (n: number) => Math.floor(next() * n),
    pick: <T>(items: readonly T[]) => items[Math.floor(next() * items.length)],
  };
}

type Random = ReturnType<typeof generator>;

/** Mostly slider values; now and then 0, a bound, a fraction or a value no slider gives. */
function randomValue(random: Random, low: number, high: number): number {
  const roll = random.next();
  if (roll < 0.2) return 0;
  if (roll < 0.3) return random.pick([low, high, 1e-17, -1e-17, 1e6, -1e6, Infinity, -Infinity, NaN]);
  if (roll < 0.4) return low + random.next() * (high - low);
  return Math.round(low + random.next() * (high - low));
}

function randomSettings(random: Random): ManualEditSettings {
  const sparse = random.next() < 0.5;
  const value = (low: number, high: number) => (sparse && random.next() < 0.6 ? 0 : randomValue(random, low, high));
  const source: Record<string, unknown> = {};
  const enabled: Record<string, unknown> = {};
  for (const key of ADJUSTMENT_KEYS) {
    source[key] = key.endsWith("Hue") ? value(0, 360) : value(-100, 100);
    enabled[key] = random.next() < 0.9;
  }
  const hsl: Record<string, Record<string, number>> = {};
  const hslEnabled: Record<string, Record<string, boolean>> = {};
  for (const color of HSL_COLOR_KEYS) {
    hsl[color] = {};
    hslEnabled[color] = {};
    for (const channel of HSL_CHANNEL_KEYS) {
      hsl[color][channel] = value(-100, 100);
      hslEnabled[color][channel] = random.next() < 0.9;
    }
  }
  return normalizeSettings({ ...source, hsl, enabled: { ...enabled, hsl: hslEnabled } });
}

/** Random bytes with greys, primaries and byte extremes mixed in. */
function randomImage(random: Random, width: number, height: number): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < data.length; i += 4) {
    const kind = random.next();
    if (kind < 0.15) data.fill(random.int(256), i, i + 3);
    else if (kind < 0.25) for (let k = 0; k < 3; k += 1) data[i + k] = random.pick([0, 1, 127, 128, 254, 255]);
    else for (let k = 0; k < 3; k += 1) data[i + k] = random.int(256);
    data[i + 3] = random.int(256);
  }
  return data;
}

describe("renderPreviewPixels against the plain pipeline", () => {
  it("gives the same colors and bytes for random images and settings", () => {
    const random = generator(20261216);
    for (let round = 0; round < 300; round += 1) {
      const width = random.pick([1, 2, 3, 17, 40]);
      const height = random.pick([1, 2, 5, 23]);
      const settings = randomSettings(random);
      expectSameRender(
        { width, height, data: randomImage(random, width, height) },
        settings,
        `round ${round}, ${width}x${height}`,
      );
    }
  }, 30_000);

  it("gives the same colors and bytes at odd and photo sizes, with every stage on", () => {
    const random = generator(540);
    for (const [width, height] of [
      [1, 7],
      [97, 61],
      [720, 540],
    ]) {
      const label = `${width}x${height}`;
      expectSameRender({ width, height, data: syntheticPhoto(width, height) }, everyStage, `${label}, every stage`);
      expectSameRender(
        { width, height, data: randomImage(random, width, height) },
        randomSettings(random),
        `${label}, random`,
      );
    }
  }, 120_000);

  it("gives the same colors and bytes for every byte value on every channel", () => {
    const random = generator(7);
    const width = 256;
    const height = 3;
    const data = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; i += 1) data.set([i % 256, (i * 7) % 256, (i * 13 + 5) % 256, 255], i * 4);
    for (let round = 0; round < 40; round += 1) {
      expectSameRender({ width, height, data }, randomSettings(random), `round ${round}`);
    }
  });
});

describe("the shortcuts of the color primitives", () => {
  const clamp = (x: number, high: number) => Math.min(high, Math.max(0, x));
  const specials = [
    -0,
    0,
    NaN,
    Infinity,
    -Infinity,
    -1e-300,
    1e-300,
    0.42,
    1,
    0.5,
    1.0000000000000002,
    0.9999999999999999,
    -3,
  ];

  it("clampZeroTo gives the bits of clamp(x, 0, high) for signed zeros, NaN, infinities and the bounds", () => {
    for (const high of [1, 0.42]) {
      for (const x of specials) expect(Object.is(clampZeroTo(x, high), clamp(x, high)), `${x}, ${high}`).toBe(true);
    }
  });

  it("storeRow gives toByte's byte at every half step, a few ulps either side, and for odd values", () => {
    // The largest channel whose byte is 0.
    const bits = new Float64Array([0.5 / 255]);
    const word = new BigInt64Array(bits.buffer);
    while (bits[0] * 255 >= 0.5) word[0] -= 1n;
    const channels = [NaN, -0, 0, -1, 2, Infinity, -Infinity, bits[0], 1e-300];
    for (let k = 0; k <= 255; k += 1) {
      let c = (k + 0.5) / 255;
      for (let step = 0; step < 3; step += 1) c = Math.max(0, c - Number.EPSILON * c);
      for (let step = 0; step < 7; step += 1, c += Number.EPSILON * c) channels.push(c);
    }
    const row = newRow(channels.length);
    row.r.set(channels);
    row.g.set(channels.map((c) => c * 0.999));
    row.b.set(channels.map((c) => 1 - c));
    const data = new Uint8Array(channels.length * 4);
    storeRow(row, data, 0, channels.length);
    channels.forEach((_, x) => {
      // As a byte view stores toByte's number (NaN as 0).
      const expected = Uint8Array.of(toByte(row.r[x]), toByte(row.g[x]), toByte(row.b[x]));
      expect(data.subarray(x * 4, x * 4 + 3), String(channels[x])).toEqual(expected);
    });
  });

  it("smoothstep gives the bits of the plain formula at, beside and beyond its bounds", () => {
    const plain = (a: number, b: number, x: number) => {
      const t = clamp((x - a) / (b - a), 1);
      return t * t * (3 - 2 * t);
    };
    const ulp = (x: number, sign: number) => x + sign * Math.max(Number.MIN_VALUE, Math.abs(x) * Number.EPSILON);
    for (const [a, b] of [
      [0.16, 0.56],
      [0.7, 0.98],
      [0.03, 0.34],
      [0.5, 0.2],
      [0, Infinity],
      [-Infinity, 1],
      [0.3, 0.3],
    ]) {
      const xs = [...specials, a, b, ulp(a, -1), ulp(a, 1), ulp(b, -1), ulp(b, 1), (a + b) / 2];
      for (const x of xs) expect(Object.is(smoothstep(a, b, x), plain(a, b, x)), `${a}, ${b}, ${x}`).toBe(true);
    }
  });
});
