import { Image as ImageIcon } from "lucide-react";
import { useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { thumbnailFileSrc } from "../bridge";
import type { Photo } from "../types";

interface PhotoThumbnailProps {
  photo: Photo;
  className?: string;
  style?: CSSProperties;
}

// Few sizes, so that the native thumbnail cache serves every tile of a grid.
export const THUMBNAIL_SIZES = [128, 192, 256, 384, 512, 768, 1024, 1536, 2048] as const;

// The smallest size that covers a box drawn at width x height CSS pixels.
export function thumbnailSize(width: number, height: number, pixelRatio: number): number {
  const needed = Math.max(width, height) * (pixelRatio > 0 ? pixelRatio : 1);
  return THUMBNAIL_SIZES.find((size) => size >= needed) ?? THUMBNAIL_SIZES[THUMBNAIL_SIZES.length - 1];
}

function thumbnailUrl(path: string, size: number): string | null {
  try {
    return thumbnailFileSrc(path, size);
  } catch {
    return null;
  }
}

// A small copy of the photo made by the native side at the size the tile is
// drawn; formats the web view cannot draw, and files that fail to load, show
// their extension instead.
export function PhotoThumbnail({ photo, className = "", style }: PhotoThumbnailProps) {
  const [failed, setFailed] = useState(false);
  const [size, setSize] = useState(0);
  const imageRef = useRef<HTMLImageElement>(null);
  const showsImage = photo.previewable && !failed;
  const source = showsImage ? thumbnailUrl(photo.path, size || THUMBNAIL_SIZES[0]) : null;

  // Measured before the first paint, so the image is asked for once at its
  // size; a tile that grows asks for a larger one, one that shrinks keeps it.
  useLayoutEffect(() => {
    const image = imageRef.current;
    if (!image) return;
    const measure = () => {
      const box = image.getBoundingClientRect();
      const wanted = thumbnailSize(box.width, box.height, window.devicePixelRatio);
      setSize((current) => Math.max(current, wanted));
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(image);
    return () => observer.disconnect();
  }, [showsImage, source === null]);

  if (source === null) {
    return (
      <div className={`raw-placeholder ${className}`.trim()} style={style}>
        <ImageIcon aria-hidden="true" />
        <span>{photo.extension.toUpperCase()}</span>
      </div>
    );
  }
  return (
    <img
      ref={imageRef}
      src={size ? source : undefined}
      alt={photo.name}
      loading="lazy"
      className={className || undefined}
      style={style}
      onError={() => setFailed(true)}
    />
  );
}
