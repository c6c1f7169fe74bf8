// What a renderer sees of the settings: a switched-off adjustment counts as 0.
import type { AdjustmentKey, HslChannelKey, HslColorKey, ManualEditSettings } from "../settings/settings";

export function activeValue(settings: ManualEditSettings, name: AdjustmentKey): number {
  return settings.enabled[name] === true ? settings[name] : 0;
}

export function activeHslValue(settings: ManualEditSettings, color: HslColorKey, channel: HslChannelKey): number {
  return settings.enabled.hsl[color][channel] === true ? settings.hsl[color][channel] : 0;
}
