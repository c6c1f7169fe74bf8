// Reduces a reference image to the few numbers that steer a generated look.
import { HSL_COLOR_BANDS, type HslColorBand } from "../settings/controls";
import { clamp, EPSILON, roundHalfUp } from "../settings/numbers";
import type { HslColorKey } from "../settings/settings";
import { hueDistance, luma709, rgbToHslInto, wrapHue } from "../preview/color";

export interface ReferenceAnalysis {
  backgroundDepth: number;
  brightness: number;
  centerBrightness: number;
  contrast: number;
  edgeBrightness: number;
  highlightHue: number;
  highlightSaturation: number;
  hsl: Record<HslColorKey, { hue: number; saturation: number; luminance: number }>;
  shadowHue: number;
  shadowSaturation: number;
  saturation: number;
  studioLight: number;
  warmth: number;
  tint: number;
  vignette: number;
}

/** Long side of the copy that is analysed. */
const ANALYSIS_SIZE = 280;

/** The band whose centre is nearest the hue; the earlier band wins a tie. */
export function nearestBand(hue: number): HslColorBand {
  let best = HSL_COLOR_BANDS[0];
  let bestDistance = hueDistance(hue, best.hue);
  for (const band of HSL_COLOR_BANDS.slice(1)) {
    const distance = hueDistance(hue, band.hue);
    if (distance < bestDistance) {
      best = band;
      bestDistance = distance;
    }
  }
  return best;
}

/** The direction of a summed hue vector in degrees, or the fallback when it has none. */
export function vectorHue(vx: number, vy: number, fallback: number): number {
  if (Math.abs(vx) <= EPSILON && Math.abs(vy) <= EPSILON) return fallback;
  return wrapHue((Math.atan2(vy, vx) * 180) / Math.PI);
}

interface HueVector {
  x: number;
  y: number;
  saturation: number;
  weight: number;
}

function addToVector(vector: HueVector, hueDegrees: number, saturation: number, weight: number): void {
  const radians = (hueDegrees * Math.PI) / 180;
  vector.x += Math.cos(radians) * weight;
  vector.y += Math.sin(radians) * weight;
  vector.saturation += saturation * weight;
  vector.weight += weight;
}

