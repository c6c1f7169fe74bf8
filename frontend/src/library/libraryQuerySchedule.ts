import { useEffect } from "react";
import type { Project } from "../types";
import { queryLibrary } from "./libraryActions";
import { viewStatusFilter } from "../app/navigation";
import type { ShellStore } from "../app/shellStore";
import type { View, WorkspaceState } from "../app/workspaceState";

export const LIBRARY_QUERY_DELAY_MS = 220;

const LIBRARY_VIEWS: ReadonlySet<View> = new Set(["projects", "selection", "preedit", "export"]);

// The library views query 220 ms after the last change of view, project or filter.
export function useLibraryQuerySchedule(
  store: ShellStore,
  workspace: WorkspaceState,
  activeProject: Project | null,
  hasPhotos: boolean,
): void {
  const { view, searchTerm, extensionFilter, statusFilter } = workspace;
  const projectId = activeProject?.id ?? "";
  const folderPath = activeProject?.folderPath ?? null;
  const photoCount = activeProject?.photoCount ?? 0;
  useEffect(() => {
    if (!LIBRARY_VIEWS.has(view) || !hasPhotos) return;
    const timer = window.setTimeout(() => {
      void queryLibrary(store, projectId, searchTerm, extensionFilter, viewStatusFilter({ view, statusFilter }));
    }, LIBRARY_QUERY_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [store, view, projectId, folderPath, photoCount, searchTerm, extensionFilter, statusFilter, hasPhotos]);
}
