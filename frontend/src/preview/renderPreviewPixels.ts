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
import { buildPreviewLook } from "./stages";

export interface PixelBuffer {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

/** Every stage for the row of pixels from byte offset start; the colors stay in row, not yet bytes. */
export function renderRow(row: Row, data: Uint8Array, start: number, width: number, look: RowLook): void {
  loadRow(row, data, start, width, look);
  toneRow(row, width, look);
  colorRow(row, width, look);
  hslRow(row, width, look);
  gradingRow(row, width, look);
  if (look.masks) studioRow(row, width, look, look.masks, start);
}

/** A band of whole rows of an image of width x height, from row firstRow on. */
export interface PixelStrip {
  width: number;
  height: number;
  firstRow: number;
  data: Uint8ClampedArray;
}

/** Rewrites the rows of a strip as they would be rewritten in the whole image. */
export function renderPreviewRows(strip: PixelStrip, settings: ManualEditSettings): void {
  const { width, height, firstRow } = strip;
  const data = new Uint8Array(strip.data.buffer, strip.data.byteOffset, strip.data.length);
  const rows = data.length / (width * 4);
  const look = buildRowLook(buildPreviewLook(settings), width, height, firstRow, rows);
  const row = newRow(width);
  for (let y = 0, start = 0; y < rows; y += 1, start += width * 4) {
    renderRow(row, data, start, width, look);
    storeRow(row, data, start, width);
  }
}

export function renderPreviewPixels(image: PixelBuffer, settings: ManualEditSettings): void {
  // Named one by one: canvas image data keeps them as getters, which a spread would leave out.
  renderPreviewRows({ width: image.width, height: image.height, firstRow: 0, data: image.data }, settings);
}
