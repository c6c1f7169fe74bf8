// Rewrites a canvas's RGBA pixels with the whole look; alpha stays as drawn.
import type { ManualEditSettings } from "../settings/settings";
import {
  buildRowLook,
  colorRow,
  gradingRow,
  hslRow,
  loadRow,
  newRow,
  storeRow,
  studioRow,
  toneRow,
  type Row,
  type RowLook,
} from "./rowStages";
import { buildPreviewLook, studioMasks } from "./stages";

export interface PixelBuffer {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

/**
 * Every stage for the row of pixels from byte offset start; the colors stay in
 * row, not yet bytes. masks are the studio masks of the rows that data holds,
 * or null where the look has no position effects.
 */
export function renderRow(
  row: Row,
  data: Uint8Array,
  start: number,
  width: number,
  look: RowLook,
  masks: Float64Array | null,
): void {
  loadRow(row, data, start, width, look);
  toneRow(row, width, look);
  colorRow(row, width, look);
  hslRow(row, width, look);
  gradingRow(row, width, look);
  if (masks) studioRow(row, width, look, masks, start);
}

/**
 * Rewrites whole rows of pixels of the given width in place, with masks as
 * renderRow takes them and row a Row of that width; a band of an image's rows
 * comes out as it would in the whole image, given the band's masks.
 */
export function renderPreviewRows(
  pixels: Uint8ClampedArray,
  width: number,
  look: RowLook,
  masks: Float64Array | null,
  row: Row,
): void {
  const data = new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.length);
  const rows = data.length / (width * 4);
  for (let y = 0, start = 0; y < rows; y += 1, start += width * 4) {
    renderRow(row, data, start, width, look, masks);
    storeRow(row, data, start, width);
  }
}

/** The studio masks of the rows from firstRow, as renderRow takes them: null where the look has no position effects. */
export function lookMasks(look: RowLook, width: number, height: number, firstRow = 0, rows = height) {
  return look.studio ? studioMasks(width, height, firstRow, rows) : null;
}

export function renderPreviewPixels(image: PixelBuffer, settings: ManualEditSettings): void {
  const { width, height, data } = image;
  const look = buildRowLook(buildPreviewLook(settings));
  renderPreviewRows(data, width, look, lookMasks(look, width, height), newRow(width));
}
