import { Image as ImageIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { convertFileSrc } from "../bridge";
import { PhotoThumbnail } from "../screens/PhotoThumbnail";
import { roundHalfUp } from "../settings/numbers";
import type { ManualEditSettings } from "../settings/settings";
import type { Photo } from "../types";
import { cssFilterApproximation } from "./filterParams";
import { createPreviewRenderer, type PreviewRenderer } from "./previewRenderer";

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

function localFileUrl(path: string): string {
  try {
    return convertFileSrc(path);
  } catch {
    return "";
  }
}

/** The size of the rendered copy: at most 720 pixels on the long side, never enlarged. */
export function previewSize(naturalWidth: number, naturalHeight: number): { width: number; height: number } {
  const scale = Math.min(1, PREVIEW_SIZE / Math.max(naturalWidth, naturalHeight));
  return {
    width: Math.max(1, roundHalfUp(naturalWidth * scale)),
    height: Math.max(1, roundHalfUp(naturalHeight * scale)),
  };
}

function withClass(base: string, extra?: string): string {
  return extra ? `${base} ${extra}` : base;
}

// The live preview: a copy of the photo drawn into a canvas and rewritten with
// the look; the plain photo with a CSS filter where the pixels cannot be read.
export function PreviewCanvas({ photo, settings, showOriginal, className, onDimensions }: PreviewCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const imageRef = useRef<HTMLImageElement | null>(null);
  const copyRef = useRef<{ canvas: HTMLCanvasElement; image: HTMLImageElement | null } | null>(null);
  const rendererRef = useRef<PreviewRenderer | null>(null);
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  const [failed, setFailed] = useState(false);
  const source = photo.previewable ? localFileUrl(photo.path) : "";

  useEffect(() => {
    if (!photo.previewable) return;
    let cancelled = false;
    setFailed(false);
    setLoading(true);
    setLoaded(false);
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
    image.src = localFileUrl(photo.path);
    return () => {
      cancelled = true;
      window.clearTimeout(timer);
    };
  }, [photo.path, photo.previewable, onDimensions]);

  useEffect(
    () => () => {
      rendererRef.current?.close();
      rendererRef.current = null;
    },
    [],
  );

  useEffect(() => {
    const image = imageRef.current;
    if (!photo.previewable || !loaded || failed || !image) return;
    const fail = () => {
      setFailed(true);
      setLoading(false);
    };
    // The canvas on screen only ever receives finished renders; the photo is
    // drawn and read in a canvas of its own, which keeps the drawn copy for
    // the next render of the same photo.
    const show = (pixels: ImageData) => {
      const canvas = canvasRef.current;
      if (!canvas || imageRef.current !== image) return;
      const context = canvas.getContext("2d", { willReadFrequently: true });
      if (!context) return fail();
      if (canvas.width !== pixels.width) canvas.width = pixels.width;
      if (canvas.height !== pixels.height) canvas.height = pixels.height;
      context.putImageData(pixels, 0, 0);
      setLoading(false);
    };
    const frame = window.requestAnimationFrame(() => {
      if (!canvasRef.current) return;
      try {
        const { width, height } = previewSize(image.naturalWidth, image.naturalHeight);
        const copy = (copyRef.current ??= { canvas: document.createElement("canvas"), image: null });
        const context = copy.canvas.getContext("2d", { willReadFrequently: true });
        if (!context) return fail();
        if (copy.image !== image || copy.canvas.width !== width || copy.canvas.height !== height) {
          copy.image = null;
          if (copy.canvas.width !== width) copy.canvas.width = width;
          if (copy.canvas.height !== height) copy.canvas.height = height;
          context.imageSmoothingEnabled = true;
          context.imageSmoothingQuality = "medium";
          context.clearRect(0, 0, width, height);
          context.drawImage(image, 0, 0, width, height);
          copy.image = image;
        }
        const pixels = context.getImageData(0, 0, width, height);
        const renderer = (rendererRef.current ??= createPreviewRenderer());
        renderer.render(pixels, settings).then((finished) => {
          if (!finished) return;
          try {
            show(pixels);
          } catch {
            fail();
          }
        }, fail);
      } catch {
        fail();
      }
    });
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
      <PhotoThumbnail photo={photo} className={className} style={showOriginal ? undefined : cssFilterApproximation(settings)} />
    );
  }

  return (
    <div className={withClass("manual-preview-stack", className)}>
      <canvas
        ref={canvasRef}
        role="img"
        aria-label={photo.name}
        className={`manual-preview-canvas${loading ? "" : " ready"}`}
      />
      <img
        src={source}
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
