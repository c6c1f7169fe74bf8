import { Image as ImageIcon } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { thumbnailFileSrc } from "../bridge";
import { PhotoThumbnail, thumbnailSize } from "../ui/PhotoThumbnail";
import { releaseCanvas, releasedOnUnmount, releaseImage } from "../ui/releaseImages";
import { useScaledSourceSize } from "../ui/scaledSourceSize";
import { roundHalfUp } from "../settings/numbers";
import type { ManualEditSettings } from "../settings/settings";
import type { Photo } from "../types";
import { cssFilterApproximation } from "./filterParams";
import { createPreviewRenderer, type PreviewRenderer } from "./previewRenderer";
import type { PixelBuffer } from "./renderPreviewPixels";

interface PreviewCanvasProps {
  photo: Photo;
  settings: ManualEditSettings;
  showOriginal: boolean;
  className?: string;
  onDimensions?: (width: number, height: number) => void;
}

/** Long side of the copy that is rendered. */
const PREVIEW_SIZE = 720;
const LOAD_TIMEOUT_MS = 8000;
// A finished render that a newer one has overtaken is not painted, unless the
// preview would otherwise stand still this long (a drag faster than renders).
const STALE_PAINT_MS = 100;

/** The size of the rendered copy: at most 720 pixels on the long side, never enlarged. */
export function previewSize(naturalWidth: number, naturalHeight: number): { width: number; height: number } {
  const scale = Math.min(1, PREVIEW_SIZE / Math.max(naturalWidth, naturalHeight));
  return {
    width: Math.max(1, roundHalfUp(naturalWidth * scale)),
    height: Math.max(1, roundHalfUp(naturalHeight * scale)),
  };
}

/**
 * The scaled form of the photo that the preview loads: the size that covers
 * the box drawn, and never below 720 on the shorter side, so that the copy
 * still has its 720 pixels on the long side, whatever the photo's shape.
 */
export function previewSourceSize(width: number, height: number, pixelRatio: number): number {
  return Math.max(thumbnailSize(width, height, pixelRatio), thumbnailSize(PREVIEW_SIZE, PREVIEW_SIZE, 1));
}

function previewSourceUrl(path: string, size: number): string {
  try {
    return thumbnailFileSrc(path, size);
  } catch {
    return "";
  }
}

function withClass(base: string, extra?: string): string {
  return extra ? `${base} ${extra}` : base;
}

