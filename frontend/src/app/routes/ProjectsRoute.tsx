import { ProjectHub } from "../../projects/ProjectHub";
import { ProjectsScreen } from "../../projects/ProjectsScreen";
import {
  deleteProject,
  importFiles,
  importFolder,
  openProject,
  reimportFolder,
  unlinkProject,
} from "../../projects/projectActions";
import { go } from "../navigation";
import { filterHandlers, type RouteProps } from "./routeProps";

// The open project's library and import, or the project hub when none is open.
export function ProjectsRoute({ store, state: { workspace }, values }: RouteProps) {
  const { activeProject, libraryTotals: totals } = values;
  return activeProject ? (
    <ProjectsScreen
      project={activeProject}
      workspace={workspace}
      totals={totals}
      fullLibraryTotal={values.fullLibraryTotal}
      hasLibrary={values.hasLibrary}
      onContinue={() => go(store, "selection")}
      onImportFolder={() => void importFolder(store)}
      onImportFiles={() => void importFiles(store)}
      onReimportFolder={() => void reimportFolder(store)}
      onUnlinkProject={() => void unlinkProject(store)}
      onDeleteProject={(project) => void deleteProject(store, project)}
      onOpenProject={(project) => openProject(store, project)}
      onNewProject={() => go(store, "new-project")}
      {...filterHandlers(store)}
    />
  ) : (
    <ProjectHub
      projects={workspace.projects}
      onNewProject={() => go(store, "new-project")}
      onOpenProject={(project) => openProject(store, project)}
      onDeleteProject={(project) => void deleteProject(store, project)}
    />
  );
}
