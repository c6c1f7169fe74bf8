// Values computed from the page state on every render and handed to the screens.
import type { ExtensionCount, Photo, PhotoLibrary, Project } from "../types";
import type { WorkspaceState } from "./workspaceState";

export interface LibraryTotals {
  photos: Photo[];
  extensionCounts: ExtensionCount[];
  filteredTotal: number;
  previewableTotal: number;
  rawTotal: number;
  unreviewedTotal: number;
  selectedTotal: number;
  rejectedTotal: number;
}

export interface ShellValues {
  activeProject: Project | null;
  readyProjects: Project[];
  totalPhotos: number;
  libraryTotals: LibraryTotals;
  fullLibraryTotal: number;
  hasLibrary: boolean;
  hasPhotos: boolean;
}

export function projectHasPhotos(project: Project): boolean {
  return project.photoCount > 0 || Boolean(project.folderPath);
}

export function libraryTotals(library: PhotoLibrary | null): LibraryTotals {
  const photos = library?.photos ?? [];
  return {
    photos,
    extensionCounts: library?.extensionCounts ?? [],
    filteredTotal: library?.filteredTotal ?? photos.length,
    previewableTotal: library?.previewableTotal ?? 0,
    rawTotal: library?.rawTotal ?? 0,
    unreviewedTotal: library?.unreviewedTotal ?? 0,
    selectedTotal: library?.selectedTotal ?? 0,
    rejectedTotal: library?.rejectedTotal ?? 0,
  };
}

// The project of the list whose id is the active one; none when the list does not hold it.
export function activeProject(workspace: Pick<WorkspaceState, "projects" | "activeProjectId">): Project | null {
  return workspace.projects.find((project) => project.id === workspace.activeProjectId) ?? null;
}

export function shellValues(workspace: WorkspaceState): ShellValues {
  const { projects, library } = workspace;
  const active = activeProject(workspace);
  return {
    activeProject: active,
    readyProjects: projects.filter((project) => project.status === "ready"),
    totalPhotos: projects.reduce((sum, project) => sum + project.photoCount, 0),
    libraryTotals: libraryTotals(library),
    fullLibraryTotal: library?.total ?? active?.photoCount ?? 0,
    hasLibrary: library !== null && library.total > 0,
    hasPhotos: active !== null && projectHasPhotos(active),
  };
}
