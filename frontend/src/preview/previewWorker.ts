// Renders one strip of the preview off the page's thread; the strip's buffer
// comes and goes back transferred, not copied.
import type { ManualEditSettings } from "../settings/settings";
import { renderPreviewRows } from "./renderPreviewPixels";

export interface StripRequest {
  id: number;
  width: number;
  height: number;
  firstRow: number;
  settings: ManualEditSettings;
  pixels: ArrayBuffer;
}

export interface StripAnswer {
  id: number;
  pixels: ArrayBuffer;
}

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<StripRequest>) => void) | null;
  postMessage(message: StripAnswer, transfer: Transferable[]): void;
};

scope.onmessage = ({ data: { id, width, height, firstRow, settings, pixels } }) => {
  renderPreviewRows({ width, height, firstRow, data: new Uint8ClampedArray(pixels) }, settings);
  scope.postMessage({ id, pixels }, [pixels]);
};
