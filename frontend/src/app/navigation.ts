// How the page changes its screen, the sidebar's steps and storage bar, and the top bar's titles.
import type { ShellStore } from "./shellStore";
import type { View, WorkspaceState } from "./workspaceState";

// Every change of the shown screen, with whatever else changes in the same step.
// Only the sidebar and the top bar clear the error line as they go; a screen's own
// buttons leave it standing.
export function go(store: ShellStore, view: View, change: Partial<WorkspaceState> = {}): void {
  store.patch("workspace", { ...change, view });
}

// The search and both filters back to showing everything.
export const clearedFilters = { searchTerm: "", extensionFilter: "all", statusFilter: "all" } as const;

// The status filter belongs to the selection view: the other library views show every status.
export function viewStatusFilter(workspace: Pick<WorkspaceState, "view" | "statusFilter">): string {
  return workspace.view === "selection" ? workspace.statusFilter : "all";
}

// The filters that the current view shows, back to showing everything.
export function clearFilters(store: ShellStore): void {
  const { searchTerm, extensionFilter, statusFilter } = clearedFilters;
  const isSelection = store.get().workspace.view === "selection";
  store.patch(
    "workspace",
    isSelection ? { searchTerm, extensionFilter, statusFilter } : { searchTerm, extensionFilter },
  );
}

export type NavIcon = "database" | "folder" | "sparkles" | "sliders" | "save";

export interface NavEntry {
  label: string;
  view: View;
  icon: NavIcon;
  badge?: string;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { label: "Dashboard", view: "dashboard", icon: "database" },
  { label: "Projetos", view: "projects", icon: "folder" },
  { label: "Selecao IA", view: "selection", icon: "sparkles", badge: "IA" },
  { label: "Pre-edicao", view: "preedit", icon: "sliders" },
  { label: "Exportacao", view: "export", icon: "save" },
];

export interface NavContext {
  hasActiveProject: boolean;
  projectCount: number;
  hasPhotos: boolean;
}

export function navEntryEnabled(view: View, context: NavContext): boolean {
  if (view === "dashboard") return true;
  if (view === "projects") return context.hasActiveProject || context.projectCount > 0;
  return context.hasPhotos;
}

export function navEntryActive(entryView: View, currentView: View): boolean {
  return entryView === currentView || (entryView === "dashboard" && currentView === "new-project");
}

export const VIEW_TITLES: Record<Exclude<View, "dashboard">, string> = {
  "new-project": "Novo projeto",
  projects: "Projetos",
  selection: "Selecao IA",
  preedit: "Pre-edicao manual",
  export: "Exportacao",
};

// Filled part of the sidebar's storage bar, in percent.
export function storageBarPercent(totalPhotos: number): number {
  return Math.min(92, Math.max(8, totalPhotos / 10));
}
