// Reduces a ".cube" color table to six adjustments. The table is only a sample
// of output colors: its order, declared size and domain play no part.
import { clamp, EPSILON, roundHalfUp } from "./numbers";
import { normalizeSettings, type ManualEditSettings } from "./settings";

const NUMERIC_LINE = /^[0-9.+\-eE\s]+$/;
const MIN_ROWS = 8;

type Rgb = [number, number, number];

function sampleRows(text: string): Rgb[] {
  const rows: Rgb[] = [];
  for (const rawLine of text.split(/\r?\n/)) {
    const line = rawLine.trim();
    if (!line || line.startsWith("#") || !NUMERIC_LINE.test(line)) continue;
    const fields = line.split(/\s+/);
    if (fields.length < 3) continue;
    const rgb = fields.slice(0, 3).map(Number) as Rgb;
    if (rgb.every((c) => Number.isFinite(c) && c >= -0.2 && c <= 1.2)) rows.push(rgb);
  }
  return rows;
}

function hslSaturation(r: number, g: number, b: number): number {
  const mx = Math.max(r, g, b);
  const mn = Math.min(r, g, b);
  const d = mx - mn;
  if (d <= EPSILON) return 0;
  return clamp((mx + mn) / 2 <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn), 0, 1);
}

export function reduceCubeLut(text: string, settings: unknown): ManualEditSettings {
  const rows = sampleRows(text);
  if (rows.length < MIN_ROWS) throw new Error("LUT sem amostras suficientes.");
  let sumY = 0;
  let sumY2 = 0;
  let sumS = 0;
  let sumRB = 0;
  let sumG = 0;
  for (const row of rows) {
    const [r, g, b] = row.map((c) => clamp(c, 0, 1));
    const y = clamp(0.2126 * r + 0.7152 * g + 0.0722 * b, 0, 1);
    sumY += y;
    sumY2 += y * y;
    sumS += hslSaturation(r, g, b);
    sumRB += r - b;
    sumG += g - (r + b) / 2;
  }
  const n = rows.length;
  const meanY = sumY / n;
  const sdY = Math.sqrt(Math.max(0, sumY2 / n - meanY * meanY));
  const meanS = sumS / n;
  const meanRB = sumRB / n;
  const meanG = sumG / n;
  return normalizeSettings({
    ...normalizeSettings(settings),
    exposure: roundHalfUp(clamp((meanY - 0.5) * 90, -45, 45)),
    contrast: roundHalfUp(clamp((sdY - 0.21) * 210, -45, 65)),
    temperature: roundHalfUp(clamp(meanRB * 160, -60, 60)),
    tint: roundHalfUp(clamp(-meanG * 130, -55, 55)),
    vibrance: roundHalfUp(clamp((meanS - 0.42) * 120, -55, 70)),
    saturation: roundHalfUp(clamp((meanS - 0.46) * 110, -65, 70)),
  });
}
