// The tables behind every adjustment control of the page.
import type { AdjustmentKey, HslChannelKey, HslColorKey } from "./settings";

export interface AdjustmentControl {
  key: AdjustmentKey;
  label: string;
  min: number;
  max: number;
  suffix?: string;
}

// The pre-edit tabs: "basic" and "color" show groups of sliders, "hsl" its own panel.
export type ControlTab = "basic" | "hsl" | "color";

export interface AdjustmentGroup {
  title: string;
  tab: Exclude<ControlTab, "hsl">;
  controls: AdjustmentControl[];
}

const signed = (key: AdjustmentKey, label: string): AdjustmentControl => ({ key, label, min: -100, max: 100 });
const amount = (key: AdjustmentKey, label: string): AdjustmentControl => ({ key, label, min: 0, max: 100 });
const hue = (key: AdjustmentKey, label: string): AdjustmentControl => ({ key, label, min: 0, max: 360, suffix: "deg" });

export const ADJUSTMENT_GROUPS: AdjustmentGroup[] = [
  {
    title: "Luz",
    tab: "basic",
    controls: [
      signed("exposure", "Exposicao"),
      signed("contrast", "Contraste"),
      signed("highlights", "Realces"),
      signed("shadows", "Sombras"),
      signed("whites", "Brancos"),
      signed("blacks", "Pretos"),
    ],
  },
  {
    title: "Balanco de branco",
    tab: "basic",
    controls: [signed("temperature", "Temperatura"), signed("tint", "Matiz")],
  },
  {
    title: "Presenca",
    tab: "basic",
    controls: [
      signed("texture", "Textura"),
      signed("clarity", "Claridade"),
      signed("dehaze", "Remover neblina"),
      signed("vibrance", "Vibracao"),
      signed("saturation", "Saturacao"),
    ],
  },
  {
    title: "Color grading",
    tab: "color",
    controls: [
      hue("shadowsHue", "Sombras - Matiz"),
      amount("shadowsSaturation", "Sombras - Saturacao"),
      hue("midtonesHue", "Medios - Matiz"),
      amount("midtonesSaturation", "Medios - Saturacao"),
      hue("highlightsHue", "Realces - Matiz"),
      amount("highlightsSaturation", "Realces - Saturacao"),
      signed("colorBalance", "Balanco"),
    ],
  },
  {
    title: "Studio IA",
    tab: "color",
    controls: [
      amount("studioLight", "Luz de estudio"),
      amount("backgroundDepth", "Fundo profundo"),
      amount("subjectFocus", "Foco no sujeito"),
      amount("rimLight", "Luz de recorte"),
      amount("vignette", "Vinheta"),
    ],
  },
];

export interface HslColorBand {
  key: HslColorKey;
  label: string;
  swatch: string;
  /** Centre hue in degrees. */
  hue: number;
}

export const HSL_COLOR_BANDS: HslColorBand[] = [
  { key: "red", label: "Vermelho", swatch: "#d94d4d", hue: 0 },
  { key: "orange", label: "Laranja", swatch: "#df9044", hue: 30 },
  { key: "yellow", label: "Amarelo", swatch: "#e0df36", hue: 60 },
  { key: "green", label: "Verde", swatch: "#47d663", hue: 120 },
  { key: "aqua", label: "Aqua", swatch: "#40d6d5", hue: 180 },
  { key: "blue", label: "Azul", swatch: "#4f8cdc", hue: 240 },
  { key: "purple", label: "Roxo", swatch: "#9152d8", hue: 280 },
  { key: "magenta", label: "Magenta", swatch: "#d452cd", hue: 320 },
];

export interface HslChannel {
  key: HslChannelKey;
  label: string;
  min: number;
  max: number;
}

export const HSL_CHANNELS: HslChannel[] = [
  { key: "hue", label: "Matiz", min: -100, max: 100 },
  { key: "saturation", label: "Saturacao", min: -100, max: 100 },
  { key: "luminance", label: "Brilho", min: -100, max: 100 },
];
