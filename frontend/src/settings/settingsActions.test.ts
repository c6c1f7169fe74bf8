import { beforeEach, describe, expect, it } from "vitest";
import { createShellStore, type ShellStore } from "../app/shellStore";
import { project } from "../testing/records";
import { installScriptedBridge, settle, type ScriptedBridge } from "../testing/scriptedBridge";
import { normalizeSettings } from "./settings";
import { changeSetting, replaceSettings, saveManualSettings, toggleHslColor, toggleSetting } from "./settingsActions";

let bridge: ScriptedBridge;
let store: ShellStore;

beforeEach(() => {
  bridge = installScriptedBridge();
  store = createShellStore();
  store.patch("workspace", { projects: [project("p1"), project("p2")], activeProjectId: "p1" });
});

const shown = () => store.get().workspace.settings;

describe("editing", () => {
  it("links a moved grading hue to its saturation and keeps a switched-off value", () => {
    changeSetting(store, "shadowsHue", 200.4);
    expect([shown().shadowsHue, shown().shadowsSaturation]).toEqual([200.4, 34]);
    toggleSetting(store, "shadowsHue", false);
    expect([shown().enabled.shadowsHue, shown().shadowsHue]).toEqual([false, 200.4]);
    toggleHslColor(store, "blue", false);
    expect(shown().enabled.hsl.blue).toEqual({ hue: false, saturation: false, luminance: false });
    expect(bridge.calls).toEqual([]);
  });
});

describe("saveManualSettings", () => {
  it("sends the normalised object and shows the stored answer", async () => {
    void saveManualSettings(store, { exposure: 250 });
    expect(store.get().workspace.isSettingsSaving).toBe(true);
    const [call] = bridge.calls;
    expect(call.command).toBe("update_project_manual_settings");
    expect(call.args).toEqual({ payload: { projectId: "p1", settings: normalizeSettings({ exposure: 250 }) } });
    call.resolve(project("p1", { manualSettings: normalizeSettings({ exposure: 100 }) }));
    await settle();
    expect(shown().exposure).toBe(100);
    expect(store.get().workspace.projects[0].manualSettings.exposure).toBe(100);
    expect(store.get().workspace.isSettingsSaving).toBe(false);
  });

  it("keeps the unsaved values and shows the native text when the save fails", async () => {
    void replaceSettings(store, { contrast: 12.5 });
    bridge.calls[0].reject("invalid type: floating point `12.5`, expected i64");
    await settle();
    expect(store.get().workspace).toMatchObject({
      errorMessage: "invalid type: floating point `12.5`, expected i64",
      isSettingsSaving: false,
    });
    expect(shown().contrast).toBe(12.5);
    expect(store.get().workspace.projects[0].manualSettings.contrast).toBe(0);
  });

  it("does not show a late answer over another project's settings", async () => {
    void saveManualSettings(store, { exposure: 30 });
    store.patch("workspace", { activeProjectId: "p2", settings: normalizeSettings({ exposure: -5 }) });
    bridge.calls[0].resolve(project("p1", { manualSettings: normalizeSettings({ exposure: 30 }) }));
    await settle();
    expect(shown().exposure).toBe(-5);
    expect(store.get().workspace.projects[0].manualSettings.exposure).toBe(30);
  });
});
