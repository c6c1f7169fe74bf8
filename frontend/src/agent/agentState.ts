// The look agent's state, held by the shell beside its other state.
import type { ReferenceAnalysis } from "../look/referenceAnalysis";
import type { AgentMemory } from "./agentMemory";
import {
  CUSTOM_PRESET_ID,
  DEFAULT_BATCH_CONSISTENCY,
  DEFAULT_PROMPT,
  DEFAULT_REFERENCE_STRENGTH,
} from "./agentPresets";

export interface AgentState {
  /** The image last chosen as reference; kept only while the page runs. */
  referenceFile: File | null;
  referenceAnalysis: ReferenceAnalysis | null;
  referenceName: string;
  isReadingReference: boolean;
  prompt: string;
  referenceStrength: number;
  batchConsistency: number;
  presetId: string;
  isGenerating: boolean;
  agentProgress: number;
  agentMessage: string;
}

export const initialAgentState: AgentState = {
  referenceFile: null,
  referenceAnalysis: null,
  referenceName: "",
  isReadingReference: false,
  prompt: DEFAULT_PROMPT,
  referenceStrength: DEFAULT_REFERENCE_STRENGTH,
  batchConsistency: DEFAULT_BATCH_CONSISTENCY,
  presetId: CUSTOM_PRESET_ID,
  isGenerating: false,
  agentProgress: 0,
  agentMessage: "",
};

/** The inputs a project opens with: its memory, else the defaults. */
export function restoredAgentInputs(memory: AgentMemory | null): Partial<AgentState> {
  const cleared = { referenceFile: null, referenceAnalysis: null, referenceName: "" };
  if (!memory) {
    const { prompt, referenceStrength, batchConsistency, presetId } = initialAgentState;
    return { ...cleared, prompt, referenceStrength, batchConsistency, presetId, agentMessage: "" };
  }
  return {
    ...cleared,
    referenceAnalysis: memory.analysis,
    referenceName: memory.referenceName,
    prompt: memory.prompt,
    referenceStrength: memory.referenceStrength,
    batchConsistency: memory.batchConsistency,
    presetId: memory.presetId,
    agentMessage: memory.referenceName
      ? `DNA salvo carregado: ${memory.referenceName}.`
      : "Configuracao do Agente LU carregada para este projeto.",
  };
}
