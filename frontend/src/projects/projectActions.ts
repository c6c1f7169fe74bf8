// Project handlers: loading the account's projects, opening, creating, importing, unlinking, deleting.
import { forgetDeletedProject, forgetUnlinkedProject } from "../agent/agentActions";
import { invoke } from "../bridge";
import { errorText } from "../format";
import type { Project } from "../types";
import { activeProject, projectHasPhotos } from "../app/derived";
import { clearedExportRun } from "../export/exportState";
import { queryLibrary } from "../library/libraryActions";
import { putFirst, replaceById } from "../app/listUpdates";
import { readLegacyProjects, removeLegacyProjects } from "../auth/localAccountStorage";
import { deleteQuestion, nextActiveProjectId, replacePhotosQuestion, unlinkQuestion } from "./projectList";
import type { ShellStore } from "../app/shellStore";
import { clearedFilters, go } from "../app/navigation";

// The library and the last export belong to the project that was active before.
function forgetProjectView(store: ShellStore): void {
  store.patch("workspace", { library: null, ...clearedFilters });
  store.patch("exporting", clearedExportRun);
}

export async function loadProjects(store: ShellStore, preferredProjectId: string): Promise<void> {
  const account = store.get().auth.activeAccount;
  if (!account) return;
  const stillSameAccount = () => store.get().auth.activeAccount?.id === account.id;
  store.patch("workspace", { isProjectsLoading: true, errorMessage: "" });
  try {
    let projects = await invoke("claim_unassigned_projects", { accountId: account.id });
    const legacy = readLegacyProjects();
    if (projects.length === 0 && legacy.length > 0) {
      projects = await invoke("migrate_legacy_projects", { accountId: account.id, projects: legacy });
      removeLegacyProjects();
    }
    if (!stillSameAccount()) return;
    const activeProjectId = projects.some((project) => project.id === preferredProjectId)
      ? preferredProjectId
      : (projects[0]?.id ?? "");
    store.patch("workspace", { projects, activeProjectId });
  } catch (error) {
    if (stillSameAccount()) {
      store.patch("workspace", { errorMessage: errorText(error, "Nao consegui carregar o banco local.") });
    }
  } finally {
    if (stillSameAccount()) store.patch("workspace", { isProjectsLoading: false });
  }
}

export function openProject(store: ShellStore, project: Project): void {
  go(store, "projects", { activeProjectId: project.id, errorMessage: "" });
  forgetProjectView(store);
  if (projectHasPhotos(project)) void queryLibrary(store, project.id, "", "all", "all");
}

export async function createProject(store: ShellStore): Promise<void> {
  const account = store.get().auth.activeAccount;
  if (!account) return;
  const { newProjectName, newProjectClient, newProjectShootDate } = store.get().workspace;
  if (!newProjectName.trim()) {
    store.patch("workspace", { errorMessage: "Informe o nome do projeto." });
    return;
  }
  store.patch("workspace", { isCreatingProject: true, errorMessage: "" });
  try {
    const project = await invoke("create_project", {
      payload: {
        accountId: account.id,
        name: newProjectName.trim(),
        client: newProjectClient.trim(),
        shootDate: newProjectShootDate,
      },
    });
    go(store, "projects", {
      projects: putFirst(store.get().workspace.projects, project),
      activeProjectId: project.id,
      newProjectName: "",
      newProjectClient: "",
      newProjectShootDate: "",
    });
    forgetProjectView(store);
  } catch (error) {
    store.patch("workspace", { errorMessage: errorText(error, "Nao consegui salvar o projeto.") });
  } finally {
    store.patch("workspace", { isCreatingProject: false });
  }
}

type ImportCommand = "import_photo_folder" | "import_photo_files" | "reimport_photo_folder";
type ImportFlag = "isImportingFolder" | "isImportingFiles" | "isReimporting";

