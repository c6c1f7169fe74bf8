// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { DRIFT_SHIFT_PX, driftShift, easeInOut, startFabricDrift, untilShiftChanges } from "./fabricDrift";

const RUN = 22000;

describe("background drift", () => {
  it("eases in and out like the CSS timing function", () => {
    expect([easeInOut(0), easeInOut(0.5), easeInOut(1)].map((v) => v.toFixed(6))).toEqual([
      "0.000000",
      "0.500000",
      "1.000000",
    ]);
    // Reference points of cubic-bezier(0.42, 0, 0.58, 1).
    expect(easeInOut(0.25)).toBeCloseTo(0.1291, 3);
    expect(easeInOut(0.75)).toBeCloseTo(0.8709, 3);
  });

  it("runs to the full shift in one run and back in the next, endlessly", () => {
    expect([0, RUN / 2, RUN, 1.5 * RUN, 2 * RUN, 3 * RUN].map((t) => driftShift(t, RUN))).toEqual([
      0, 15, 30, 15, 0, 30,
    ]);
    for (let t = 0; t < RUN; t += 997) expect(driftShift(2 * RUN - t, RUN)).toBe(driftShift(t, RUN));
  });

  it("wakes exactly when the next pixel is reached: one change per pixel and run", () => {
    let changes = 0;
    for (let t = 0; ;) {
      const wait = untilShiftChanges(t, RUN);
      if (t + wait >= 2 * RUN) break;
      expect(driftShift(t + wait - 0.5, RUN)).toBe(driftShift(t, RUN));
      expect(driftShift(t + wait + 0.5, RUN)).not.toBe(driftShift(t, RUN));
      t += wait + 0.5;
      changes += 1;
    }
    expect(changes).toBe(2 * DRIFT_SHIFT_PX);
  });
});

describe("drifting layers", () => {
  afterEach(() => vi.useRealTimers());

  function layers(reduced: boolean) {
    const listeners: (() => void)[] = [];
    const query = {
      matches: reduced,
      addEventListener: (_: string, f: () => void) => listeners.push(f),
      removeEventListener: () => {},
    };
    window.matchMedia = (() => query) as unknown as typeof window.matchMedia;
    const white = document.createElement("div");
    const yellow = document.createElement("div");
    return { white, yellow, query, listeners };
  }

  it("move in opposite directions by whole pixels, a few times a second", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
    const { white, yellow } = layers(false);
    const stop = startFabricDrift(white, yellow, RUN);
    expect(white.style.transform).toBe("translateX(0px)");
    vi.advanceTimersByTime(RUN / 2);
    expect(white.style.transform).toBe("translateX(15px)");
    expect(yellow.style.transform).toBe("translateX(-15px)");
    expect(vi.getTimerCount()).toBe(1);
    stop();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("stand still while reduced motion is asked for, and go on when it is not", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
    const { white, yellow, query, listeners } = layers(true);
    startFabricDrift(white, yellow, RUN);
    vi.advanceTimersByTime(RUN / 2);
    expect([white.style.transform, vi.getTimerCount()]).toEqual(["translateX(0px)", 0]);
    query.matches = false;
    for (const listener of listeners) listener();
    expect(white.style.transform).toBe("translateX(15px)");
  });
});
