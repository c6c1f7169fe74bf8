import { DashboardScreen } from "../../projects/DashboardScreen";
import { logout } from "../../auth/authActions";
import { openProject } from "../../projects/projectActions";
import { go } from "../navigation";
import type { RouteProps } from "./routeProps";

export function DashboardRoute({ store, state: { auth, workspace }, values }: RouteProps) {
  const { activeProject, libraryTotals: totals } = values;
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
      onImport={() => go(store, activeProject ? "projects" : "new-project")}
      onLogout={() => logout(store)}
      onNewProject={() => go(store, "new-project")}
      onOpenProject={(project) => openProject(store, project)}
      onSelection={() => go(store, values.hasPhotos ? "selection" : activeProject ? "projects" : "new-project")}
    />
  );
}
