import { useEffect, useState, useSyncExternalStore } from "react";
import {
  applyAgentPreset,
  changeBatchConsistency,
  changePrompt,
  changeReferenceStrength,
  chooseReference,
  restoreAgent,
  runLookTest,
  updateWorkflow,
} from "../agent/agentActions";
import { AgentPanel } from "../agent/AgentPanel";
import { AuthScreen } from "../screens/AuthScreen";
import { DashboardScreen } from "../screens/DashboardScreen";
import { ExportScreen } from "../screens/ExportScreen";
import { NewProjectForm } from "../screens/NewProjectForm";
import { PreEditScreen } from "../screens/PreEditScreen";
import { ProjectHub } from "../screens/ProjectHub";
import { ProjectsScreen } from "../screens/ProjectsScreen";
import { SelectionScreen } from "../screens/SelectionScreen";
import { Sidebar } from "../screens/Sidebar";
import { Topbar } from "../screens/Topbar";
import { defaultSettings } from "../settings/settings";
import {
  changeHsl,
  changeSetting,
  projectSettings,
  replaceSettings,
  saveManualSettings,
  toggleHsl,
  toggleHslColour,
  toggleSetting,
} from "../settings/settingsActions";
import { chooseAuthMode, loadAccounts, logout, submitAuth } from "./authActions";
import { shellValues } from "./derived";
import { exportPhotos, listenExportProgress, loadExportHistory, openFolder } from "./exportActions";
import { updateSelection } from "./libraryActions";
import { useLibraryQuerySchedule } from "./libraryQuerySchedule";
import { VIEW_TITLES } from "./navigation";
import {
  createProject,
  deleteProject,
  importFiles,
  importFolder,
  openProject,
  reimportFolder,
  unlinkProject,
} from "./projectActions";
import { createShellStore } from "./shellStore";
import type { View } from "./workspaceState";

