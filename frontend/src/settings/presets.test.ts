import { beforeEach, describe, expect, it } from "vitest";
import { MANUAL_PRESETS_KEY } from "../app/storageKeys";
import { installMemoryStorage, type MemoryStorage } from "../testing/memoryStorage";
import { reduceCubeLut } from "./cube";
import {
  appendLocalPreset,
  buildPresetFile,
  makeLocalPreset,
  parsePresetFile,
  presetFileSlug,
  readLocalPresets,
  writeLocalPresets,
} from "./presets";
import { defaultSettings, normalizeSettings } from "./settings";

let storage: MemoryStorage;
beforeEach(() => {
  storage = installMemoryStorage();
});

describe("local presets", () => {
  it("round-trips as one compact array, keeping the last 12", () => {
    let list = readLocalPresets();
    expect(list).toEqual([]);
    for (let i = 1; i <= 13; i += 1) {
      list = appendLocalPreset(
        list,
        makeLocalPreset(`P${i}`, { exposure: i }, new Date(Date.UTC(2026, 0, 1, 0, 0, i))),
      );
    }
    writeLocalPresets(list);
    const read = readLocalPresets();
    expect(read.map((p) => p.name)).toEqual(Array.from({ length: 12 }, (_, i) => `P${i + 2}`));
    expect(read[0]).toMatchObject({ id: String(Date.UTC(2026, 0, 1, 0, 0, 2)), createdAt: "2026-01-01T00:00:02.000Z" });
    expect(read[0].settings.exposure).toBe(2);
    expect(storage.getItem(MANUAL_PRESETS_KEY)).not.toMatch(/\n/);
  });

  it.each(["not json", "{}", '"text"', "[null, 3]"])("reads unusable stored text %j as no presets", (text) => {
    storage.setItem(MANUAL_PRESETS_KEY, text);
    expect(readLocalPresets()).toEqual([]);
  });

  it("lets a refused write reach the caller", () => {
    storage.setItem = () => {
      throw new Error("QuotaExceededError");
    };
    expect(() => writeLocalPresets([])).toThrow("QuotaExceededError");
  });
});

describe("preset file", () => {
  it("is two-space indented JSON without a trailing newline, and reads back", () => {
    const settings = { ...normalizeSettings({ exposure: 12 }), note: "x" };
    const text = buildPresetFile("Ensaio Café preset", settings);
    expect(text.startsWith('{\n  "app": "ZEM Photo Editor",\n  "kind": "zem-photo-editor-preset",\n')).toBe(true);
    expect(text).toContain('\n  "name": "Ensaio Café preset",\n  "settings": {\n    "exposure": 12,\n');
    expect(text).toContain('"note": "x"\n  },\n  "version": 1\n}');
    expect(text.endsWith("}")).toBe(true);
    expect(parsePresetFile(text)).toEqual(settings);
  });

  it.each([
    ["a bare settings object", '{"contrast": 5}', 5],
    ["a file of another kind", '{"kind": "other", "settings": {"contrast": 7}}', 7],
    ["an array, read as a bare object", "[1]", 0],
  ])("accepts %s", (_, text, contrast) => {
    expect(parsePresetFile(text).contrast).toBe(contrast);
  });

  it.each(['{"settings": null}', "null", "0", '{"settings": ""}'])("refuses %s with Preset sem ajustes.", (text) => {
    expect(() => parsePresetFile(text)).toThrow("Preset sem ajustes.");
  });

  it("passes the JSON reader's error on", () => {
    expect(() => parsePresetFile("{oops")).toThrow(SyntaxError);
  });

  it.each([
    ["Ensaio Café 01!", "ensaio_cafe_01"],
    ["Ensaio Café preset", "ensaio_cafe_preset"],
    ["  --Noite__Azul--  ", "--noite__azul--"],
    ["!!! ???", "preset_zem"],
    ["   ", "preset_zem"],
    ["Ação ☀ 2", "acao_2"],
  ])("slugs %j as %j", (name, slug) => {
    expect(presetFileSlug(name)).toBe(slug);
  });
});

describe("reduceCubeLut", () => {
  const corners = ["0 0 0", "1 0 0", "0 1 0", "1 1 0", "0 0 1", "1 0 1", "0 1 1", "1 1 1"];
  const cube = (rows: string[]) =>
    ['TITLE "x"', "# comment", "LUT_3D_SIZE 2", "DOMAIN_MIN 0 0 0", ...rows].join("\r\n");

  it("reduces the unit-cube corners to the known six values over the given settings", () => {
    const result = reduceCubeLut(cube(corners), normalizeSettings({ clarity: 9, enabled: { exposure: false } }));
    const six = ["exposure", "contrast", "temperature", "tint", "vibrance", "saturation"] as const;
    expect(six.map((key) => result[key] + 0)).toEqual([0, 35, 0, 0, 40, 32]);
    expect(result.clarity).toBe(9);
    expect(result.enabled.exposure).toBe(false);
  });

  it("drops rows out of -0.2..1.2 and fails below eight usable rows", () => {
    expect(() => reduceCubeLut(cube([...corners.slice(0, 7), "1.3 0 0"]), defaultSettings())).toThrow(
      "LUT sem amostras suficientes.",
    );
    expect(() => reduceCubeLut(cube(corners.slice(0, 7)), defaultSettings())).toThrow("LUT sem amostras suficientes.");
  });

  it("reads extra fields and signed or exponent numbers", () => {
    const rows = Array.from({ length: 8 }, () => "+5e-1 0.5 .5 99");
    const result = reduceCubeLut(cube(rows), defaultSettings());
    expect([result.exposure, result.contrast, result.vibrance, result.saturation]).toEqual([0, -44, -50, -51]);
  });
});
