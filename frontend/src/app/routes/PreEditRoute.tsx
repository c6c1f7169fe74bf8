import { PreEditScreen } from "../../screens/PreEditScreen";
import { defaultSettings } from "../../settings/settings";
import {
  changeHsl,
  changeSetting,
  replaceSettings,
  saveManualSettings,
  toggleHsl,
  toggleHslColor,
  toggleSetting,
} from "../../settings/settingsActions";
import type { RouteProps } from "./routeProps";

export function PreEditRoute({ store, state: { workspace }, values }: RouteProps) {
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
      onSettingChange={(name, value) => changeSetting(store, name, value)}
      onSettingCommit={(settings) => void saveManualSettings(store, settings)}
      onSettingToggle={(name, flag) => toggleSetting(store, name, flag)}
      onHslChange={(color, channel, value) => changeHsl(store, color, channel, value)}
      onHslCommit={(settings) => void saveManualSettings(store, settings)}
      onHslToggle={(color, channel, flag) => toggleHsl(store, color, channel, flag)}
      onHslColorToggle={(color, flag) => toggleHslColor(store, color, flag)}
      onReset={() => void replaceSettings(store, defaultSettings())}
      onSettingsReplace={(settings) => void replaceSettings(store, settings)}
      onContinue={() => store.patch("workspace", { view: "export" })}
    />
  );
}
