import { memo } from "react";
import type { Photo } from "../types";
import { PhotoCaption } from "../ui/PhotoCaption";
import { PhotoThumbnail } from "../ui/PhotoThumbnail";
import { samePhoto } from "../ui/samePhoto";

// One tile of the library grid, drawn again only when its photo changed.
export const LibraryTile = memo(
  function LibraryTile({ photo }: { photo: Photo }) {
    return (
      <figure className={`photo-tile ${photo.selectionStatus}`}>
        <PhotoThumbnail photo={photo} />
        <PhotoCaption photo={photo} />
      </figure>
    );
  },
  (a, b) => samePhoto(a.photo, b.photo),
);
