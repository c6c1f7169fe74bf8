// Turns a direction text, a profile, the agent's two sliders and an optional
// reference analysis into a complete settings object: fixed constants and
// keyword rules, no model.
import { clamp, roundHalfUp } from "../settings/numbers";
import {
  ADJUSTMENT_KEYS,
  defaultSettings,
  HSL_COLOR_KEYS,
  normalizeSettings,
  type AdjustmentKey,
  type HslChannelKey,
  type HslColorKey,
  type ManualEditSettings,
} from "../settings/settings";
import type { ReferenceAnalysis } from "./referenceAnalysis";

export interface LookRequest {
  batchConsistency: number;
  profile: string;
  prompt: string;
  referenceAnalysis: ReferenceAnalysis | null | undefined;
  referenceStrength: number;
}

type WorkingValues = Record<AdjustmentKey, number>;
type WorkingHsl = Record<HslColorKey, Record<HslChannelKey, number>>;

interface Working {
  values: WorkingValues;
  hsl: WorkingHsl;
  intensity: number;
}

interface KeywordRule {
  keywords: string[];
  intensity?: number;
  add?: Partial<WorkingValues>;
  set?: Partial<WorkingValues>;
  hsl?: Partial<Record<HslColorKey, Partial<Record<HslChannelKey, number>>>>;
  /** Changes that depend on the value already there. */
  adjust?: (working: Working) => void;
}

const NEUTRAL_ANALYSIS: ReferenceAnalysis = {
  backgroundDepth: 0,
  brightness: 0.52,
  centerBrightness: 0.52,
  contrast: 0.2,
  edgeBrightness: 0.52,
  highlightHue: 42,
  highlightSaturation: 0.28,
  hsl: Object.fromEntries(
    HSL_COLOR_KEYS.map((c) => [c, { hue: 0, saturation: 0, luminance: 0 }]),
  ) as ReferenceAnalysis["hsl"],
  shadowHue: 205,
  shadowSaturation: 0.28,
  saturation: 0.42,
  studioLight: 0,
  warmth: 0,
  tint: 0,
  vignette: 0,
};

const RACING_KEYWORDS = [
  "formula 1",
  "formula1",
  "f1",
  "kart",
  "karting",
  "motorsport",
  "corrida",
  "racing",
  "pista",
  "autodromo",
];

