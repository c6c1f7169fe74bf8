// The pre-edit screen's two stored layout choices: the tool panel's width and the preview frame.
import { PREEDIT_FRAME_KEY, PREEDIT_TOOLS_WIDTH_KEY } from "../app/storageKeys";
import { readText, writeTextIfAllowed } from "../app/webStorage";
import { clamp, roundHalfUp } from "../settings/numbers";

export type PreviewFrame = "auto" | "portrait" | "landscape";

export const TOOLS_WIDTH_MIN = 320;
export const TOOLS_WIDTH_MAX = 620;
export const TOOLS_WIDTH_DEFAULT = 390;
export const TOOLS_WIDTH_STEP = 24;

export function readToolsWidth(): number {
  const stored = readText(PREEDIT_TOOLS_WIDTH_KEY);
  const width = stored === null || stored.trim() === "" ? NaN : Number(stored);
  return Number.isFinite(width) ? clamp(width, TOOLS_WIDTH_MIN, TOOLS_WIDTH_MAX) : TOOLS_WIDTH_DEFAULT;
}

/** Rounds the width and stores it; returns what was stored. A refused write leaves it for this visit. */
export function storeToolsWidth(width: number): number {
  const rounded = roundHalfUp(width);
  writeTextIfAllowed(PREEDIT_TOOLS_WIDTH_KEY, String(rounded));
  return rounded;
}

/** The width while dragging the resizer at pointer x inside a layout box. */
export function draggedToolsWidth(boxRight: number, boxWidth: number, pointerX: number): number {
  const upper = Math.min(TOOLS_WIDTH_MAX, Math.max(TOOLS_WIDTH_MIN, boxWidth - 430));
  return roundHalfUp(clamp(boxRight - pointerX, TOOLS_WIDTH_MIN, upper));
}

export function readPreviewFrame(): PreviewFrame {
  const stored = readText(PREEDIT_FRAME_KEY);
  return stored === "portrait" || stored === "landscape" || stored === "auto" ? stored : "auto";
}

// A refused write leaves the frame for this visit.
export function storePreviewFrame(frame: PreviewFrame): void {
  writeTextIfAllowed(PREEDIT_FRAME_KEY, frame);
}
