// The shell's operations on the manual settings being edited. Every committed
// change is saved at once; each answer replaces the settings on screen.
import { activeProject } from "../app/derived";
import { replaceById } from "../app/listUpdates";
import type { ShellStore } from "../app/shellStore";
import { invoke } from "../bridge";
import { errorText } from "../format";
import type { Project } from "../types";
import {
  HSL_CHANNEL_KEYS,
  normalizeSettings,
  setLinkedSetting,
  type AdjustmentKey,
  type HslChannelKey,
  type HslColorKey,
  type ManualEditSettings,
} from "./settings";

function currentSettings(store: ShellStore): ManualEditSettings {
  return store.get().workspace.settings;
}

function showSettings(store: ShellStore, settings: ManualEditSettings): void {
  store.patch("workspace", { settings });
}

/** The settings a project opens with. */
export function projectSettings(project: Project | null): ManualEditSettings {
  return normalizeSettings(project?.manualSettings);
}

/** A project answered by the native side replaces its row; its settings show when it is still the open one. */
export function applySavedProject(store: ShellStore, saved: Project): void {
  const { projects, activeProjectId } = store.get().workspace;
  store.patch("workspace", { projects: replaceById(projects, saved) });
  if (saved.id === activeProjectId) showSettings(store, projectSettings(saved));
}

export async function saveManualSettings(store: ShellStore, object: unknown): Promise<void> {
  const project = activeProject(store.get().workspace);
  if (!project) return;
  const settings = normalizeSettings(object);
  store.patch("workspace", { isSettingsSaving: true, errorMessage: "" });
  try {
    const saved = await invoke("update_project_manual_settings", {
      payload: { projectId: project.id, settings },
    });
    applySavedProject(store, saved);
  } catch (error) {
    store.patch("workspace", { errorMessage: errorText(error, "Nao consegui salvar os ajustes manuais.") });
  } finally {
    store.patch("workspace", { isSettingsSaving: false });
  }
}

export function changeSetting(store: ShellStore, name: AdjustmentKey, value: number): void {
  showSettings(store, setLinkedSetting(currentSettings(store), name, value));
}

export function withSettingFlag(settings: ManualEditSettings, name: AdjustmentKey, flag: boolean): ManualEditSettings {
  return normalizeSettings({ ...settings, enabled: { ...settings.enabled, [name]: flag } });
}

export function withHslValue(
  settings: ManualEditSettings,
  color: HslColorKey,
  channel: HslChannelKey,
  value: number,
): ManualEditSettings {
  return normalizeSettings({
    ...settings,
    hsl: { ...settings.hsl, [color]: { ...settings.hsl[color], [channel]: value } },
  });
}

export function withHslFlags(
  settings: ManualEditSettings,
  color: HslColorKey,
  flags: Partial<Record<HslChannelKey, boolean>>,
): ManualEditSettings {
  const hsl = { ...settings.enabled.hsl, [color]: { ...settings.enabled.hsl[color], ...flags } };
  return normalizeSettings({ ...settings, enabled: { ...settings.enabled, hsl } });
}

export function allHslFlags(flag: boolean): Record<HslChannelKey, boolean> {
  return Object.fromEntries(HSL_CHANNEL_KEYS.map((channel) => [channel, flag])) as Record<HslChannelKey, boolean>;
}

export function toggleSetting(store: ShellStore, name: AdjustmentKey, flag: boolean): void {
  showSettings(store, withSettingFlag(currentSettings(store), name, flag));
}

export function changeHsl(store: ShellStore, color: HslColorKey, channel: HslChannelKey, value: number): void {
  showSettings(store, withHslValue(currentSettings(store), color, channel, value));
}

export function toggleHsl(store: ShellStore, color: HslColorKey, channel: HslChannelKey, flag: boolean): void {
  showSettings(store, withHslFlags(currentSettings(store), color, { [channel]: flag }));
}

export function toggleHslColor(store: ShellStore, color: HslColorKey, flag: boolean): void {
  showSettings(store, withHslFlags(currentSettings(store), color, allHslFlags(flag)));
}

/** Shows the object and saves it to the project (reset, presets, imports). */
export function replaceSettings(store: ShellStore, object: unknown): Promise<void> {
  const settings = normalizeSettings(object);
  showSettings(store, settings);
  return saveManualSettings(store, settings);
}
