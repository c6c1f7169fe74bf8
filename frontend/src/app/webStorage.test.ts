import { beforeEach, describe, expect, it } from "vitest";
import { installMemoryStorage, type MemoryStorage } from "../testing/memoryStorage";
import { readJson, readText, removeIfAllowed, updateJsonIfAllowed, writeText, writeTextIfAllowed } from "./webStorage";

let storage: MemoryStorage;
beforeEach(() => {
  storage = installMemoryStorage();
});

// A web view whose storage refuses every access, as with storage turned off.
function refuseStorage() {
  Object.defineProperty(window, "localStorage", {
    configurable: true,
    enumerable: false,
    get() {
      throw new Error("SecurityError");
    },
  });
}

describe("local storage", () => {
  it("reads nothing stored, a refused storage and a text that is not JSON alike", () => {
    expect([readText("k"), readJson("k")]).toEqual([null, undefined]);
    storage.setItem("k", "{broken");
    expect([readText("k"), readJson("k")]).toEqual(["{broken", undefined]);
    refuseStorage();
    expect([readText("k"), readJson("k")]).toEqual([null, undefined]);
  });

  it("drops a refused write unless the caller is to see it", () => {
    refuseStorage();
    expect(() => writeTextIfAllowed("k", "v")).not.toThrow();
    expect(() => removeIfAllowed("k")).not.toThrow();
    expect(() => updateJsonIfAllowed("k", {}, () => {})).not.toThrow();
    expect(() => writeText("k", "v")).toThrow("SecurityError");
  });

  it("updates a stored object, and leaves a text that is not JSON as it was", () => {
    updateJsonIfAllowed<Record<string, number>>("k", {}, (value) => {
      value.a = 1;
    });
    expect(storage.getItem("k")).toBe('{"a":1}');
    storage.setItem("k", "{broken");
    updateJsonIfAllowed<Record<string, number>>("k", {}, (value) => {
      value.b = 2;
    });
    expect(storage.getItem("k")).toBe("{broken");
  });
});
