// Renders one band of rows of the preview off the page's thread. The band's
// source pixels stay here between renders (they come once per drawn copy) and
// so do its studio masks, which depend on the size alone. The page works the
// look out once per render and sends its numbers along: code that runs once a
// render stays slow in a worker, and so does a new typed array, so a render
// allocates next to nothing here and the look's tables are written into the
// ones this worker keeps. A render is one message each way, the answer's
// buffer transferred, not copied, and handed back with the next request to be
// written again.
import { lookMasks, renderPreviewRows } from "./renderPreviewPixels";
import { newRow, rowLookFrom, type LookNumbers, type Row, type RowLook } from "./rowStages";

/** The rows firstRow .. firstRow + rows - 1 of an image of width x height. */
export interface BandSource {
  width: number;
  height: number;
  firstRow: number;
  pixels: ArrayBuffer;
}

export interface BandRequest {
  id: number;
  look: LookNumbers;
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

let band: { width: number; height: number; firstRow: number; pixels: Uint8ClampedArray; row: Row } | null = null;
let kept: RowLook | null = null;

scope.onmessage = ({ data: { id, look: numbers, source, scratch } }) => {
  if (source) band = { ...source, pixels: new Uint8ClampedArray(source.pixels), row: newRow(source.width) };
  if (!band) throw new Error("no rows to render");
  const look = (kept = rowLookFrom(numbers, kept));
  const { width, height, firstRow, pixels, row } = band;
  const out =
    scratch?.byteLength === pixels.length ? new Uint8ClampedArray(scratch) : new Uint8ClampedArray(pixels.length);
  out.set(pixels);
  renderPreviewRows(out, width, look, lookMasks(look, width, height, firstRow, pixels.length / (width * 4)), row);
  scope.postMessage({ id, pixels: out.buffer }, [out.buffer]);
};
