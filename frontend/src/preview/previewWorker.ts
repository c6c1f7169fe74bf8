// Renders one band of rows of the preview off the page's thread. The band's
// source pixels stay here between renders (they come once per drawn copy) and
// so do its studio masks, which depend on the size alone; a render is one
// message each way, the answer's buffer transferred, not copied, and handed
// back with the next request to be written again.
import type { ManualEditSettings } from "../settings/settings";
import { renderPreviewRows } from "./renderPreviewPixels";

/** The rows firstRow .. firstRow + rows - 1 of an image of width x height. */
export interface BandSource {
  width: number;
  height: number;
  firstRow: number;
  pixels: ArrayBuffer;
}

export interface BandRequest {
  id: number;
  settings: ManualEditSettings;
  /** The band's pixels as drawn, when they are new to the worker. */
  source?: BandSource;
  /** A buffer of an earlier answer, to be written again. */
  scratch?: ArrayBuffer;
}

export interface BandAnswer {
  id: number;
  pixels: ArrayBuffer;
}

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BandRequest>) => void) | null;
  postMessage(message: BandAnswer, transfer: Transferable[]): void;
};

let band: { width: number; height: number; firstRow: number; pixels: Uint8ClampedArray } | null = null;

scope.onmessage = ({ data: { id, settings, source, scratch } }) => {
  if (source) band = { ...source, pixels: new Uint8ClampedArray(source.pixels) };
  if (!band) throw new Error("no rows to render");
  const { width, height, firstRow, pixels } = band;
  const out =
    scratch?.byteLength === pixels.length ? new Uint8ClampedArray(scratch) : new Uint8ClampedArray(pixels.length);
  out.set(pixels);
  renderPreviewRows({ width, height, firstRow, data: out }, settings);
  scope.postMessage({ id, pixels: out.buffer }, [out.buffer]);
};
