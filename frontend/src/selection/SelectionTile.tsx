import { CircleCheck, Trash, X } from "lucide-react";
import { memo, useState, type CSSProperties, type SyntheticEvent } from "react";
import { normalizeRating } from "../format";
import type { Photo } from "../types";
import { PhotoCaption } from "../ui/PhotoCaption";
import { PhotoThumbnail } from "../ui/PhotoThumbnail";
import { samePhoto } from "../ui/samePhoto";
import type { SelectionTileHandlers } from "./selectionTileHandlers";

interface SelectionTileProps extends SelectionTileHandlers {
  photo: Photo;
}

// Keys that move the level and then store it once released.
const COMMIT_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]);

// Drawn again only when its photo changed: a click on one tile re-renders one tile.
export const SelectionTile = memo(function SelectionTile({
  photo,
  onSelect,
  onReject,
  onReset,
  onRate,
}: SelectionTileProps) {
  const [level, setLevel] = useState(() => normalizeRating(photo.rating));
  // The level goes back to the stored one whenever that changes, in the same
  // render, so that a new rating is drawn once.
  const [levelOf, setLevelOf] = useState(photo);
  if (levelOf.path !== photo.path || levelOf.rating !== photo.rating) {
    setLevelOf(photo);
    setLevel(normalizeRating(photo.rating));
  }

  const commit = (event: SyntheticEvent<HTMLInputElement>) => {
    const committed = normalizeRating(Number(event.currentTarget.value));
    setLevel(committed);
    onRate(committed);
  };

  return (
    <figure className={`photo-tile selection-tile ${photo.selectionStatus}`}>
      <PhotoThumbnail photo={photo} />
      <PhotoCaption photo={photo} />
      <div className="level-control" role="group" aria-label="Nivel manual">
        <span>Forca</span>
        <input
          type="range"
          min={0}
          max={100}
          step={1}
          value={level}
          aria-label="Porcentagem manual"
          aria-valuetext={`${level}%`}
          style={{ "--rating-percent": `${level}%` } as CSSProperties}
          onChange={(event) => setLevel(Number(event.currentTarget.value))}
          onPointerUp={commit}
          onBlur={commit}
          onKeyUp={(event) => {
            if (COMMIT_KEYS.has(event.key)) commit(event);
          }}
        />
        <output>{level}%</output>
      </div>
      <div className="tile-actions">
        <button
          type="button"
          className="icon-button select"
          title="Selecionar"
          aria-label="Selecionar foto"
          onClick={onSelect}
        >
          <CircleCheck aria-hidden="true" />
        </button>
        <button
          type="button"
          className="icon-button reject"
          title="Rejeitar"
          aria-label="Rejeitar foto"
          onClick={onReject}
        >
          <X aria-hidden="true" />
        </button>
        <button
          type="button"
          className="icon-button"
          title="Limpar selecao"
          aria-label="Limpar selecao"
          onClick={onReset}
        >
          <Trash aria-hidden="true" />
        </button>
      </div>
    </figure>
  );
}, sameTileProps);

function sameTileProps(a: SelectionTileProps, b: SelectionTileProps): boolean {
  return (
    samePhoto(a.photo, b.photo) &&
    a.onSelect === b.onSelect &&
    a.onReject === b.onReject &&
    a.onReset === b.onReset &&
    a.onRate === b.onRate
  );
}
