import { describe, expect, it } from "vitest";
import { invoke } from "./bridge";

describe("bridge", () => {
  it("refuses a call when no native bridge is present", () => {
    (globalThis as { window?: unknown }).window = {};
    expect(() => invoke("list_accounts")).toThrow("Ponte nativa indisponivel.");
  });
});
