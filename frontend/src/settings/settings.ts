// The page-side manual settings object: the same keys, nesting and defaults as
// the native settings record, completed from whatever a project, a preset file
// or the local storage hands us.
import { EPSILON } from "./numbers";

export const ADJUSTMENT_KEYS = [
  "exposure",
  "contrast",
  "highlights",
  "shadows",
  "whites",
  "blacks",
  "temperature",
  "tint",
  "texture",
  "clarity",
  "dehaze",
  "vibrance",
  "saturation",
  "shadowsHue",
  "shadowsSaturation",
  "midtonesHue",
  "midtonesSaturation",
  "highlightsHue",
  "highlightsSaturation",
  "colorBalance",
  "studioLight",
  "backgroundDepth",
  "subjectFocus",
  "rimLight",
  "vignette",
] as const;
export type AdjustmentKey = (typeof ADJUSTMENT_KEYS)[number];

export const HSL_COLOR_KEYS = ["red", "orange", "yellow", "green", "aqua", "blue", "purple", "magenta"] as const;
export type HslColorKey = (typeof HSL_COLOR_KEYS)[number];

export const HSL_CHANNEL_KEYS = ["hue", "saturation", "luminance"] as const;
export type HslChannelKey = (typeof HSL_CHANNEL_KEYS)[number];

export type HslColorSettings = Record<HslChannelKey, number>;
export type HslSettings = Record<HslColorKey, HslColorSettings>;
export type HslColorEnabledSettings = Record<HslChannelKey, boolean>;
export type ManualEnabledSettings = Record<AdjustmentKey, boolean> & {
  hsl: Record<HslColorKey, HslColorEnabledSettings>;
};

/** Members besides the model's travel with the object unchanged. */
export type ManualEditSettings = Record<AdjustmentKey, number> & {
  hsl: HslSettings;
  enabled: ManualEnabledSettings;
  [extra: string]: unknown;
};

const DEFAULT_HUES: Partial<Record<AdjustmentKey, number>> = {
  shadowsHue: 220,
  midtonesHue: 40,
  highlightsHue: 48,
};

/** Each color-grading hue with the saturation it brings up when moved. */
export const GRADING_HUE_PAIRS: Partial<Record<AdjustmentKey, AdjustmentKey>> = {
  shadowsHue: "shadowsSaturation",
  midtonesHue: "midtonesSaturation",
  highlightsHue: "highlightsSaturation",
};
export const LINKED_SATURATION = 34;

function eachColor<T>(make: (color: HslColorKey) => T): Record<HslColorKey, T> {
  return Object.fromEntries(HSL_COLOR_KEYS.map((color) => [color, make(color)])) as Record<HslColorKey, T>;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** Own members of value when it is an object, else nothing. */
function membersOf(value: unknown): Record<string, unknown> {
  return isObject(value) ? value : {};
}

export function defaultSettings(): ManualEditSettings {
  const values = Object.fromEntries(ADJUSTMENT_KEYS.map((key) => [key, DEFAULT_HUES[key] ?? 0]));
  const flags = Object.fromEntries(ADJUSTMENT_KEYS.map((key) => [key, true]));
  return {
    ...values,
    hsl: eachColor(() => ({ hue: 0, saturation: 0, luminance: 0 })),
    enabled: { ...flags, hsl: eachColor(() => ({ hue: true, saturation: true, luminance: true })) },
  } as ManualEditSettings;
}

/** A complete settings object from any value; never fails. */
export function normalizeSettings(value: unknown): ManualEditSettings {
  if (!value) return defaultSettings();
  const source = value as Record<string, unknown>;
  const enabledSource = membersOf(source.enabled);
  const hslSource = membersOf(source.hsl);
  const hslFlagSource = membersOf(enabledSource.hsl);

  const flags = Object.fromEntries(ADJUSTMENT_KEYS.map((key) => [key, enabledSource[key] ?? true]));
  return {
    ...defaultSettings(),
    ...source,
    hsl: eachColor((color) => ({ hue: 0, saturation: 0, luminance: 0, ...membersOf(hslSource[color]) })),
    enabled: {
      ...flags,
      hsl: eachColor((color) => ({ hue: true, saturation: true, luminance: true, ...membersOf(hslFlagSource[color]) })),
    },
  } as ManualEditSettings;
}

/**
 * Sets one adjustment. Moving a grading hue while its saturation is an enabled
 * zero brings the saturation up, so the move is visible at once.
 */
export function setLinkedSetting(settings: ManualEditSettings, name: AdjustmentKey, value: number): ManualEditSettings {
  const before = normalizeSettings(settings);
  const next: Record<string, unknown> = { ...before, [name]: value };
  const pairedSaturation = GRADING_HUE_PAIRS[name];
  if (pairedSaturation && before.enabled[pairedSaturation] === true && Math.abs(before[pairedSaturation]) <= EPSILON) {
    next[pairedSaturation] = LINKED_SATURATION;
  }
  return normalizeSettings(next);
}