const RULES: KeywordRule[] = [
  {
    keywords: ["automotivo", "automotiva", "carro", "veiculo", "pintura", ...RACING_KEYWORDS],
    add: { contrast: 22, highlights: -8, whites: 12, blacks: 18, texture: 18, clarity: 22, dehaze: 14, vibrance: 10 },
  },
  {
    keywords: RACING_KEYWORDS,
    intensity: 0.46,
    add: {
      exposure: 10,
      contrast: 42,
      highlights: -34,
      shadows: -14,
      whites: 26,
      blacks: 38,
      temperature: -18,
      tint: -5,
      texture: 34,
      clarity: 40,
      dehaze: 30,
      vibrance: 18,
      saturation: -8,
      shadowsSaturation: 28,
      midtonesSaturation: 8,
      highlightsSaturation: 12,
      colorBalance: 12,
      studioLight: 46,
      backgroundDepth: 52,
      subjectFocus: 58,
      rimLight: 48,
      vignette: 32,
    },
    set: { shadowsHue: 196, midtonesHue: 204, highlightsHue: 42 },
    hsl: {
      red: { saturation: -22, luminance: -12 },
      orange: { saturation: -12, luminance: -8 },
      yellow: { saturation: -16, luminance: -10 },
      green: { hue: -10, saturation: -32, luminance: -20 },
      aqua: { saturation: 18 },
      blue: { saturation: 14, luminance: -5 },
    },
  },
  {
    keywords: ["studio", "estudio", "produto", "publicidade", "campanha", "catalogo", "fundo limpo"],
    intensity: 0.36,
    add: {
      exposure: 8,
      contrast: 38,
      highlights: -32,
      shadows: 6,
      whites: 34,
      blacks: 24,
      texture: 16,
      clarity: 28,
      dehaze: 20,
      saturation: -6,
      vibrance: 8,
      shadowsSaturation: 10,
      highlightsSaturation: 8,
      studioLight: 72,
      backgroundDepth: 62,
      subjectFocus: 72,
      rimLight: 58,
      vignette: 42,
    },
    adjust: ({ hsl }) => {
      hsl.green.saturation = Math.min(hsl.green.saturation, -22);
      hsl.yellow.saturation = Math.min(hsl.yellow.saturation, -14);
      hsl.aqua.saturation = Math.max(hsl.aqua.saturation, 12);
    },
  },
  {
    keywords: ["editorial", "premium", "campanha", "fashion"],
    intensity: 0.12,
    add: {
      contrast: 12,
      highlights: -8,
      shadows: 8,
      blacks: 12,
      vibrance: 8,
      shadowsSaturation: 8,
      highlightsSaturation: 10,
      colorBalance: 6,
    },
    set: { shadowsHue: 220, highlightsHue: 42 },
  },
  {
    keywords: ["cinematic", "cinematografico", "cinematografica", "filme"],
    intensity: 0.12,
    add: {
      exposure: -4,
      contrast: 16,
      highlights: -14,
      blacks: 18,
      shadowsSaturation: 18,
      highlightsSaturation: 14,
      backgroundDepth: 24,
      vignette: 28,
    },
    set: { shadowsHue: 215, highlightsHue: 38 },
  },
  {
    keywords: ["quente", "dourado", "golden", "sunset", "por do sol"],
    add: { temperature: 26, highlightsSaturation: 18, vibrance: 7 },
    set: { highlightsHue: 46 },
  },
  {
    keywords: ["frio", "azulado", "clean frio", "neutro frio"],
    add: { temperature: -24, shadowsSaturation: 18, highlightsSaturation: -4 },
    set: { shadowsHue: 220 },
  },
  {
    keywords: ["limpo", "clean", "branco limpo", "natural"],
    add: { highlights: -10, whites: 14, saturation: -6, dehaze: 4, subjectFocus: 12 },
  },
  {
    keywords: ["contraste forte", "contrastado", "sombras profundas", "dramatico"],
    intensity: 0.12,
    add: { contrast: 24, blacks: 24, shadows: -8, dehaze: 12, backgroundDepth: 28, vignette: 18 },
  },
  {
    keywords: [
      "luz atras",
      "luz de tras",
      "contra luz",
      "contraluz",
      "recorte",
      "rim light",
      "backlight",
      "luz de fundo",
    ],
    add: { rimLight: 58, backgroundDepth: 20, highlightsSaturation: 8 },
  },
  {
    keywords: ["spotlight", "luz central", "sujeito em destaque", "foco no sujeito"],
    add: { studioLight: 36, subjectFocus: 46, backgroundDepth: 28 },
  },
  {
    keywords: ["instagram", "filtro studio", "studio light", "luz de studio"],
    add: { studioLight: 42, subjectFocus: 34, backgroundDepth: 34, rimLight: 24, vignette: 18 },
  },
  {
    keywords: ["suave", "soft", "leve", "delicado"],
    add: { contrast: -16, clarity: -12, texture: -8, highlights: -8, shadows: 12 },
  },
  {
    keywords: ["preto e branco", "pb", "p&b", "monocromatico", "monocromatica", "b&w"],
    add: { contrast: 26, blacks: 16 },
    set: {
      saturation: -100,
      vibrance: -82,
      shadowsHue: 220,
      shadowsSaturation: 0,
      midtonesSaturation: 0,
      highlightsSaturation: 0,
    },
  },
  {
    keywords: ["sem saturar", "pouca saturacao", "saturacao baixa"],
    adjust: ({ values }) => {
      values.saturation = Math.min(values.saturation, -10);
      values.vibrance = Math.min(values.vibrance, 8);
    },
  },
];

/** Bounds of each generated adjustment. */
const BOUNDS: Record<AdjustmentKey, [number, number]> = {
  exposure: [-65, 65],
  contrast: [-80, 90],
  highlights: [-85, 65],
  shadows: [-75, 70],
  whites: [-60, 80],
  blacks: [-55, 85],
  temperature: [-85, 85],
  tint: [-75, 75],
  texture: [-50, 80],
  clarity: [-55, 85],
  dehaze: [-45, 75],
  vibrance: [-100, 90],
  saturation: [-100, 85],
  shadowsHue: [0, 360],
  shadowsSaturation: [0, 85],
  midtonesHue: [0, 360],
  midtonesSaturation: [0, 75],
  highlightsHue: [0, 360],
  highlightsSaturation: [0, 85],
  colorBalance: [-70, 70],
  studioLight: [0, 100],
  backgroundDepth: [0, 100],
  subjectFocus: [0, 100],
  rimLight: [0, 100],
  vignette: [0, 100],
};

