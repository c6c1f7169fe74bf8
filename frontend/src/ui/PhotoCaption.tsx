import { formatFileSize, selectionStatusLabel } from "../format";
import type { Photo } from "../types";

// Name, size and selection badge under a grid tile.
export function PhotoCaption({ photo }: { photo: Photo }) {
  return (
    <figcaption>
      <strong title={photo.name}>{photo.name}</strong>
      <span>
        {formatFileSize(photo.sizeBytes)}
        <em className="status-badge">{selectionStatusLabel(photo.selectionStatus)}</em>
      </span>
    </figcaption>
  );
}
