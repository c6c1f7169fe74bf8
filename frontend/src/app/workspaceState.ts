import { defaultSettings, type ManualEditSettings } from "../settings/settings";
import type { PhotoLibrary, Project } from "../types";

export type View = "dashboard" | "new-project" | "projects" | "selection" | "preedit" | "export";

export interface WorkspaceState {
  view: View;
  projects: Project[];
  activeProjectId: string;
  newProjectName: string;
  newProjectClient: string;
  newProjectShootDate: string;
  library: PhotoLibrary | null;
  searchTerm: string;
  extensionFilter: string;
  statusFilter: string;
  isProjectsLoading: boolean;
  isCreatingProject: boolean;
  isImportingFolder: boolean;
  isImportingFiles: boolean;
  isReimporting: boolean;
  isLibraryLoading: boolean;
  // The manual settings being edited, and whether a save of them is running.
  isSettingsSaving: boolean;
  settings: ManualEditSettings;
  errorMessage: string;
  queryCounter: number;
}

export const initialWorkspaceState: WorkspaceState = {
  view: "dashboard",
  projects: [],
  activeProjectId: "",
  newProjectName: "",
  newProjectClient: "",
  newProjectShootDate: "",
  library: null,
  searchTerm: "",
  extensionFilter: "all",
  statusFilter: "all",
  isProjectsLoading: true,
  isCreatingProject: false,
  isImportingFolder: false,
  isImportingFiles: false,
  isReimporting: false,
  isLibraryLoading: false,
  isSettingsSaving: false,
  settings: defaultSettings(),
  errorMessage: "",
  queryCounter: 0,
};
