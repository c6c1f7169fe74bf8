import type { Photo, SelectionStatus } from "../types";

export type UpdateSelection = (photo: Photo, status: SelectionStatus, rating?: number) => void;

export interface SelectionTileHandlers {
  onSelect: () => void;
  onReject: () => void;
  onReset: () => void;
  onRate: (level: number) => void;
}

// The grid's per-photo handlers, one set per path that keeps its identity from
// one library answer to the next, so that unchanged tiles are not drawn again.
// Each acts on the photo and through the update handler last given.
export function createSelectionTileHandlers() {
  const photos = new Map<string, Photo>();
  const handlers = new Map<string, SelectionTileHandlers>();
  let update: UpdateSelection = () => {};
  const act = (path: string, run: (photo: Photo) => void) => {
    const photo = photos.get(path);
    if (photo) run(photo);
  };
  return {
    show(shown: readonly Photo[], onUpdateSelection: UpdateSelection) {
      photos.clear();
      for (const photo of shown) photos.set(photo.path, photo);
      for (const path of handlers.keys()) if (!photos.has(path)) handlers.delete(path);
      update = onUpdateSelection;
    },
    of(path: string): SelectionTileHandlers {
      let bound = handlers.get(path);
      if (!bound) {
        bound = {
          onSelect: () => act(path, (photo) => update(photo, "selected")),
          onReject: () => act(path, (photo) => update(photo, "rejected")),
          onReset: () => act(path, (photo) => update(photo, "unreviewed", 0)),
          onRate: (level) => act(path, (photo) => update(photo, photo.selectionStatus, level)),
        };
        handlers.set(path, bound);
      }
      return bound;
    },
  };
}
