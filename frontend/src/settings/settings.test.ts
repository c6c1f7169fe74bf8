import { describe, expect, it } from "vitest";
import defaults from "../../../tests/manual_settings_defaults.json";
import { defaultSettings, normalizeSettings, setLinkedSetting } from "./settings";

describe("defaultSettings", () => {
  it("matches the native default record, key order included", () => {
    expect(JSON.stringify(defaultSettings())).toBe(JSON.stringify(defaults));
  });

  it("hands out a fresh object each time", () => {
    const a = defaultSettings();
    a.hsl.red.hue = 5;
    a.enabled.hsl.red.hue = false;
    expect(defaultSettings().hsl.red.hue).toBe(0);
    expect(defaultSettings().enabled.hsl.red.hue).toBe(true);
  });
});

describe("normalizeSettings", () => {
  it.each([undefined, null, false, 0, "", {}])("completes %j to the defaults", (value) => {
    expect(normalizeSettings(value)).toEqual(defaultSettings());
  });

  it("keeps given values, completes the rest and keeps foreign members last", () => {
    const result = normalizeSettings({
      note: "mine",
      exposure: 12,
      hsl: { red: { hue: 30, extra: 1 }, teal: { hue: 9 } },
      enabled: { contrast: null, tint: false, texture: 0, bogus: false, hsl: { blue: { luminance: false }, teal: {} } },
    });
    expect(result.exposure).toBe(12);
    expect(result.shadowsHue).toBe(220);
    expect(result.hsl.red).toEqual({ hue: 30, saturation: 0, luminance: 0, extra: 1 });
    expect(result.hsl).not.toHaveProperty("teal");
    expect(result.enabled.contrast).toBe(true);
    expect(result.enabled.tint).toBe(false);
    expect(result.enabled.texture).toBe(0);
    expect(result.enabled).not.toHaveProperty("bogus");
    expect(result.enabled.hsl.blue).toEqual({ hue: true, saturation: true, luminance: false });
    expect(result.enabled.hsl).not.toHaveProperty("teal");
    expect(Object.keys(result).slice(-3)).toEqual(["hsl", "enabled", "note"]);
    expect(Object.keys(result.enabled).at(-1)).toBe("hsl");
  });
});

describe("setLinkedSetting", () => {
  const withShadows = (saturation: number, flag: boolean) =>
    normalizeSettings({ shadowsSaturation: saturation, enabled: { shadowsSaturation: flag } });

  it.each([
    ["an enabled zero saturation is raised to 34", withShadows(0, true), "shadowsHue", 200, 34],
    ["a set saturation is kept", withShadows(5, true), "shadowsHue", 200, 5],
    ["a disabled saturation is kept", withShadows(0, false), "shadowsHue", 200, 0],
    ["moving the saturation itself links nothing", withShadows(0, true), "shadowsSaturation", 0, 0],
  ] as const)("%s", (_, settings, name, value, expected) => {
    const result = setLinkedSetting(settings, name, value);
    expect(result[name]).toBe(value);
    expect(result.shadowsSaturation).toBe(expected);
  });

  it("pairs each hue with its own saturation only", () => {
    const result = setLinkedSetting(defaultSettings(), "highlightsHue", 60);
    expect([result.shadowsSaturation, result.midtonesSaturation, result.highlightsSaturation]).toEqual([0, 0, 34]);
  });
});