const UNSCALED: ReadonlySet<AdjustmentKey> = new Set(["shadowsHue", "midtonesHue", "highlightsHue"]);

/** Lower case without accents, so the rules match "Fórmula" as "formula". */
export function normalizePrompt(text: string): string {
  return text
    .toLowerCase()
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "");
}

function profileFactor(profile: string): number {
  if (profile === "conservative") return 0.9;
  if (profile === "fast") return 1.22;
  return 1.08;
}

function startValues(a: ReferenceAnalysis, s: number): WorkingValues {
  const c0 = (a.contrast - 0.2) * 210 * s;
  return {
    exposure: (a.brightness - 0.52) * 92 * s,
    contrast: c0,
    highlights: (a.brightness - 0.58) * 45 * s,
    shadows: (0.5 - a.brightness) * 34 * s,
    whites: (a.brightness - 0.5) * 42 * s,
    blacks: c0 * 0.42,
    temperature: a.warmth * 150 * s,
    tint: -a.tint * 110 * s,
    texture: 8 * s,
    clarity: c0 * 0.34,
    dehaze: c0 * 0.24,
    vibrance: (a.saturation - 0.38) * 76 * s,
    saturation: (a.saturation - 0.42) * 86 * s,
    shadowsHue: a.shadowHue,
    shadowsSaturation: a.shadowSaturation * 44 * s,
    midtonesHue: 40,
    midtonesSaturation: a.saturation * 14 * s,
    highlightsHue: a.highlightHue,
    highlightsSaturation: a.highlightSaturation * 38 * s,
    colorBalance: 0,
    studioLight: a.studioLight * s,
    backgroundDepth: a.backgroundDepth * s,
    subjectFocus: Math.max(0, (a.centerBrightness - a.edgeBrightness) * 120) * s,
    rimLight: Math.max(0, a.shadowSaturation * 28 + a.highlightSaturation * 18) * s,
    vignette: a.vignette * s,
  };
}

function startHsl(a: ReferenceAnalysis, s: number): WorkingHsl {
  return Object.fromEntries(
    HSL_COLOR_KEYS.map((color) => {
      const band = a.hsl[color];
      return [
        color,
        {
          hue: roundHalfUp(band.hue * s * 1.25),
          saturation: roundHalfUp(band.saturation * s * 1.45),
          luminance: roundHalfUp(band.luminance * s * 1.35),
        },
      ];
    }),
  ) as WorkingHsl;
}

function applyRule(rule: KeywordRule, working: Working): void {
  working.intensity += rule.intensity ?? 0;
  for (const [key, amount] of Object.entries(rule.add ?? {}) as [AdjustmentKey, number][])
    working.values[key] += amount;
  Object.assign(working.values, rule.set);
  for (const [color, channels] of Object.entries(rule.hsl ?? {}) as [HslColorKey, object][]) {
    Object.assign(working.hsl[color], channels);
  }
  rule.adjust?.(working);
}

export function generateLook(request: LookRequest): ManualEditSettings {
  const prompt = normalizePrompt(request.prompt);
  const s = clamp(request.referenceStrength / 86, 0.42, 1.34);
  const consistency = 1 - (request.batchConsistency / 100) * 0.08;
  const analysis = request.referenceAnalysis ?? NEUTRAL_ANALYSIS;
  const working: Working = {
    values: startValues(analysis, s),
    hsl: startHsl(analysis, s),
    intensity: request.referenceAnalysis ? 1.1 : 1,
  };
  for (const rule of RULES) {
    if (rule.keywords.some((keyword) => prompt.includes(keyword))) applyRule(rule, working);
  }
  const t = profileFactor(request.profile) * consistency * working.intensity;

  const result: Record<string, unknown> = { ...defaultSettings(), hsl: working.hsl };
  for (const key of ADJUSTMENT_KEYS) {
    const [low, high] = BOUNDS[key];
    const value = UNSCALED.has(key) ? working.values[key] : working.values[key] * t;
    result[key] = roundHalfUp(clamp(value, low, high));
  }
  return normalizeSettings(result);
}
