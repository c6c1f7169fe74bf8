// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { RangeSlider } from "./RangeSlider";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let unmount = () => {};
afterEach(() => unmount());

function draw(onCommit?: (value: number) => void) {
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  const onChange = vi.fn();
  act(() =>
    root.render(<RangeSlider value={40} min={-50} max={50} fillPercent={90} onChange={onChange} onCommit={onCommit} />),
  );
  unmount = () => {
    act(() => root.unmount());
    host.remove();
  };
  const input = host.querySelector<HTMLInputElement>("input")!;
  // The value a move leaves in the input, as the browser sets it.
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, "12");
  return { input, onChange };
}

describe("range slider", () => {
  it("draws its fill and hands every move on as a number", () => {
    const { input, onChange } = draw();
    expect(input.style.getPropertyValue("--slider-percent")).toBe("90%");
    expect(input.style.getPropertyValue("--rating-percent")).toBe("");
    act(() => input.dispatchEvent(new Event("input", { bubbles: true })));
    expect(onChange.mock.calls).toEqual([[12]]);
  });

  it("commits the input's value at a release, and at no other key", () => {
    const onCommit = vi.fn();
    const { input } = draw(onCommit);
    const releases: [string, Event][] = [
      ["pointer-up", new Event("pointerup", { bubbles: true })],
      ["blur", new FocusEvent("focusout", { bubbles: true })],
      ...["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"].map((key): [string, Event] => [
        key,
        new KeyboardEvent("keyup", { key, bubbles: true }),
      ]),
    ];
    for (const [name, event] of releases) {
      onCommit.mockClear();
      act(() => input.dispatchEvent(event));
      expect(onCommit.mock.calls, name).toEqual([[12]]);
    }
    onCommit.mockClear();
    for (const key of ["PageUp", "PageDown", "Tab", "a"])
      act(() => input.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true })));
    expect(onCommit).not.toHaveBeenCalled();
  });
});
