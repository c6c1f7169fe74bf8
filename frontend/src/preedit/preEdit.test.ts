import { beforeEach, describe, expect, it } from "vitest";
import { PREEDIT_FRAME_KEY, PREEDIT_TOOLS_WIDTH_KEY } from "../app/storageKeys";
import { previewSize } from "../preview/PreviewCanvas";
import { installMemoryStorage, type MemoryStorage } from "../testing/memoryStorage";
import { photo } from "../testing/records";
import { draggedToolsWidth, readPreviewFrame, readToolsWidth, storeToolsWidth } from "./preEditLayout";
import { importedPresetName } from "./PreEditPresetBar";
import { previewPhoto } from "./PreEditScreen";
import { formatSliderValue, sliderPercent } from "./sliderValues";

let storage: MemoryStorage;
beforeEach(() => {
  storage = installMemoryStorage();
});

describe("slider value", () => {
  it.each([
    [12, -100, "", "+12"],
    [-12.5, -100, "", "-12"],
    [0, -100, "", "0"],
    [-0.4, -100, "", "0"],
    [220, 0, "deg", "220deg"],
    [34.5, 0, "", "35"],
  ])("formats %d (min %d) as %s", (value, min, suffix, text) => {
    expect(formatSliderValue(value, min, suffix)).toBe(text);
  });

  it("fills from the minimum, clamped to the range", () => {
    expect([sliderPercent(0, -100, 100), sliderPercent(90, 0, 360), sliderPercent(500, 0, 100)]).toEqual([50, 25, 100]);
  });
});

describe("stored layout", () => {
  it.each([
    [null, 390],
    ["900", 620],
    ["100", 320],
    ["450.4", 450.4],
    ["wide", 390],
    ["", 390],
  ])("reads a stored width %j as %d", (stored, width) => {
    if (stored !== null) storage.setItem(PREEDIT_TOOLS_WIDTH_KEY, stored);
    expect(readToolsWidth()).toBe(width);
  });

  it("stores widths rounded", () => {
    expect(storeToolsWidth(450.5)).toBe(451);
    expect(storage.getItem(PREEDIT_TOOLS_WIDTH_KEY)).toBe("451");
  });

  it("keeps a dragged panel between 320 and 470 pixels in a 900-pixel layout", () => {
    expect(draggedToolsWidth(1000, 900, 100)).toBe(470);
    expect(draggedToolsWidth(1000, 900, 990)).toBe(320);
    expect(draggedToolsWidth(1000, 900, 599.6)).toBe(400);
    expect(draggedToolsWidth(2000, 1400, 0)).toBe(620);
  });

  it("reads an unknown frame as auto", () => {
    storage.setItem(PREEDIT_FRAME_KEY, "square");
    expect(readPreviewFrame()).toBe("auto");
    storage.setItem(PREEDIT_FRAME_KEY, "landscape");
    expect(readPreviewFrame()).toBe("landscape");
  });
});

describe("preview photo", () => {
  it("prefers the first selected previewable photo, then the first previewable one", () => {
    const raw = photo("a.cr2", { previewable: false, selectionStatus: "selected" });
    const plain = photo("b.jpg");
    const chosen = photo("c.jpg", { selectionStatus: "selected" });
    expect(previewPhoto([raw, plain, chosen])).toBe(chosen);
    expect(previewPhoto([raw, plain])).toBe(plain);
    expect(previewPhoto([raw])).toBeNull();
  });

  it.each([
    [4000, 3000, 720, 540],
    [500, 300, 500, 300],
    [3000, 4000, 540, 720],
    [10000, 5, 720, 1],
  ])("renders %dx%d at %dx%d", (width, height, w, h) => {
    expect(previewSize(width, height)).toEqual({ width: w, height: h });
  });
});

describe("imported preset name", () => {
  it.each([
    ["looks.zempreset.json", "looks"],
    ["grade.CUBE", "grade"],
    ["tons.json", "tons"],
    ["duplo.zempreset.json.json", "duplo.zempreset.json"],
    [".cube", "Preset importado"],
  ])("names %s as %s", (file, name) => {
    expect(importedPresetName(file)).toBe(name);
  });
});
