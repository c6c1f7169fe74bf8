import { beforeEach, describe, expect, it } from "vitest";
import { installScriptedBridge, settle, type ScriptedBridge } from "../testing/scriptedBridge";
import type { PhotoLibrary } from "../types";
import { EXPORT_PROGRESS_EVENT, listenExportProgress } from "../export/exportActions";
import { queryLibrary } from "../library/libraryActions";
import { createShellStore, type ShellStore } from "./shellStore";

function library(total: number): PhotoLibrary {
  return {
    folderPath: "/fotos",
    total,
    filteredTotal: total,
    skipped: 0,
    previewableTotal: total,
    rawTotal: 0,
    unreviewedTotal: total,
    selectedTotal: 0,
    rejectedTotal: 0,
    extensionCounts: [],
    photos: [],
  };
}

let bridge: ScriptedBridge;
let store: ShellStore;

beforeEach(() => {
  bridge = installScriptedBridge();
  store = createShellStore();
});

describe("queryLibrary", () => {
  it("keeps only the newest answer and stays loading until it arrives", async () => {
    void queryLibrary(store, "p", "a", "all", "all");
    void queryLibrary(store, "p", "ab", "all", "all");
    const [older, newer] = bridge.calls;
    expect(newer.args).toEqual({ projectId: "p", searchTerm: "ab", extensionFilter: "all", statusFilter: "all" });

    older.resolve(library(1));
    await settle();
    expect(store.get().workspace).toMatchObject({ library: null, isLibraryLoading: true });

    newer.resolve(library(2));
    await settle();
    expect(store.get().workspace).toMatchObject({ library: library(2), isLibraryLoading: false });
  });

  it("drops a late failure of an older query and keeps the library", async () => {
    void queryLibrary(store, "p", "", "all", "all");
    void queryLibrary(store, "p", "x", "all", "all");
    bridge.calls[1].resolve(library(3));
    await settle();
    bridge.calls[0].reject("Projeto nao encontrado.");
    await settle();
    expect(store.get().workspace).toMatchObject({ library: library(3), errorMessage: "", isLibraryLoading: false });
  });

  it("shows the failure of the newest query and keeps the previous library", async () => {
    store.patch("workspace", { library: library(5) });
    void queryLibrary(store, "p", "", "all", "all");
    bridge.calls[0].reject(new Error(""));
    await settle();
    expect(store.get().workspace).toMatchObject({
      library: library(5),
      errorMessage: "Nao consegui carregar a biblioteca.",
      isLibraryLoading: false,
    });
  });
});

describe("listenExportProgress", () => {
  const event = (projectId: string, processedTotal: number) => ({
    projectId,
    outputFolder: "/saida",
    sourceTotal: 4,
    processedTotal,
    exportedTotal: processedTotal,
    skippedTotal: 0,
    status: "exporting",
  });

  it("takes the events of its project only", async () => {
    listenExportProgress(store, "p");
    bridge.completeListen();
    await settle();
    bridge.emit(EXPORT_PROGRESS_EVENT, event("other", 1));
    expect(store.get().exporting.exportProgress).toBeNull();
    bridge.emit(EXPORT_PROGRESS_EVENT, event("p", 2));
    expect(store.get().exporting.exportProgress).toEqual(event("p", 2));
  });

  it("stops a listener whose registration completes after it was stopped", async () => {
    const stop = listenExportProgress(store, "p");
    stop();
    bridge.emit(EXPORT_PROGRESS_EVENT, event("p", 1));
    bridge.completeListen();
    await settle();
    expect(bridge.stops).toBe(1);
    expect(store.get().exporting.exportProgress).toBeNull();
  });
});
