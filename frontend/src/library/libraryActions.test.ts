import { beforeEach, describe, expect, it } from "vitest";
import { createShellStore, type ShellStore } from "../app/shellStore";
import { installScriptedBridge, settle, type ScriptedBridge } from "../testing/scriptedBridge";
import type { PhotoLibrary } from "../types";
import { queryLibrary } from "./libraryActions";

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
