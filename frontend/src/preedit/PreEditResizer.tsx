import { memo, type KeyboardEvent, type PointerEvent, type RefObject } from "react";
import {
  draggedToolsWidth,
  TOOLS_WIDTH_DEFAULT,
  TOOLS_WIDTH_MAX,
  TOOLS_WIDTH_MIN,
  TOOLS_WIDTH_STEP,
} from "./preEditLayout";

interface PreEditResizerProps {
  layoutRef: RefObject<HTMLElement | null>;
  width: number;
  onWidthChange: (width: number) => void;
}

// The handle between the preview and the tool panel: drag, keys or double-click.
export const PreEditResizer = memo(function PreEditResizer({ layoutRef, width, onWidthChange }: PreEditResizerProps) {
  const startDrag = (event: PointerEvent<HTMLButtonElement>) => {
    const layout = layoutRef.current;
    if (!layout) return;
    event.preventDefault();
    const box = layout.getBoundingClientRect();
    const move = (moveEvent: globalThis.PointerEvent) =>
      onWidthChange(draggedToolsWidth(box.right, box.width, moveEvent.clientX));
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", () => window.removeEventListener("pointermove", move), { once: true });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === "ArrowLeft") onWidthChange(Math.min(TOOLS_WIDTH_MAX, width + TOOLS_WIDTH_STEP));
    else if (event.key === "ArrowRight") onWidthChange(Math.max(TOOLS_WIDTH_MIN, width - TOOLS_WIDTH_STEP));
    else if (event.key === "Home") onWidthChange(TOOLS_WIDTH_DEFAULT);
    else return;
    event.preventDefault();
  };

  return (
    <button
      type="button"
      className="preedit-resizer"
      aria-label="Redimensionar painel de ajustes"
      title="Arraste para redimensionar"
      onPointerDown={startDrag}
      onKeyDown={onKeyDown}
      onDoubleClick={() => onWidthChange(TOOLS_WIDTH_DEFAULT)}
    />
  );
});
