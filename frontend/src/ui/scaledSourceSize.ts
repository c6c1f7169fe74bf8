import { useLayoutEffect, useState, type RefObject } from "react";

/**
 * The size of the scaled image to ask for an element drawn on screen, by
 * sizeFor(width, height, devicePixelRatio) of its box; 0 until measured.
 * Measured before the first paint, so that the image is asked for once at its
 * size; a box that grows asks for a larger one, one that shrinks keeps it.
 * shown tells whether the element is on screen.
 */
export function useScaledSourceSize(
  element: RefObject<Element | null>,
  sizeFor: (width: number, height: number, pixelRatio: number) => number,
  shown: boolean,
): number {
  const [size, setSize] = useState(0);
  useLayoutEffect(() => {
    const box = element.current;
    if (!box) return;
    const measure = () => {
      const { width, height } = box.getBoundingClientRect();
      const wanted = sizeFor(width, height, window.devicePixelRatio);
      setSize((current) => Math.max(current, wanted));
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, [element, sizeFor, shown]);
  return size;
}
