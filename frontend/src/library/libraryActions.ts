// The photo-library query shared by every library view, and the culling update behind it.
import { invoke } from "../bridge";
import { errorText } from "../format";
import type { Photo, SelectionStatus } from "../types";
import { replaceByPath } from "../app/listUpdates";
import { frameShown } from "../ui/frameShown";
import { viewStatusFilter } from "../app/navigation";
import type { ShellStore } from "../app/shellStore";

// Queries may overlap; only the answer of the newest one is kept.
export async function queryLibrary(
  store: ShellStore,
  projectId: string,
  searchTerm: string,
  extensionFilter: string,
  statusFilter: string,
): Promise<void> {
  const number = store.get().workspace.queryCounter + 1;
  const isNewest = () => store.get().workspace.queryCounter === number;
  store.patch("workspace", { queryCounter: number, isLibraryLoading: true });
  try {
    const library = await invoke("query_project_photos", {
      projectId,
      searchTerm,
      extensionFilter,
      statusFilter,
    });
    if (isNewest()) store.patch("workspace", { library });
  } catch (error) {
    if (isNewest()) store.patch("workspace", { errorMessage: errorText(error, "Nao consegui carregar a biblioteca.") });
  } finally {
    if (isNewest()) store.patch("workspace", { isLibraryLoading: false });
  }
}

// The query with the filters of the current view.
export function queryCurrentLibrary(store: ShellStore, projectId: string): Promise<void> {
  const workspace = store.get().workspace;
  return queryLibrary(store, projectId, workspace.searchTerm, workspace.extensionFilter, viewStatusFilter(workspace));
}

// The tile shows the new state at the click, before the command answers; the
// answer then puts the stored photo in its place, or on failure the photo as it
// was, unless a later click on that tile has replaced it meanwhile. The query
// that follows brings the counts and the list, and draws again only the tiles
// whose photo changed. The command leaves at once, but its answer is taken up
// only once the tile's frame is on the screen: the work the answer starts (the
// query, the grid drawn again, the loading pill) would otherwise delay that frame.
export async function updateSelection(
  store: ShellStore,
  photo: Photo,
  selectionStatus: SelectionStatus,
  rating: number = photo.rating,
): Promise<void> {
  const projectId = store.get().workspace.activeProjectId;
  if (!projectId) return;
  const shown: Photo = { ...photo, selectionStatus, rating };
  const putInPlace = (record: Photo) => {
    const { library, activeProjectId } = store.get().workspace;
    if (!library || activeProjectId !== projectId) return;
    const current = library.photos.find((item) => item.path === photo.path);
    if (current === shown)
      store.patch("workspace", { library: { ...library, photos: replaceByPath(library.photos, record) } });
  };
  store.patch("workspace", { errorMessage: "" });
  const { library } = store.get().workspace;
  if (library?.photos.includes(photo))
    store.patch("workspace", { library: { ...library, photos: replaceByPath(library.photos, shown) } });
  let stored: Photo;
  try {
    [stored] = await Promise.all([
      invoke("update_photo_selection", {
        payload: { projectId, path: photo.path, selectionStatus, rating },
      }),
      frameShown(),
    ]);
  } catch (error) {
    putInPlace(photo);
    store.patch("workspace", { errorMessage: errorText(error, "Nao consegui salvar a selecao da foto.") });
    return;
  }
  putInPlace(stored);
  const { activeProjectId } = store.get().workspace;
  if (activeProjectId) void queryCurrentLibrary(store, activeProjectId);
}