async function importPhotos(
  store: ShellStore,
  project: Project,
  command: ImportCommand,
  busyFlag: ImportFlag,
  fallback: string,
): Promise<void> {
  store.patch("workspace", { [busyFlag]: true, errorMessage: "" });
  try {
    const library = await invoke(command, { projectId: project.id });
    const { projects, activeProjectId } = store.get().workspace;
    const current = projects.find((item) => item.id === project.id);
    if (current) {
      const imported = { ...current, folderPath: library.folderPath, photoCount: library.total, status: "ready" };
      store.patch("workspace", { projects: replaceById(projects, imported) });
    }
    // An answer for a project that is no longer open must not become the shown library.
    if (activeProjectId === project.id) {
      forgetProjectView(store);
      store.patch("workspace", { library });
    }
  } catch (error) {
    store.patch("workspace", { errorMessage: errorText(error, fallback) });
  } finally {
    store.patch("workspace", { [busyFlag]: false });
  }
}

export function importFolder(store: ShellStore): Promise<void> {
  const project = activeProject(store.get().workspace);
  if (!project) return Promise.resolve();
  return importPhotos(
    store,
    project,
    "import_photo_folder",
    "isImportingFolder",
    "Importacao cancelada ou indisponivel.",
  );
}

export function importFiles(store: ShellStore): Promise<void> {
  const project = activeProject(store.get().workspace);
  if (!project) return Promise.resolve();
  if (project.photoCount > 0 && !window.confirm(replacePhotosQuestion(project))) return Promise.resolve();
  return importPhotos(
    store,
    project,
    "import_photo_files",
    "isImportingFiles",
    "Selecao de fotos cancelada ou indisponivel.",
  );
}

export function reimportFolder(store: ShellStore): Promise<void> {
  const project = activeProject(store.get().workspace);
  if (!project?.folderPath) return Promise.resolve();
  return importPhotos(
    store,
    project,
    "reimport_photo_folder",
    "isReimporting",
    "Nao consegui reimportar a pasta salva.",
  );
}

export async function unlinkProject(
  store: ShellStore,
  project: Project | null = activeProject(store.get().workspace),
): Promise<void> {
  if (!project) return;
  if (!window.confirm(unlinkQuestion(project))) return;
  store.patch("workspace", { errorMessage: "", isLibraryLoading: true });
  try {
    const unlinked = await invoke("unlink_project_folder", { projectId: project.id });
    const { projects, activeProjectId } = store.get().workspace;
    store.patch("workspace", { projects: replaceById(projects, unlinked) });
    if (unlinked.id === activeProjectId) forgetProjectView(store);
    forgetUnlinkedProject(store, unlinked.id);
  } catch (error) {
    store.patch("workspace", { errorMessage: errorText(error, "Nao consegui desvincular a pasta.") });
  } finally {
    store.patch("workspace", { isLibraryLoading: false });
  }
}

export async function deleteProject(store: ShellStore, project: Project): Promise<void> {
  const account = store.get().auth.activeAccount;
  if (!account) return;
  if (!window.confirm(deleteQuestion(project))) return;
  store.patch("workspace", { errorMessage: "" });
  try {
    const remaining = await invoke("delete_project", { accountId: account.id, projectId: project.id });
    forgetDeletedProject(project.id);
    const wasActive = project.id === store.get().workspace.activeProjectId;
    const nextId = nextActiveProjectId(remaining, project.id, store.get().workspace.activeProjectId);
    store.patch("workspace", { projects: remaining, activeProjectId: nextId });
    if (wasActive || remaining.length === 0) forgetProjectView(store);
    if (remaining.length === 0) {
      go(store, "new-project");
      return;
    }
    if (wasActive) {
      go(store, "projects");
      const next = remaining.find((item) => item.id === nextId);
      if (next && projectHasPhotos(next)) void queryLibrary(store, next.id, "", "all", "all");
    }
  } catch (error) {
    store.patch("workspace", { errorMessage: errorText(error, "Nao consegui remover o projeto.") });
  }
}
