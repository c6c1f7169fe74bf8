import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AGENT_MEMORY_KEY } from "../app/storageKeys";
import { createShellStore, type ShellStore } from "../app/shellStore";
import { installMemoryStorage, type MemoryStorage } from "../testing/memoryStorage";
import { project } from "../testing/records";
import { installScriptedBridge, type ScriptedBridge } from "../testing/scriptedBridge";
import type { PhotoLibrary } from "../types";
import { applyAgentPreset, changePrompt, forgetUnlinkedProject, restoreAgent, runLookTest } from "./agentActions";
import { deleteAgentMemory, readAgentMemory, writeAgentMemory } from "./agentMemory";
import { AGENT_PRESETS, DEFAULT_PROMPT } from "./agentPresets";

let bridge: ScriptedBridge;
let storage: MemoryStorage;
let store: ShellStore;

function libraryWithSelected(selectedTotal: number): PhotoLibrary {
  return {
    folderPath: "/fotos",
    total: 3,
    filteredTotal: 3,
    skipped: 0,
    previewableTotal: 3,
    rawTotal: 0,
    unreviewedTotal: 3 - selectedTotal,
    selectedTotal,
    rejectedTotal: 0,
    extensionCounts: [],
    photos: [],
  };
}

beforeEach(() => {
  bridge = installScriptedBridge();
  storage = installMemoryStorage();
  store = createShellStore();
  store.patch("workspace", { projects: [project("p1"), project("p2")], activeProjectId: "p1" });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("agent memory", () => {
  it("cleans what it reads back", () => {
    storage.setItem(
      AGENT_MEMORY_KEY,
      JSON.stringify({
        p1: { referenceStrength: 150, batchConsistency: "40.6", presetId: "unknown", prompt: "", savedAt: 5 },
        p2: { referenceStrength: "strong", presetId: "formula-1", prompt: "quente", referenceName: "ref.jpg" },
      }),
    );
    expect(readAgentMemory("p1")).toMatchObject({
      analysis: null,
      referenceStrength: 100,
      batchConsistency: 41,
      presetId: "custom",
      prompt: DEFAULT_PROMPT,
      referenceName: "",
    });
    expect(readAgentMemory("p2")).toMatchObject({
      referenceStrength: 78,
      batchConsistency: 86,
      presetId: "formula-1",
      prompt: "quente",
    });
    expect(readAgentMemory("p3")).toBeNull();
  });

  it("reads unreadable storage as no memory and never raises on writes", () => {
    storage.setItem(AGENT_MEMORY_KEY, "{broken");
    expect(readAgentMemory("p1")).toBeNull();
    changePrompt(store, "ignorado");
    expect(storage.getItem(AGENT_MEMORY_KEY)).toBe("{broken");
    storage.setItem = () => {
      throw new Error("QuotaExceededError");
    };
    expect(() => deleteAgentMemory("p1")).not.toThrow();
  });

  it("keeps other projects' entries when one is written or removed", () => {
    changePrompt(store, "Look frio");
    store.patch("workspace", { activeProjectId: "p2" });
    changePrompt(store, "Look quente");
    deleteAgentMemory("p1");
    expect(Object.keys(JSON.parse(storage.getItem(AGENT_MEMORY_KEY)!))).toEqual(["p2"]);
    expect(readAgentMemory("p2")?.prompt).toBe("Look quente");
  });
});

describe("restoring and forgetting", () => {
  it("loads a project's memory with its message, and the defaults without one", () => {
    writeAgentMemory("p1", {
      analysis: null,
      batchConsistency: 70,
      presetId: "custom",
      prompt: "p",
      referenceName: "ref.jpg",
      referenceStrength: 60,
      savedAt: "x",
    });
    restoreAgent(store, "p1");
    expect(store.get().agent).toMatchObject({
      batchConsistency: 70,
      referenceName: "ref.jpg",
      agentMessage: "DNA salvo carregado: ref.jpg.",
    });
    restoreAgent(store, "p2");
    expect(store.get().agent).toMatchObject({
      batchConsistency: 86,
      prompt: DEFAULT_PROMPT,
      referenceName: "",
      agentMessage: "",
    });
  });

  it("drops the reference of the open project when its folder is unlinked", () => {
    store.patch("agent", { referenceName: "ref.jpg", prompt: "mantido" });
    changePrompt(store, "mantido");
    forgetUnlinkedProject(store, "p1");
    expect(readAgentMemory("p1")).toBeNull();
    expect(store.get().agent).toMatchObject({
      referenceName: "",
      prompt: "mantido",
      agentMessage: "Pasta desvinculada. As fotos originais continuam no computador.",
    });
  });
});

describe("applyAgentPreset", () => {
  it("takes the preset's inputs and switches the project to the automatic mode with its profile", () => {
    const preset = AGENT_PRESETS.find((candidate) => candidate.id === "editorial-premium")!;
    applyAgentPreset(store, preset);
    expect(store.get().agent).toMatchObject({
      presetId: preset.id,
      referenceStrength: 82,
      agentMessage: "Preset Editorial carregado para o Agente LU.",
    });
    expect(bridge.calls.map((call) => call.args)).toEqual([
      { payload: { projectId: "p1", editMode: "automatic", aiProfile: "conservative" } },
    ]);
  });
});

describe("runLookTest", () => {
  it("refuses to run without a selected photo", async () => {
    store.patch("workspace", { library: libraryWithSelected(0) });
    await runLookTest(store);
    expect(store.get().workspace.errorMessage).toBe("Selecione pelo menos 1 foto para gerar o teste da IA.");
    expect(bridge.calls).toEqual([]);
  });

  it("steps through its progress, saves the generated look and opens the pre-edit view", async () => {
    vi.useFakeTimers();
    store.patch("workspace", { library: libraryWithSelected(1), view: "selection" });
    const run = runLookTest(store);
    const progress = () => store.get().agent.agentProgress;
    expect([progress(), store.get().agent.isGenerating]).toEqual([8, true]);
    await vi.advanceTimersByTimeAsync(120);
    expect(progress()).toBe(52);
    await vi.advanceTimersByTimeAsync(90);
    expect(progress()).toBe(74);
    const [call] = bridge.calls;
    expect(call.command).toBe("update_project_manual_settings");
    const sent = (call.args.payload as { settings: { contrast: number; saturation: number } }).settings;
    expect([sent.contrast, sent.saturation]).toEqual([14, -7]);
    call.resolve(project("p1", { manualSettings: { ...project("p1").manualSettings, contrast: 14 } }));
    await vi.advanceTimersByTimeAsync(0);
    expect(progress()).toBe(100);
    expect(store.get().workspace.settings.contrast).toBe(14);
    expect(store.get().agent.agentMessage).toBe(
      "Teste IA gerado pelo comando. Adicione uma referencia para maior precisao.",
    );
    await vi.advanceTimersByTimeAsync(260);
    await run;
    expect(store.get().workspace.view).toBe("preedit");
    expect(store.get().agent.isGenerating).toBe(false);
    await vi.advanceTimersByTimeAsync(450);
    expect(progress()).toBe(0);
    expect(readAgentMemory("p1")?.prompt).toBe(DEFAULT_PROMPT);
  });

  it("shows a failed save and stays in the view", async () => {
    vi.useFakeTimers();
    store.patch("workspace", { library: libraryWithSelected(2), view: "selection" });
    const run = runLookTest(store);
    await vi.advanceTimersByTimeAsync(210);
    bridge.calls[0].reject("Projeto nao encontrado.");
    await run;
    expect(store.get().workspace).toMatchObject({ errorMessage: "Projeto nao encontrado.", view: "selection" });
    expect(store.get().agent.isGenerating).toBe(false);
  });
});
