import { describe, expect, it, vi } from "vitest";
import { photo } from "../testing/records";
import { samePhoto } from "../ui/samePhoto";
import { createSelectionTileHandlers } from "./selectionTileHandlers";

describe("selection tiles across library answers", () => {
  it("keep each path's handlers while it stays on screen", () => {
    const handlers = createSelectionTileHandlers();
    handlers.show([photo("a.jpg"), photo("b.jpg")], () => {});
    const first = handlers.of("/fotos/a.jpg");
    handlers.show([photo("a.jpg", { selectionStatus: "selected" }), photo("b.jpg")], () => {});
    expect(handlers.of("/fotos/a.jpg")).toBe(first);
    expect(handlers.of("/fotos/b.jpg")).not.toBe(first);
  });

  it("act on the photo and the update handler of the latest answer", () => {
    const handlers = createSelectionTileHandlers();
    handlers.show([photo("a.jpg", { rating: 3 })], () => {});
    const { onSelect, onReject, onReset, onRate } = handlers.of("/fotos/a.jpg");
    const update = vi.fn();
    const latest = photo("a.jpg", { rating: 60, selectionStatus: "rejected" });
    handlers.show([latest], update);
    onSelect();
    onReject();
    onReset();
    onRate(40);
    expect(update.mock.calls).toEqual([
      [latest, "selected"],
      [latest, "rejected"],
      [latest, "unreviewed", 0],
      [latest, "rejected", 40],
    ]);
  });

  it("do nothing for a photo that left the grid", () => {
    const handlers = createSelectionTileHandlers();
    const update = vi.fn();
    handlers.show([photo("a.jpg")], update);
    const { onSelect } = handlers.of("/fotos/a.jpg");
    handlers.show([], update);
    onSelect();
    expect(update).not.toHaveBeenCalled();
  });

  it.each([
    ["selectionStatus", "selected"],
    ["rating", 80],
    ["sizeBytes", 2000],
    ["name", "b.jpg"],
    ["previewable", false],
    ["aiScore", 0.5],
  ] as const)("redraw a tile when its %s changes", (field, value) => {
    expect(samePhoto(photo("a.jpg"), photo("a.jpg", { [field]: value }))).toBe(false);
  });

  it("keep a tile whose photo came back unchanged", () => {
    expect(samePhoto(photo("a.jpg"), photo("a.jpg"))).toBe(true);
  });
});
