// Renders strips of the preview off the page's thread; a strip's buffer comes
// and goes back transferred, not copied.
import type { ManualEditSettings } from "../settings/settings";
import { renderPreviewRows } from "./renderPreviewPixels";

export interface StripRequest {
  id: number;
  /** The strip's index in the render's layout. */
  strip: number;
  width: number;
  height: number;
  firstRow: number;
  settings: ManualEditSettings;
  pixels: ArrayBuffer;
}

export interface StripAnswer {
  id: number;
  strip: number;
  pixels: ArrayBuffer;
}

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<StripRequest>) => void) | null;
  postMessage(message: StripAnswer, transfer: Transferable[]): void;
};

scope.onmessage = ({ data: { id, strip, width, height, firstRow, settings, pixels } }) => {
  renderPreviewRows({ width, height, firstRow, data: new Uint8ClampedArray(pixels) }, settings);
  scope.postMessage({ id, strip, pixels }, [pixels]);
};
