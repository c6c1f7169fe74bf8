// A photo-like image and settings that turn on every stage of the preview,
// shared by the preview benchmark and the comparison with the plain pipeline.
import { normalizeSettings } from "../settings/settings";

export const everyStage = normalizeSettings({
  exposure: 20,
  contrast: 15,
  highlights: -20,
  shadows: 25,
  whites: 10,
  blacks: 10,
  temperature: 20,
  tint: 10,
  texture: 10,
  clarity: 10,
  dehaze: 10,
  vibrance: 20,
  saturation: 10,
  shadowsHue: 210,
  shadowsSaturation: 30,
  midtonesHue: 40,
  midtonesSaturation: 20,
  highlightsHue: 48,
  highlightsSaturation: 25,
  colorBalance: 20,
  studioLight: 40,
  backgroundDepth: 30,
  subjectFocus: 30,
  rimLight: 30,
  vignette: 30,
  hsl: {
    red: { hue: 10, saturation: 20, luminance: 5 },
    orange: { hue: -10, saturation: 10, luminance: 10 },
    yellow: { hue: 5, saturation: -20, luminance: 0 },
    green: { hue: -20, saturation: -30, luminance: -10 },
    aqua: { hue: 0, saturation: 15, luminance: 0 },
    blue: { hue: 10, saturation: 20, luminance: -5 },
    purple: { hue: 0, saturation: -10, luminance: 0 },
    magenta: { hue: 5, saturation: 5, luminance: 5 },
  },
});

/** A photo-like image: smooth gradients with a little noise. */
export function syntheticPhoto(width: number, height: number): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  let seed = 12345;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      const noise = (seed >>> 24) % 24;
      const i = (y * width + x) * 4;
      data[i] = (x * 255) / width + noise;
      data[i + 1] = (y * 255) / height + noise;
      data[i + 2] = ((x + y) * 128) / (width + height) + 60 + noise;
      data[i + 3] = 255;
    }
  }
  return data;
}
