import { Image as ImageIcon } from "lucide-react";
import { useState, type CSSProperties } from "react";
import { convertFileSrc } from "../bridge";
import type { Photo } from "../types";

interface PhotoThumbnailProps {
  photo: Photo;
  className?: string;
  style?: CSSProperties;
}

function localFileUrl(path: string): string | null {
  try {
    return convertFileSrc(path);
  } catch {
    return null;
  }
}

// A photo straight from disk; formats the web view cannot draw, and files that
// fail to load, show their extension instead.
export function PhotoThumbnail({ photo, className = "", style }: PhotoThumbnailProps) {
  const [failed, setFailed] = useState(false);
  const source = photo.previewable && !failed ? localFileUrl(photo.path) : null;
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
      src={source}
      alt={photo.name}
      loading="lazy"
      className={className || undefined}
      style={style}
      onError={() => setFailed(true)}
    />
  );
}
