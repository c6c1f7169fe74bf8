// Reduces a settings object to five filter numbers: the plain form drives the
// per-pixel preview, the extended form the CSS fallback.
import { clamp } from "../settings/numbers";
import { HSL_COLOR_KEYS, type ManualEditSettings } from "../settings/settings";
import { activeHslValue, activeValue } from "./activeValues";

export interface FilterParams {
  brightness: number;
  contrast: number;
  saturation: number;
  hueDegrees: number;
  sepia: number;
}

function hslAverage(settings: ManualEditSettings, channel: "hue" | "saturation" | "luminance"): number {
  let sum = 0;
  for (const color of HSL_COLOR_KEYS) sum += activeHslValue(settings, color, channel);
  return sum / 8;
}

export function computeFilterParams(
  settings: ManualEditSettings,
  withHslAverages = false,
  withToneTerms = false,
): FilterParams {
  const v = (name: Parameters<typeof activeValue>[1]) => activeValue(settings, name);
  const avgHue = withHslAverages ? hslAverage(settings, "hue") : 0;
  const avgSat = withHslAverages ? hslAverage(settings, "saturation") : 0;
  const avgLum = withHslAverages ? hslAverage(settings, "luminance") : 0;

  let toneLift = 0;
  let toneContrast = 0;
  let gradeSum = 0;
  let gradeHue = 0;
  let studioLift = 0;
  let studioContrast = 0;
  // The export's stages take colorBalance and studioLight elsewhere alone, so
  // only the CSS approximation folds them into the filter.
  let balanceHue = 0;
  let studioSaturation = 0;
  if (withToneTerms) {
    balanceHue = v("colorBalance") * 0.12;
    studioSaturation = v("studioLight") * 0.03;
    toneLift = v("highlights") * 0.14 + v("shadows") * 0.16 + v("whites") * 0.18 - v("blacks") * 0.14;
    toneContrast = v("whites") * 0.08 + v("blacks") * 0.12 - v("shadows") * 0.06 - v("highlights") * 0.04;
    gradeSum = v("shadowsSaturation") + v("midtonesSaturation") + v("highlightsSaturation");
    gradeHue =
      ((v("shadowsHue") - 220) * v("shadowsSaturation") +
        (v("midtonesHue") - 40) * v("midtonesSaturation") +
        (v("highlightsHue") - 48) * v("highlightsSaturation")) /
      Math.max(1, gradeSum);
    studioLift = v("studioLight") * 0.22 + v("subjectFocus") * 0.1 - v("backgroundDepth") * 0.1 - v("vignette") * 0.08;
    studioContrast =
      v("backgroundDepth") * 0.18 + v("vignette") * 0.12 + v("subjectFocus") * 0.08 + v("rimLight") * 0.04;
  }
  const tintHueFactor = withToneTerms ? 0.34 : 0.18;
  const temperatureHueFactor = withToneTerms ? 0.16 : 0.06;
  const temperatureSepiaFactor = withToneTerms ? 0.34 : 0.16;
  const sepiaCap = withToneTerms ? 38 : 22;

  return {
    brightness: clamp(100 + v("exposure") * 0.56 + toneLift + studioLift + avgLum * 0.05, 45, 175) / 100,
    contrast:
      clamp(
        100 +
          v("contrast") * 0.52 +
          v("clarity") * 0.2 +
          v("texture") * 0.08 +
          v("dehaze") * 0.16 +
          toneContrast +
          studioContrast,
        55,
        185,
      ) / 100,
    saturation:
      clamp(
        100 + v("saturation") * 0.7 + v("vibrance") * 0.44 + gradeSum * 0.035 + studioSaturation + avgSat * 0.16,
        0,
        220,
      ) / 100,
    hueDegrees: clamp(
      v("tint") * tintHueFactor +
        v("temperature") * temperatureHueFactor +
        balanceHue +
        gradeHue * 0.08 +
        avgHue * 0.12,
      -70,
      70,
    ),
    sepia: clamp(Math.max(0, v("temperature")) * temperatureSepiaFactor, 0, sepiaCap) / 100,
  };
}

/** A CSS filter that approximates the look where the pixels cannot be rewritten. */
export function cssFilterApproximation(settings: ManualEditSettings): { filter: string } {
  const p = computeFilterParams(settings, true, true);
  return {
    filter:
      `brightness(${p.brightness * 100}%) contrast(${p.contrast * 100}%) ` +
      `saturate(${p.saturation * 100}%) hue-rotate(${p.hueDegrees}deg) sepia(${p.sepia * 100}%)`,
  };
}
