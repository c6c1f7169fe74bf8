import { Image as ImageIcon } from "lucide-react";
import { useCallback, useRef, useState, type CSSProperties } from "react";
import { thumbnailFileSrc } from "../bridge";
import type { Photo } from "../types";
import { releaseImage } from "./releaseImages";
import { useScaledSourceSize } from "./scaledSourceSize";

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
  const imageRef = useRef<HTMLImageElement | null>(null);
  const holdImage = useCallback((image: HTMLImageElement | null) => {
    imageRef.current = image;
    return () => {
      imageRef.current = null;
      releaseImage(image);
    };
  }, []);
  const showsImage = photo.previewable && !failed;
  const size = useScaledSourceSize(imageRef, thumbnailSize, showsImage);
  const source = showsImage ? thumbnailUrl(photo.path, size || THUMBNAIL_SIZES[0]) : null;

  if (source === null) {
    return (
      <div className={`raw-placeholder ${className}`.trim()} style={style}>
        <ImageIcon aria-hidden="true" />
        <span>{photo.extension.toUpperCase()}</span>
      </div>
    );
  }
  // The image has a source from its first render, before it is measured: the
  // lazy load starts only once the image is in view, after the measuring, so
  // the first guess is never asked for. In Chromium, an image that gains its
  // source later, in a tile whose contents are skipped out of sight
  // (content-visibility), never gets its box back: it stays without a square
  // and never comes into view to load.
  return (
    <img
      ref={holdImage}
      src={source}
      alt={photo.name}
      loading="lazy"
      className={className || undefined}
      style={style}
      onError={() => setFailed(true)}
    />
  );
}
