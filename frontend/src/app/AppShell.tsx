import { useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore } from "react";
import { restoreAgent } from "../agent/agentActions";
import { Sidebar } from "../ui/Sidebar";
import { Topbar } from "../ui/Topbar";
import { projectSettings } from "../settings/settingsActions";
import { loadAccounts, logout } from "../auth/authActions";
import { activeProject as activeProjectOf, shellValues } from "./derived";
import { listenExportProgress, loadExportHistory } from "../export/exportActions";
import { useLibraryQuerySchedule } from "../library/libraryQuerySchedule";
import { go, VIEW_TITLES } from "./navigation";
import { AuthRoute } from "./routes/AuthRoute";
import { DashboardRoute } from "./routes/DashboardRoute";
import { ExportRoute } from "./routes/ExportRoute";
import { NewProjectRoute } from "./routes/NewProjectRoute";
import { PreEditRoute } from "./routes/PreEditRoute";
import { ProjectsRoute } from "./routes/ProjectsRoute";
import { SelectionRoute } from "./routes/SelectionRoute";
import { createShellStore, type ShellStore } from "./shellStore";
import type { View } from "./workspaceState";

function frameHandlers(store: ShellStore) {
  return {
    navigate: (next: View) => go(store, next, { errorMessage: "" }),
    openPresets: () => go(store, "preedit"),
    logout: () => logout(store),
    newProject: () => go(store, "new-project", { errorMessage: "" }),
  };
}

// The root of the page: holds the state, runs what follows the account and the
// open project, draws the frame and picks the screen of the current view, whose
// route binds the screen's actions.
export function AppShell() {
  const [store] = useState(createShellStore);
  const state = useSyncExternalStore(store.subscribe, store.get);
  const { auth, workspace } = state;
  const values = shellValues(workspace);
  const { activeProject } = values;
  const activeProjectId = activeProject?.id ?? "";

  useEffect(() => {
    void loadAccounts(store);
  }, [store]);

  useEffect(() => {
    if (!activeProjectId) {
      store.patch("exporting", { exportHistory: [] });
      return;
    }
    void loadExportHistory(store, activeProjectId);
    return listenExportProgress(store, activeProjectId);
  }, [store, activeProjectId]);

  useLibraryQuerySchedule(store, workspace, activeProject, values.hasPhotos);

  // Each view, and the login card, opens at its top rather than where the last one was scrolled to.
  const signedIn = !auth.isLoading && auth.activeAccount !== null;
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
  }, [workspace.view, signedIn]);

  // The settings being edited follow the open project and its stored settings;
  // the look agent's inputs follow the open project's memory.
  const activeManualSettings = activeProject?.manualSettings;
  useEffect(() => {
    store.patch("workspace", { settings: projectSettings(activeProjectOf(store.get().workspace)) });
  }, [store, activeProjectId, activeManualSettings]);
  useEffect(() => restoreAgent(store, activeProjectId), [store, activeProjectId]);

  // The frame keeps its props while a screen's own state changes (a slider's
  // move), so that it is not drawn again.
  const frameActions = useMemo(() => frameHandlers(store), [store]);
  const hasActiveProject = activeProject !== null;
  const projectCount = workspace.projects.length;
  const { hasPhotos } = values;
  const navContext = useMemo(
    () => ({ hasActiveProject, projectCount, hasPhotos }),
    [hasActiveProject, projectCount, hasPhotos],
  );

  if (auth.isLoading || !auth.activeAccount) return <AuthRoute store={store} auth={auth} />;

  const { view } = workspace;
  const route = { store, state, values };

  const screen = () => {
    switch (view) {
      case "dashboard":
        return <DashboardRoute {...route} />;
      case "new-project":
        return <NewProjectRoute {...route} />;
      case "projects":
        return <ProjectsRoute {...route} />;
      case "selection":
        return <SelectionRoute {...route} />;
      case "preedit":
        return <PreEditRoute {...route} />;
      case "export":
        return <ExportRoute {...route} />;
    }
  };

  return (
    <div className="app-shell">
      <Sidebar
        view={view}
        navContext={navContext}
        totalPhotos={values.totalPhotos}
        onNavigate={frameActions.navigate}
        onPresets={frameActions.openPresets}
      />
      <main className={`workspace${view === "preedit" ? " preedit-workspace" : ""}`}>
        {view !== "dashboard" ? (
          <Topbar
            title={VIEW_TITLES[view]}
            account={auth.activeAccount}
            onLogout={frameActions.logout}
            onNewProject={frameActions.newProject}
          />
        ) : null}
        {workspace.errorMessage ? <p className="error-message">{workspace.errorMessage}</p> : null}
        {screen()}
      </main>
    </div>
  );
}
