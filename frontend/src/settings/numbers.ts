// Numeric rules shared by the settings, the preview and the look agent.

/** Double-precision machine epsilon (2^-52): the page's "is zero" tolerance. */
export const EPSILON = Number.EPSILON;

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** Nearest integer, halves toward positive infinity (2.5 -> 3, -2.5 -> -2). */
export function roundHalfUp(value: number): number {
  return Math.round(value);
}
