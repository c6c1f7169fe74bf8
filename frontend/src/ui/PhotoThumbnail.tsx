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
  // Photos this box shows next, in turn: their images are asked for ahead.
  ahead?: Photo[];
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

const NONE_AHEAD: Photo[] = [];

// A scaled form is made from the whole photo the first time it is asked for,
// which can take longer than a photo stays in a box that shows one photo after
// another (the export's stage moves on as each photo is written). Once the
// box's own image is there, the next photos are asked for at its size, so
// that the native side has each made and kept on disk before its turn and
// answers the box's own request at once. Each is asked for once, since the box
// is made anew for every photo; the web view draws none of these images.
const askedAhead = new Set<string>();
const ASKED_AHEAD_LIMIT = 512;

function askAhead(photos: Photo[], size: number): void {
  for (const photo of photos) {
    const url = photo.previewable ? thumbnailUrl(photo.path, size) : null;
    if (url === null || askedAhead.has(url)) continue;
    if (askedAhead.size >= ASKED_AHEAD_LIMIT) askedAhead.delete(askedAhead.values().next().value as string);
    askedAhead.add(url);
    new Image().src = url;
  }
}

// A small copy of the photo made by the native side at the size the tile is
// drawn; formats the web view cannot draw, and files that fail to load, show
// their extension instead.
export function PhotoThumbnail({ photo, className = "", style, ahead = NONE_AHEAD }: PhotoThumbnailProps) {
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
  const sourceSize = size || THUMBNAIL_SIZES[0];
  const source = showsImage ? thumbnailUrl(photo.path, sourceSize) : null;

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
      onLoad={ahead.length > 0 ? () => askAhead(ahead, sourceSize) : undefined}
      onError={() => setFailed(true)}
    />
  );
}
