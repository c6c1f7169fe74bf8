import { beforeEach, describe, expect, it } from "vitest";
import { createShellStore, type ShellStore } from "../app/shellStore";
import { installScriptedBridge, settle, type ScriptedBridge } from "../testing/scriptedBridge";
import { EXPORT_PROGRESS_EVENT, listenExportProgress } from "./exportActions";

let bridge: ScriptedBridge;
let store: ShellStore;

beforeEach(() => {
  bridge = installScriptedBridge();
  store = createShellStore();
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
