import { useMemo } from "react";
import { PreEditScreen } from "../../preedit/PreEditScreen";
import {
  defaultSettings,
  type AdjustmentKey,
  type HslChannelKey,
  type HslColorKey,
  type ManualEditSettings,
} from "../../settings/settings";
import {
  changeHsl,
  changeSetting,
  replaceSettings,
  saveManualSettings,
  toggleHsl,
  toggleHslColor,
  toggleSetting,
} from "../../settings/settingsActions";
import { go } from "../navigation";
import type { ShellStore } from "../shellStore";
import type { RouteProps } from "./routeProps";

// The screen's actions, made once per store so that the screen and its sliders
// keep the same handlers from one render to the next.
function preEditActions(store: ShellStore) {
  return {
    onSettingChange: (name: AdjustmentKey, value: number) => changeSetting(store, name, value),
    onSettingCommit: (settings: ManualEditSettings) => void saveManualSettings(store, settings),
    onSettingToggle: (name: AdjustmentKey, flag: boolean) => toggleSetting(store, name, flag),
    onHslChange: (color: HslColorKey, channel: HslChannelKey, value: number) => changeHsl(store, color, channel, value),
    onHslCommit: (settings: ManualEditSettings) => void saveManualSettings(store, settings),
    onHslToggle: (color: HslColorKey, channel: HslChannelKey, flag: boolean) => toggleHsl(store, color, channel, flag),
    onHslColorToggle: (color: HslColorKey, flag: boolean) => toggleHslColor(store, color, flag),
    onReset: () => void replaceSettings(store, defaultSettings()),
    onSettingsReplace: (settings: ManualEditSettings) => void replaceSettings(store, settings),
    onContinue: () => go(store, "export"),
  };
}

export function PreEditRoute({ store, state: { workspace }, values }: RouteProps) {
  const actions = useMemo(() => preEditActions(store), [store]);
  const { activeProject, libraryTotals: totals } = values;
  if (!activeProject) return null;
  return (
    <PreEditScreen
      activeProject={activeProject}
      photos={totals.photos}
      selectedTotal={totals.selectedTotal}
      isLibraryLoading={workspace.isLibraryLoading}
      isSettingsSaving={workspace.isSettingsSaving}
      settings={workspace.settings}
      {...actions}
    />
  );
}
