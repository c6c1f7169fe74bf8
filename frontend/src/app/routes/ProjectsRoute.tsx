import { ProjectHub } from "../../projects/ProjectHub";
import { ProjectsScreen } from "../../projects/ProjectsScreen";
import { deleteProject, importFiles, importFolder, openProject, reimportFolder, unlinkProject } from "../../projects/projectActions";
import { filterHandlers, toNewProjectView, type RouteProps } from "./routeProps";

// The open project's library and import, or the project hub when none is open.
export function ProjectsRoute({ store, state: { workspace }, values }: RouteProps) {
  const { activeProject, libraryTotals: totals } = values;
  const patchWorkspace = store.patch.bind(store, "workspace");
  return activeProject ? (
    <ProjectsScreen
      project={activeProject}
      workspace={workspace}
      totals={totals}
      fullLibraryTotal={values.fullLibraryTotal}
      hasLibrary={values.hasLibrary}
      onContinue={() => patchWorkspace({ view: "selection" })}
      onImportFolder={() => void importFolder(store)}
      onImportFiles={() => void importFiles(store)}
      onReimportFolder={() => void reimportFolder(store)}
      onUnlinkProject={() => void unlinkProject(store)}
      onDeleteProject={(project) => void deleteProject(store, project)}
      onOpenProject={(project) => openProject(store, project)}
      onNewProject={() => toNewProjectView(store)}
      onClearFilters={() => patchWorkspace({ searchTerm: "", extensionFilter: "all" })}
      {...filterHandlers(store)}
    />
  ) : (
    <ProjectHub
      projects={workspace.projects}
      onNewProject={() => toNewProjectView(store)}
      onOpenProject={(project) => openProject(store, project)}
      onDeleteProject={(project) => void deleteProject(store, project)}
    />
  );
}
