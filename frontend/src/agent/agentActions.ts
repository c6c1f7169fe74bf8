// The shell's handlers behind the look agent's panel.
import { activeProject, libraryTotals } from "../app/derived";
import { go } from "../app/navigation";
import { replaceById } from "../app/listUpdates";
import type { ShellStore } from "../app/shellStore";
import { invoke } from "../bridge";
import { errorText } from "../format";
import { generateLook } from "../look/generateLook";
import { analyzeReference, describeReference } from "../look/referenceAnalysis";
import { applySavedProject } from "../settings/settingsActions";
import type { AiProfile, EditMode } from "../types";
import { deleteAgentMemory, readAgentMemory, writeAgentMemory, type AgentMemory } from "./agentMemory";
import type { AgentPreset } from "./agentPresets";
import { restoredAgentInputs, type AgentState } from "./agentState";

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function patchAgent(store: ShellStore, change: Partial<AgentState>): void {
  store.patch("agent", change);
}

function setError(store: ShellStore, errorMessage: string): void {
  store.patch("workspace", { errorMessage });
}

/** Resets the agent to the memory of the project now open (or to the defaults without one). */
export function restoreAgent(store: ShellStore, projectId: string): void {
  if (!projectId) {
    patchAgent(store, restoredAgentInputs(null));
    return;
  }
  patchAgent(store, { ...restoredAgentInputs(readAgentMemory(projectId)), isReadingReference: false });
}

/** Writes the agent's current inputs, with the given changes over them, to the open project's memory. */
export function saveAgentMemory(store: ShellStore, changes: Partial<AgentMemory>): void {
  const project = activeProject(store.get().workspace);
  if (!project) return;
  const agent = store.get().agent;
  writeAgentMemory(project.id, {
    analysis: agent.referenceAnalysis,
    batchConsistency: agent.batchConsistency,
    presetId: agent.presetId,
    prompt: agent.prompt,
    referenceName: agent.referenceName,
    referenceStrength: agent.referenceStrength,
    savedAt: new Date().toISOString(),
    ...changes,
  });
}

export function changePrompt(store: ShellStore, prompt: string): void {
  patchAgent(store, { prompt, presetId: "custom" });
  saveAgentMemory(store, { presetId: "custom", prompt });
}

export function changeReferenceStrength(store: ShellStore, referenceStrength: number): void {
  patchAgent(store, { referenceStrength });
  saveAgentMemory(store, { referenceStrength });
}

export function changeBatchConsistency(store: ShellStore, batchConsistency: number): void {
  patchAgent(store, { batchConsistency });
  saveAgentMemory(store, { batchConsistency });
}

export async function updateWorkflow(store: ShellStore, editMode: EditMode, aiProfile?: AiProfile): Promise<void> {
  const project = activeProject(store.get().workspace);
  if (!project) return;
  setError(store, "");
  try {
    const saved = await invoke("update_project_workflow", {
      payload: { projectId: project.id, editMode, aiProfile: aiProfile ?? project.aiProfile ?? "balanced" },
    });
    store.patch("workspace", { projects: replaceById(store.get().workspace.projects, saved) });
  } catch (error) {
    setError(store, errorText(error, "Nao consegui salvar o metodo de edicao."));
  }
}

export function applyAgentPreset(store: ShellStore, preset: AgentPreset): void {
  const { batchConsistency, prompt, referenceStrength } = preset;
  patchAgent(store, {
    presetId: preset.id,
    prompt,
    referenceStrength,
    batchConsistency,
    agentMessage: `Preset ${preset.label} carregado para o Agente LU.`,
  });
  saveAgentMemory(store, { batchConsistency, presetId: preset.id, prompt, referenceStrength });
  const project = activeProject(store.get().workspace);
  if (project && (project.editMode !== "automatic" || project.aiProfile !== preset.profile)) {
    void updateWorkflow(store, "automatic", preset.profile);
  }
}

export async function chooseReference(store: ShellStore, file: File | null): Promise<void> {
  const referenceName = file?.name ?? "";
  patchAgent(store, { referenceFile: file, referenceName, referenceAnalysis: null, agentMessage: "" });
  if (!file) {
    saveAgentMemory(store, { analysis: null, referenceName: "" });
    return;
  }
  patchAgent(store, { isReadingReference: true, agentMessage: "Lendo referencia visual..." });
  try {
    const analysis = await analyzeReference(file);
    patchAgent(store, { referenceAnalysis: analysis, agentMessage: describeReference(analysis) });
    saveAgentMemory(store, { analysis, referenceName });
  } catch (error) {
    patchAgent(store, { referenceFile: null, referenceName: "" });
    saveAgentMemory(store, { analysis: null, referenceName: "" });
    setError(store, errorText(error, "Nao consegui ler a referencia visual."));
  } finally {
    patchAgent(store, { isReadingReference: false });
  }
}

export async function runLookTest(store: ShellStore): Promise<void> {
  const project = activeProject(store.get().workspace);
  if (!project) return;
  if (libraryTotals(store.get().workspace.library).selectedTotal === 0) {
    setError(store, "Selecione pelo menos 1 foto para gerar o teste da IA.");
    return;
  }
  // The inputs as they were when the button was pressed.
  const inputs = store.get().agent;
  patchAgent(store, { isGenerating: true, agentProgress: 8, agentMessage: "" });
  setError(store, "");
  try {
    await wait(120);
    patchAgent(store, { agentProgress: 26 });
    const analysis =
      inputs.referenceAnalysis ?? (inputs.referenceFile ? await analyzeReference(inputs.referenceFile) : null);
    patchAgent(store, { agentProgress: 52 });
    await wait(90);
    const { batchConsistency, prompt, referenceName, referenceStrength } = inputs;
    const settings = generateLook({
      batchConsistency,
      profile: project.aiProfile,
      prompt,
      referenceAnalysis: analysis,
      referenceStrength,
    });
    saveAgentMemory(store, { analysis, batchConsistency, prompt, referenceName, referenceStrength });
    patchAgent(store, { agentProgress: 74 });
    const saved = await invoke("update_project_manual_settings", {
      payload: { projectId: project.id, settings },
    });
    patchAgent(store, { agentProgress: 92 });
    applySavedProject(store, saved);
    patchAgent(store, {
      agentMessage: analysis
        ? "Teste IA gerado com base na referencia e no comando."
        : "Teste IA gerado pelo comando. Adicione uma referencia para maior precisao.",
      agentProgress: 100,
    });
    await wait(260);
    go(store, "preedit");
  } catch (error) {
    setError(store, errorText(error, "Nao consegui gerar o teste da IA."));
  } finally {
    patchAgent(store, { isGenerating: false });
    setTimeout(() => patchAgent(store, { agentProgress: 0 }), 450);
  }
}

/** A project's folder was unlinked: its memory goes, and the open project's reference with it. */
export function forgetUnlinkedProject(store: ShellStore, projectId: string): void {
  deleteAgentMemory(projectId);
  if (projectId === store.get().workspace.activeProjectId) {
    patchAgent(store, {
      referenceFile: null,
      referenceAnalysis: null,
      referenceName: "",
      agentMessage: "Pasta desvinculada. As fotos originais continuam no computador.",
    });
  }
}

export function forgetDeletedProject(projectId: string): void {
  deleteAgentMemory(projectId);
}