// The live preview: a copy of the photo drawn into a canvas and rewritten with
// the look; the plain photo with a CSS filter where the pixels cannot be read.
export function PreviewCanvas({ photo, settings, showOriginal, className, onDimensions }: PreviewCanvasProps) {
  const stackRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement | null>(null);
  const imageRef = useRef<HTMLImageElement | null>(null);
  const copyRef = useRef<{
    canvas: HTMLCanvasElement;
    image: HTMLImageElement | null;
    pixels: ImageData | null;
  } | null>(null);
  const rendererRef = useRef<PreviewRenderer | null>(null);
  // Renders asked for and the last one painted, to tell an overtaken render;
  // whether one started since the last animation frame began.
  const rendersRef = useRef({ asked: 0, paintedAt: 0, startedInFrame: false });
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  const [failed, setFailed] = useState(false);
  const sourceSize = useScaledSourceSize(stackRef, previewSourceSize, photo.previewable && !failed);
  const source = photo.previewable && sourceSize > 0 ? previewSourceUrl(photo.path, sourceSize) : "";
  // A new source starts its load afresh, in the render that brings it.
  const [loadSource, setLoadSource] = useState(source);
  if (source !== loadSource) {
    setLoadSource(source);
    if (source) {
      setFailed(false);
      setLoading(true);
      setLoaded(false);
    }
  }

  useEffect(() => {
    if (!source) return;
    let cancelled = false;
    imageRef.current = null;
    const giveUp = () => {
      setFailed(true);
      setLoading(false);
      setLoaded(false);
    };
    const timer = window.setTimeout(() => {
      if (!cancelled) giveUp();
    }, LOAD_TIMEOUT_MS);
    const image = new Image();
    // The local-file scheme answers with CORS headers, so the pixels stay readable.
    image.crossOrigin = "anonymous";
    image.onload = () => {
      if (cancelled) return;
      window.clearTimeout(timer);
      imageRef.current = image;
      onDimensions?.(image.naturalWidth, image.naturalHeight);
      setLoaded(true);
    };
    image.onerror = () => {
      if (cancelled) return;
      window.clearTimeout(timer);
      giveUp();
    };
    image.src = source;
    return () => {
      cancelled = true;
      window.clearTimeout(timer);
      releaseImage(image);
    };
  }, [source, onDimensions]);

  useEffect(
    () => () => {
      rendererRef.current?.close();
      rendererRef.current = null;
      releaseCanvas(copyRef.current?.canvas ?? null);
      copyRef.current = null;
    },
    [],
  );
  const holdCanvas = useCallback((canvas: HTMLCanvasElement | null) => {
    canvasRef.current = canvas;
    return () => {
      canvasRef.current = null;
      releaseCanvas(canvas);
    };
  }, []);

  useEffect(() => {
    const image = imageRef.current;
    if (!photo.previewable || !loaded || failed || !image) return;
    const fail = () => {
      setFailed(true);
      setLoading(false);
    };
    const renders = rendersRef.current;
    let asked = 0;
    // The canvas on screen only ever receives finished renders; the photo is
    // drawn and read once in a canvas of its own, and the pixels read are the
    // source of every render of the same photo.
    const show = (rendered: PixelBuffer) => {
      const canvas = canvasRef.current;
      if (!canvas || imageRef.current !== image) return;
      const now = performance.now();
      if (asked !== renders.asked && now - renders.paintedAt < STALE_PAINT_MS) return;
      const context = canvas.getContext("2d", { willReadFrequently: true });
      if (!context) return fail();
      if (canvas.width !== rendered.width) canvas.width = rendered.width;
      if (canvas.height !== rendered.height) canvas.height = rendered.height;
      context.putImageData(
        new ImageData(rendered.data as Uint8ClampedArray<ArrayBuffer>, rendered.width, rendered.height),
        0,
        0,
      );
      renders.paintedAt = now;
      setLoading(false);
    };
    const renderSettings = () => {
      if (!canvasRef.current) return;
      try {
        const { width, height } = previewSize(image.naturalWidth, image.naturalHeight);
        const copy = (copyRef.current ??= { canvas: document.createElement("canvas"), image: null, pixels: null });
        const context = copy.canvas.getContext("2d", { willReadFrequently: true });
        if (!context) return fail();
        if (copy.image !== image || copy.canvas.width !== width || copy.canvas.height !== height) {
          copy.image = null;
          copy.pixels = null;
          if (copy.canvas.width !== width) copy.canvas.width = width;
          if (copy.canvas.height !== height) copy.canvas.height = height;
          context.imageSmoothingEnabled = true;
          context.imageSmoothingQuality = "medium";
          context.clearRect(0, 0, width, height);
          context.drawImage(image, 0, 0, width, height);
          copy.pixels = context.getImageData(0, 0, width, height);
          copy.image = image;
        }
        const renderer = (rendererRef.current ??= createPreviewRenderer());
        asked = renders.asked += 1;
        renderer.render(copy.pixels!, settings).then((rendered) => {
          if (!rendered) return;
          try {
            show(rendered);
          } catch {
            fail();
          } finally {
            // The canvas keeps a copy of what it was given.
            renderer.recycle(rendered);
          }
        }, fail);
      } catch {
        fail();
      }
    };
    // A change starts its render at once, so that a drag's step is not held
    // back by a frame; rapid changes still render once per frame at most: a
    // change after a render started in this frame waits for the next one.
    const start = () => {
      renders.startedInFrame = true;
      window.requestAnimationFrame(() => (renders.startedInFrame = false));
      renderSettings();
    };
    let frame = 0;
    if (renders.startedInFrame) frame = window.requestAnimationFrame(start);
    else start();
    return () => window.cancelAnimationFrame(frame);
  }, [failed, loaded, photo.previewable, settings]);

  if (!photo.previewable) {
    return (
      <div className={withClass("raw-placeholder", className)}>
        <ImageIcon size={26} aria-hidden="true" />
        <span>{photo.extension.toUpperCase()}</span>
      </div>
    );
  }

  if (failed) {
    return (
      <PhotoThumbnail
        photo={photo}
        className={className}
        style={showOriginal ? undefined : cssFilterApproximation(settings)}
      />
    );
  }

  return (
    <div ref={stackRef} className={withClass("manual-preview-stack", className)}>
      <canvas
        ref={holdCanvas}
        role="img"
        aria-label={photo.name}
        className={`manual-preview-canvas${loading ? "" : " ready"}`}
      />
      <img
        ref={releasedOnUnmount}
        src={source || undefined}
        alt={`${photo.name} original`}
        loading="eager"
        crossOrigin="anonymous"
        className={`manual-original-layer${showOriginal || loading ? " visible" : ""}`}
        onError={() => {
          setFailed(true);
          setLoading(false);
          setLoaded(false);
        }}
      />
      {loading ? (
        <div className="manual-preview-loading">
          <span>Processando previa</span>
          <div className="manual-preview-loading-bar">
            <span />
          </div>
        </div>
      ) : null}
    </div>
  );
}
