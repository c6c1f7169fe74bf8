// The user's local presets and the preset file that is downloaded and imported.
import { MANUAL_PRESETS_KEY } from "../app/storageKeys";
import { readJson, writeText } from "../app/webStorage";
import { normalizeSettings, type ManualEditSettings } from "./settings";

export const LOCAL_PRESET_LIMIT = 12;
export const PRESET_FILE_SUFFIX = ".zempreset.json";

export interface LocalPreset {
  id: string;
  name: string;
  settings: ManualEditSettings;
  createdAt: string;
}

/** The stored presets, oldest first; an empty list when nothing usable is stored. */
export function readLocalPresets(): LocalPreset[] {
  const parsed = readJson(MANUAL_PRESETS_KEY);
  // Anything but a list of objects would break the preset selector.
  if (!Array.isArray(parsed)) return [];
  return parsed.filter((entry): entry is LocalPreset => typeof entry === "object" && entry !== null);
}

/** Stores the list; a refused write reaches the caller. */
export function writeLocalPresets(presets: LocalPreset[]): void {
  writeText(MANUAL_PRESETS_KEY, JSON.stringify(presets));
}

export function makeLocalPreset(name: string, settings: unknown, now: Date = new Date()): LocalPreset {
  return { id: String(now.getTime()), name, settings: normalizeSettings(settings), createdAt: now.toISOString() };
}

/** The list with the preset appended, the oldest dropped beyond the limit. */
export function appendLocalPreset(presets: LocalPreset[], preset: LocalPreset): LocalPreset[] {
  return [...presets, preset].slice(-LOCAL_PRESET_LIMIT);
}

/** The settings of a preset file or of a bare settings object. */
export function parsePresetFile(text: string): ManualEditSettings {
  const parsed: unknown = JSON.parse(text);
  const taken =
    typeof parsed === "object" && parsed !== null && Object.hasOwn(parsed, "settings")
      ? (parsed as { settings: unknown }).settings
      : parsed;
  if (!taken) throw new Error("Preset sem ajustes.");
  return normalizeSettings(taken);
}

export function buildPresetFile(name: string, settings: unknown): string {
  const file = {
    app: "ZEM Photo Editor",
    kind: "zem-photo-editor-preset",
    name,
    settings: normalizeSettings(settings),
    version: 1,
  };
  return JSON.stringify(file, null, 2);
}

/** A file-name stem safe on every system: accents dropped, ASCII only, lower case. */
export function presetFileSlug(name: string): string {
  const slug = name
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^A-Za-z0-9_-]+/g, "_")
    .replace(/^_+|_+$/g, "")
    .toLowerCase();
  return slug || "preset_zem";
}
