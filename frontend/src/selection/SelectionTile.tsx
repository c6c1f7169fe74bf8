import { CircleCheck, Trash, X } from "lucide-react";
import { memo, useState } from "react";
import { normalizeRating } from "../format";
import type { Photo } from "../types";
import { PhotoCaption } from "../ui/PhotoCaption";
import { PhotoThumbnail } from "../ui/PhotoThumbnail";
import { RangeSlider } from "../ui/RangeSlider";
import { samePhoto } from "../ui/samePhoto";
import type { SelectionTileHandlers } from "./selectionTileHandlers";

interface SelectionTileProps extends SelectionTileHandlers {
  photo: Photo;
}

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

  const commit = (released: number) => {
    const committed = normalizeRating(released);
    setLevel(committed);
    onRate(committed);
  };

  return (
    <figure className={`photo-tile selection-tile ${photo.selectionStatus}`}>
      <PhotoThumbnail photo={photo} />
      <PhotoCaption photo={photo} />
      <div className="level-control" role="group" aria-label="Nivel manual">
        <span>Forca</span>
        <RangeSlider
          value={level}
          fillPercent={level}
          fillProperty="--rating-percent"
          label="Porcentagem manual"
          valueText={`${level}%`}
          onChange={setLevel}
          onCommit={commit}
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
