// The value text and fill position of an adjustment slider.
import { clamp, roundHalfUp } from "../settings/numbers";

export function formatSliderValue(value: number, min: number, suffix = ""): string {
  const rounded = roundHalfUp(value) + 0;
  return `${min < 0 && rounded > 0 ? "+" : ""}${rounded}${suffix}`;
}

export function sliderPercent(value: number, min: number, max: number): number {
  return ((clamp(value, min, max) - min) / (max - min)) * 100;
}
