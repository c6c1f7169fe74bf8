import {
  applyAgentPreset,
  changeBatchConsistency,
  changePrompt,
  changeReferenceStrength,
  chooseReference,
  runLookTest,
  updateWorkflow,
} from "../../agent/agentActions";
import { AgentPanel } from "../../agent/AgentPanel";
import { SelectionScreen } from "../../selection/SelectionScreen";
import { updateSelection } from "../../library/libraryActions";
import { go } from "../navigation";
import { filterHandlers, type RouteProps } from "./routeProps";

export function SelectionRoute({ store, state: { workspace, agent }, values }: RouteProps) {
  const { activeProject, libraryTotals: totals } = values;
  if (!activeProject) return null;
  return (
    <SelectionScreen
      project={activeProject}
      totals={totals}
      fullLibraryTotal={values.fullLibraryTotal}
      hasLibrary={values.hasLibrary}
      isLibraryLoading={workspace.isLibraryLoading}
      searchTerm={workspace.searchTerm}
      extensionFilter={workspace.extensionFilter}
      statusFilter={workspace.statusFilter}
      onStatusChange={(statusFilter) => store.patch("workspace", { statusFilter })}
      onUpdateSelection={(photo, status, rating) => void updateSelection(store, photo, status, rating)}
      {...filterHandlers(store)}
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
          onContinue={() => go(store, "preedit")}
        />
      }
    />
  );
}
