// Rewrites a canvas's RGBA pixels with the whole look; alpha stays as drawn.
import type { ManualEditSettings } from "../settings/settings";
import { toByte } from "./colour";
import {
  applyBaseAdjustments,
  applyColorGrading,
  applyHslBands,
  applyStudioEffects,
  buildPreviewLook,
  hasStudioEffects,
  studioMasks,
} from "./stages";

export interface PixelBuffer {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

export function renderPreviewPixels(image: PixelBuffer, settings: ManualEditSettings): void {
  const look = buildPreviewLook(settings);
  const { width, height, data } = image;
  const withBands = look.bands.length > 0;
  // Four masks per pixel, so a pixel's masks share its byte offset.
  const masks = hasStudioEffects(look) ? studioMasks(width, height) : null;
  const c = new Float64Array(3);
  for (let offset = 0; offset < width * height * 4; offset += 4) {
    c[0] = data[offset] / 255;
    c[1] = data[offset + 1] / 255;
    c[2] = data[offset + 2] / 255;
    applyBaseAdjustments(c, look);
    if (withBands) applyHslBands(c, look.bands);
    applyColorGrading(c, look);
    if (masks) applyStudioEffects(c, look, masks, offset);
    data[offset] = toByte(c[0]);
    data[offset + 1] = toByte(c[1]);
    data[offset + 2] = toByte(c[2]);
  }
}