// The root of the page: holds every piece of state and makes every bridge call;
// the screens receive state and handlers.
export function AppShell() {
  const [store] = useState(createShellStore);
  const { auth, workspace, exporting, agent } = useSyncExternalStore(store.subscribe, store.get);
  const values = shellValues(workspace);
  const { activeProject, libraryTotals: totals } = values;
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

  // The settings being edited follow the open project and its stored settings;
  // the look agent's inputs follow the open project's memory.
  const activeManualSettings = activeProject?.manualSettings;
  useEffect(() => {
    store.patch("workspace", { settings: projectSettings(shellValues(store.get().workspace).activeProject) });
  }, [store, activeProjectId, activeManualSettings]);
  useEffect(() => restoreAgent(store, activeProjectId), [store, activeProjectId]);

  if (auth.isLoading || !auth.activeAccount) {
    return (
      <AuthScreen
        {...auth}
        onModeChange={(mode) => chooseAuthMode(store, mode)}
        onFieldChange={(field, value) => store.patch("auth", { [field]: value })}
        onSubmit={() => void submitAuth(store)}
      />
    );
  }

  const patchWorkspace = store.patch.bind(store, "workspace");
  const navigate = (view: View) => patchWorkspace({ errorMessage: "", view });
  const openNewProject = () => patchWorkspace({ errorMessage: "", view: "new-project" });
  const toNewProjectView = () => patchWorkspace({ view: "new-project" });
  const filterHandlers = {
    onSearchChange: (searchTerm: string) => patchWorkspace({ searchTerm }),
    onExtensionChange: (extensionFilter: string) => patchWorkspace({ extensionFilter }),
  };
  const onLogout = () => logout(store);
  const { view } = workspace;

  const screen = () => {
    switch (view) {
      case "dashboard":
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
            onLogout={onLogout}
            onNewProject={toNewProjectView}
            onOpenProject={(project) => openProject(store, project)}
            onSelection={() =>
              patchWorkspace({ view: values.hasPhotos ? "selection" : activeProject ? "import" : "new-project" })
            }
          />
        );
      case "new-project":
        return (
          <NewProjectForm
            name={workspace.newProjectName}
            client={workspace.newProjectClient}
            shootDate={workspace.newProjectShootDate}
            isCreatingProject={workspace.isCreatingProject}
            onFieldChange={(field, value) => patchWorkspace({ [field]: value })}
            onBack={() => patchWorkspace({ view: "dashboard" })}
            onCreate={() => void createProject(store)}
          />
        );
      case "import":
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
            onNewProject={toNewProjectView}
            onClearFilters={() => patchWorkspace({ searchTerm: "", extensionFilter: "all" })}
            {...filterHandlers}
          />
        ) : (
          <ProjectHub
            projects={workspace.projects}
            onNewProject={toNewProjectView}
            onOpenProject={(project) => openProject(store, project)}
            onDeleteProject={(project) => void deleteProject(store, project)}
          />
        );
      case "selection":
        return activeProject ? (
          <SelectionScreen
            project={activeProject}
            totals={totals}
            fullLibraryTotal={values.fullLibraryTotal}
            hasLibrary={values.hasLibrary}
            isLibraryLoading={workspace.isLibraryLoading}
            searchTerm={workspace.searchTerm}
            extensionFilter={workspace.extensionFilter}
            statusFilter={workspace.statusFilter}
            onStatusChange={(statusFilter) => patchWorkspace({ statusFilter })}
            onClearFilters={() => patchWorkspace({ searchTerm: "", extensionFilter: "all", statusFilter: "all" })}
            onUpdateSelection={(photo, status, rating) => void updateSelection(store, photo, status, rating)}
            {...filterHandlers}
            agentPanel={
              <AgentPanel
                project={activeProject}
                agent={agent}
                selectedCount={totals.selectedTotal}
                rejectedCount={totals.rejectedTotal}
                unreviewedCount={totals.unreviewedTotal}
                onEditMode={(mode) => void updateWorkflow(store, mode)}
                onAiProfile={(profile) => void updateWorkflow(store, activeProject.editMode, profile)}
                onPreset={(preset) => applyAgentPreset(store, preset)}
                onReference={(file) => void chooseReference(store, file)}
                onPromptChange={(text) => changePrompt(store, text)}
                onReferenceStrengthChange={(value) => changeReferenceStrength(store, value)}
                onBatchConsistencyChange={(value) => changeBatchConsistency(store, value)}
                onRunLookTest={() => void runLookTest(store)}
                onContinue={() => patchWorkspace({ view: "preedit" })}
              />
            }
          />
        ) : null;
      case "preedit":
        return activeProject ? (
          <PreEditScreen
            activeProject={activeProject}
            photos={totals.photos}
            selectedTotal={totals.selectedTotal}
            isLibraryLoading={workspace.isLibraryLoading}
            isSettingsSaving={workspace.isSettingsSaving}
            settings={workspace.settings}
            onSettingChange={(name, value) => changeSetting(store, name, value)}
            onSettingCommit={(settings) => void saveManualSettings(store, settings)}
            onSettingToggle={(name, flag) => toggleSetting(store, name, flag)}
            onHslChange={(colour, channel, value) => changeHsl(store, colour, channel, value)}
            onHslCommit={(settings) => void saveManualSettings(store, settings)}
            onHslToggle={(colour, channel, flag) => toggleHsl(store, colour, channel, flag)}
            onHslColorToggle={(colour, flag) => toggleHslColour(store, colour, flag)}
            onReset={() => void replaceSettings(store, defaultSettings())}
            onSettingsReplace={(settings) => void replaceSettings(store, settings)}
            onContinue={() => patchWorkspace({ view: "export" })}
          />
        ) : null;
      case "export":
        return activeProject ? (
          <ExportScreen
            activeProject={activeProject}
            {...exporting}
            photos={totals.photos}
            previewableCount={totals.previewableTotal}
            rawCount={totals.rawTotal}
            selectedCount={totals.selectedTotal}
            onExportModeChange={(exportMode) => store.patch("exporting", { exportMode })}
            onExportSelected={() => void exportPhotos(store, true)}
            onExportAll={() => void exportPhotos(store, false)}
            onOpenFolder={openFolder}
          />
        ) : null;
    }
  };

  return (
    <div className="app-shell">
      <Sidebar
        view={view}
        navContext={{
          hasActiveProject: activeProject !== null,
          projectCount: workspace.projects.length,
          hasPhotos: values.hasPhotos,
        }}
        totalPhotos={values.totalPhotos}
        onNavigate={navigate}
        onPresets={() => patchWorkspace({ view: "preedit" })}
      />
      <main className={`workspace${view === "preedit" ? " preedit-workspace" : ""}`}>
        {view !== "dashboard" ? (
          <Topbar title={VIEW_TITLES[view]} account={auth.activeAccount} onLogout={onLogout} onNewProject={openNewProject} />
        ) : null}
        {workspace.errorMessage ? <p className="error-message">{workspace.errorMessage}</p> : null}
        {screen()}
      </main>
    </div>
  );
}
