// The page's state, kept outside React so that a handler still running after an
// await reads the state as it is now, not as it was when the handler started.
import { initialAgentState, type AgentState } from "../agent/agentState";
import { initialAuthState, type AuthState } from "../auth/authState";
import { initialExportState, type ExportState } from "../export/exportState";
import { initialWorkspaceState, type WorkspaceState } from "./workspaceState";

export interface ShellState {
  auth: AuthState;
  workspace: WorkspaceState;
  exporting: ExportState;
  agent: AgentState;
}

export interface ShellStore {
  get(): ShellState;
  patch<K extends keyof ShellState>(part: K, change: Partial<ShellState[K]>): void;
  subscribe(listener: () => void): () => void;
}

export function createShellStore(): ShellStore {
  let state: ShellState = {
    auth: initialAuthState,
    workspace: initialWorkspaceState,
    exporting: initialExportState,
    agent: initialAgentState,
  };
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    // A change that changes nothing draws nothing again.
    patch(part, change) {
      const current = state[part];
      const keys = Object.keys(change) as (keyof ShellState[typeof part])[];
      if (keys.every((key) => Object.is(current[key], change[key]))) return;
      state = { ...state, [part]: { ...state[part], ...change } };
      for (const listener of listeners) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
