import { DashboardScreen } from "../../projects/DashboardScreen";
import { logout } from "../../auth/authActions";
import { openProject } from "../../projects/projectActions";
import { toNewProjectView, type RouteProps } from "./routeProps";

export function DashboardRoute({ store, state: { auth, workspace }, values }: RouteProps) {
  const { activeProject, libraryTotals: totals } = values;
  const patchWorkspace = store.patch.bind(store, "workspace");
  return (
    <DashboardScreen
      activeAccount={auth.activeAccount}
      activeProjectId={workspace.activeProjectId}
      fullLibraryTotal={values.fullLibraryTotal}
      isLoading={workspace.isProjectsLoading}
      libraryPhotos={totals.photos}
      projects={workspace.projects}
      readyProjects={values.readyProjects}
      rejectedCount={totals.rejectedTotal}
      selectedCount={totals.selectedTotal}
      totalPhotos={values.totalPhotos}
      unreviewedCount={totals.unreviewedTotal}
      onImport={() => patchWorkspace({ view: activeProject ? "import" : "new-project" })}
      onLogout={() => logout(store)}
      onNewProject={() => toNewProjectView(store)}
      onOpenProject={(project) => openProject(store, project)}
      onSelection={() =>
        patchWorkspace({ view: values.hasPhotos ? "selection" : activeProject ? "import" : "new-project" })
      }
    />
  );
}
