// A removed image keeps its decoded pixels, and a dropped canvas its backing
// store, until the collector comes by; these let the web view drop them as the
// screen that showed them is left.

export function releaseImage(image: HTMLImageElement | null): void {
  image?.removeAttribute("src");
}

export function releaseCanvas(canvas: HTMLCanvasElement | null): void {
  if (!canvas) return;
  canvas.width = 0;
  canvas.height = 0;
}

/** A ref callback that releases the image when its element goes away. */
export function releasedOnUnmount(image: HTMLImageElement | null): () => void {
  return () => releaseImage(image);
}
