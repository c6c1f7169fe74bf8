import type { Photo } from "../types";

// Every library answer brings new photo objects; a tile is drawn again only
// when a field of its photo changed.
export function samePhoto(a: Photo, b: Photo): boolean {
  return (
    a === b ||
    (a.path === b.path &&
      a.name === b.name &&
      a.extension === b.extension &&
      a.sizeBytes === b.sizeBytes &&
      a.previewable === b.previewable &&
      a.selectionStatus === b.selectionStatus &&
      a.aiScore === b.aiScore &&
      a.rating === b.rating)
  );
}