/** Analyses RGBA pixels, sampling every fourth pixel in buffer order. */
export function analyzePixels(data: Uint8ClampedArray, width: number, height: number): ReferenceAnalysis {
  let n = 0;
  let sumY = 0;
  let sumY2 = 0;
  let sumS = 0;
  let sumRB = 0;
  let sumG = 0;
  let centreSum = 0;
  let centreCount = 0;
  let edgeSum = 0;
  let edgeCount = 0;
  const bands = HSL_COLOR_BANDS.map(() => ({ count: 0, luma: 0, saturation: 0 }));
  const shadow: HueVector = { x: 0, y: 0, saturation: 0, weight: 0 };
  const highlight: HueVector = { x: 0, y: 0, saturation: 0, weight: 0 };
  const hsl = new Float64Array(3);

  for (let i = 0; i < width * height; i += 4) {
    const x = i % width;
    const y = Math.floor(i / width);
    const u = width > 1 ? x / (width - 1) : 0.5;
    const v = height > 1 ? y / (height - 1) : 0.5;
    const d = Math.sqrt((u - 0.5) * (u - 0.5) + (v - 0.52) * 0.88 * ((v - 0.52) * 0.88));
    const r = data[i * 4] / 255;
    const g = data[i * 4 + 1] / 255;
    const b = data[i * 4 + 2] / 255;
    const luma = luma709(r, g, b);
    rgbToHslInto(hsl, r, g, b);
    const h = hsl[0];
    const s = hsl[1];
    const band = bands[HSL_COLOR_BANDS.indexOf(nearestBand(h))];

    n += 1;
    sumY += luma;
    sumY2 += luma * luma;
    sumS += s;
    sumRB += r - b;
    sumG += g - (r + b) / 2;
    band.count += 1;
    band.luma += luma;
    band.saturation += s;
    if (d < 0.34) {
      centreSum += luma;
      centreCount += 1;
    }
    if (d > 0.5 || v < 0.22 || v > 0.84) {
      edgeSum += luma;
      edgeCount += 1;
    }
    if (luma < 0.42 && s > 0.05) addToVector(shadow, h, s, (0.42 - luma) * (0.55 + s));
    if (luma > 0.56 && s > 0.04) addToVector(highlight, h, s, (luma - 0.56) * (0.55 + s));
  }

  const brightness = n > 0 ? sumY / n : 0.5;
  const contrast = n > 0 ? Math.sqrt(Math.max(0, sumY2 / n - brightness * brightness)) : 0.18;
  const saturation = n > 0 ? sumS / n : 0.38;
  const centerBrightness = centreCount > 0 ? centreSum / centreCount : brightness;
  const edgeBrightness = edgeCount > 0 ? edgeSum / edgeCount : brightness;
  const falloff = centerBrightness - edgeBrightness;

  const hslResult = Object.fromEntries(
    HSL_COLOR_BANDS.map((color, index) => {
      const stats = bands[index];
      const share = n > 0 ? stats.count / n : 0;
      const bandSaturation = stats.count > 0 ? stats.saturation / stats.count : saturation;
      const bandLuma = stats.count > 0 ? stats.luma / stats.count : brightness;
      const counts = share > 0.015;
      return [
        color.key,
        {
          hue: 0,
          saturation: counts ? roundHalfUp(clamp((bandSaturation - saturation) * 150, -42, 42)) : 0,
          luminance: counts ? roundHalfUp(clamp((bandLuma - brightness) * 130, -38, 38)) : 0,
        },
      ];
    }),
  ) as ReferenceAnalysis["hsl"];

  return {
    backgroundDepth: clamp((brightness - edgeBrightness) * 150 + contrast * 120, 0, 100),
    brightness,
    centerBrightness,
    contrast,
    edgeBrightness,
    highlightHue: vectorHue(highlight.x, highlight.y, 42),
    highlightSaturation: highlight.weight > 0 ? highlight.saturation / highlight.weight : saturation,
    hsl: hslResult,
    shadowHue: vectorHue(shadow.x, shadow.y, 205),
    shadowSaturation: shadow.weight > 0 ? shadow.saturation / shadow.weight : saturation,
    saturation,
    studioLight: clamp(falloff * 190 + contrast * 105, 0, 100),
    warmth: n > 0 ? sumRB / n : 0,
    tint: n > 0 ? sumG / n : 0,
    vignette: clamp(falloff * 175 + (0.5 - edgeBrightness) * 90, 0, 100),
  };
}

function loadReferenceImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("Nao consegui abrir a referencia."));
    image.src = url;
  });
}

/** Opens the picked image, draws a copy of at most 280 pixels and analyses it. */
export async function analyzeReference(file: Blob): Promise<ReferenceAnalysis> {
  const url = URL.createObjectURL(file);
  try {
    const image = await loadReferenceImage(url);
    const scale = Math.min(1, ANALYSIS_SIZE / Math.max(image.naturalWidth, image.naturalHeight));
    const width = Math.max(1, roundHalfUp(image.naturalWidth * scale));
    const height = Math.max(1, roundHalfUp(image.naturalHeight * scale));
    const canvas = document.createElement("canvas");
    const context = canvas.getContext("2d", { willReadFrequently: true });
    if (!context) throw new Error("Nao consegui ler a referencia.");
    canvas.width = width;
    canvas.height = height;
    context.drawImage(image, 0, 0, width, height);
    return analyzePixels(context.getImageData(0, 0, width, height).data, width, height);
  } finally {
    URL.revokeObjectURL(url);
  }
}

export function describeReference(analysis: ReferenceAnalysis): string {
  const light =
    analysis.backgroundDepth > 55 || analysis.vignette > 45
      ? "fundo profundo"
      : analysis.studioLight > 45
        ? "luz de estudio"
        : "look equilibrado";
  const contrast =
    analysis.contrast > 0.24 ? "contraste alto" : analysis.contrast > 0.16 ? "contraste medio" : "contraste suave";
  return `Referencia lida: ${light}, ${contrast}, paleta capturada.`;
}
