import { Image as ImageIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { convertFileSrc } from "../bridge";
import { PhotoThumbnail } from "../screens/PhotoThumbnail";
import { roundHalfUp } from "../settings/numbers";
import type { ManualEditSettings } from "../settings/settings";
import type { Photo } from "../types";
import { cssFilterApproximation } from "./filterParams";
import { renderPreviewPixels } from "./renderPreviewPixels";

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

  useEffect(() => {
    const image = imageRef.current;
    if (!photo.previewable || !loaded || failed || !image) return;
    const frame = window.requestAnimationFrame(() => {
      const canvas = canvasRef.current;
      if (!canvas) return;
      try {
        const { width, height } = previewSize(image.naturalWidth, image.naturalHeight);
        const context = canvas.getContext("2d", { willReadFrequently: true });
        if (!context) {
          setFailed(true);
          setLoading(false);
          return;
        }
        if (canvas.width !== width) canvas.width = width;
        if (canvas.height !== height) canvas.height = height;
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = "medium";
        context.clearRect(0, 0, width, height);
        context.drawImage(image, 0, 0, width, height);
        const pixels = context.getImageData(0, 0, width, height);
        renderPreviewPixels(pixels, settings);
        context.putImageData(pixels, 0, 0);
        setLoading(false);
      } catch {
        setFailed(true);
        setLoading(false);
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
