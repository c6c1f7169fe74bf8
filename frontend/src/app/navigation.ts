// The sidebar's steps and storage bar, and the top bar's titles.
import type { View } from "./workspaceState";

export type NavIcon = "database" | "folder" | "sparkles" | "sliders" | "save";

export interface NavEntry {
  label: string;
  view: View;
  icon: NavIcon;
  badge?: string;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { label: "Dashboard", view: "dashboard", icon: "database" },
  { label: "Projetos", view: "import", icon: "folder" },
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
  if (view === "import") return context.hasActiveProject || context.projectCount > 0;
  return context.hasPhotos;
}

export function navEntryActive(entryView: View, currentView: View): boolean {
  return entryView === currentView || (entryView === "dashboard" && currentView === "new-project");
}

export const VIEW_TITLES: Record<Exclude<View, "dashboard">, string> = {
  "new-project": "Novo projeto",
  import: "Projetos",
  selection: "Selecao IA",
  preedit: "Pre-edicao manual",
  export: "Exportacao",
};

// Filled part of the sidebar's storage bar, in percent.
export function storageBarPercent(totalPhotos: number): number {
  return Math.min(92, Math.max(8, totalPhotos / 10));
}
