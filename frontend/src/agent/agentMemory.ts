// The look agent's inputs remembered per project in the web view's storage.
// The image itself is never stored; reading or writing never raises.
import { AGENT_MEMORY_KEY } from "../app/storageKeys";
import { readJson, updateJsonIfAllowed } from "../app/webStorage";
import type { ReferenceAnalysis } from "../look/referenceAnalysis";
import { clamp, roundHalfUp } from "../settings/numbers";
import {
  AGENT_PRESETS,
  CUSTOM_PRESET_ID,
  DEFAULT_BATCH_CONSISTENCY,
  DEFAULT_PROMPT,
  DEFAULT_REFERENCE_STRENGTH,
} from "./agentPresets";

export interface AgentMemory {
  analysis: ReferenceAnalysis | null;
  batchConsistency: number;
  presetId: string;
  prompt: string;
  referenceName: string;
  referenceStrength: number;
  savedAt: string;
}

type StoredMemories = Record<string, unknown>;

function percentOr(value: unknown, fallback: number): number {
  const number = typeof value === "number" ? value : typeof value === "string" && value.trim() ? Number(value) : NaN;
  return Number.isFinite(number) ? roundHalfUp(clamp(number, 0, 100)) : fallback;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

/** The project's memory, cleaned, or null when none can be read. */
export function readAgentMemory(projectId: string): AgentMemory | null {
  const memories = readJson(AGENT_MEMORY_KEY) as StoredMemories | null | undefined;
  const entry = memories?.[projectId];
  if (entry === undefined || entry === null) return null;
  const stored = (typeof entry === "object" ? entry : {}) as Record<string, unknown>;
  const presetId = textOr(stored.presetId, CUSTOM_PRESET_ID);
  return {
    analysis: (stored.analysis ?? null) as ReferenceAnalysis | null,
    batchConsistency: percentOr(stored.batchConsistency, DEFAULT_BATCH_CONSISTENCY),
    presetId: AGENT_PRESETS.some((preset) => preset.id === presetId) ? presetId : CUSTOM_PRESET_ID,
    prompt: textOr(stored.prompt, "") || DEFAULT_PROMPT,
    referenceName: textOr(stored.referenceName, ""),
    referenceStrength: percentOr(stored.referenceStrength, DEFAULT_REFERENCE_STRENGTH),
    savedAt: textOr(stored.savedAt, new Date().toISOString()),
  };
}

// A full or unreadable storage only costs the remembered inputs.
export function writeAgentMemory(projectId: string, memory: AgentMemory): void {
  updateJsonIfAllowed<StoredMemories>(AGENT_MEMORY_KEY, {}, (memories) => {
    memories[projectId] = memory;
  });
}

export function deleteAgentMemory(projectId: string): void {
  updateJsonIfAllowed<StoredMemories>(AGENT_MEMORY_KEY, {}, (memories) => {
    delete memories[projectId];
  });
}
