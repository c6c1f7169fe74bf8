// Export handlers: the export run, its history and opening an export folder.
import { invoke, listen, openPath, type Unlisten } from "../bridge";
import { errorText } from "../format";
import type { ExportProgress } from "../types";
import { libraryTotals } from "../app/derived";
import type { ShellStore } from "../app/shellStore";

export const EXPORT_PROGRESS_EVENT = "lu-export-progress";

export async function loadExportHistory(store: ShellStore, projectId: string): Promise<void> {
  const stillActive = () => store.get().workspace.activeProjectId === projectId;
  try {
    const exportHistory = await invoke("list_export_history", { projectId });
    if (stillActive()) store.patch("exporting", { exportHistory });
  } catch {
    if (stillActive()) store.patch("exporting", { exportHistory: [] });
  }
}

export async function exportPhotos(store: ShellStore, onlySelected: boolean): Promise<void> {
  const { activeProjectId: projectId, library } = store.get().workspace;
  if (!projectId) return;
  const totals = libraryTotals(library);
  const exportScope = onlySelected ? "selected" : "all";
  store.patch("exporting", {
    exportScope,
    isExporting: true,
    exportResult: null,
    // Stands until the native side's first event gives the real count.
    exportProgress: {
      projectId,
      outputFolder: "",
      sourceTotal: onlySelected ? totals.selectedTotal : totals.previewableTotal,
      processedTotal: 0,
      exportedTotal: 0,
      skippedTotal: 0,
      status: "preparing",
    },
  });
  store.patch("workspace", { errorMessage: "" });
  try {
    const result = await invoke("export_project_photos", {
      payload: { projectId, onlySelected, outputMode: store.get().exporting.exportMode, exportScope },
    });
    store.patch("exporting", { exportResult: result });
    await loadExportHistory(store, projectId);
    store.patch("exporting", {
      exportProgress: {
        projectId,
        outputFolder: result.outputFolder,
        sourceTotal: result.sourceTotal,
        processedTotal: result.sourceTotal,
        exportedTotal: result.exportedTotal,
        skippedTotal: result.skippedTotal,
        status: "done",
      },
    });
  } catch (error) {
    store.patch("workspace", { errorMessage: errorText(error, "Nao consegui exportar as fotos.") });
    store.patch("exporting", { exportProgress: null });
  } finally {
    store.patch("exporting", { isExporting: false });
  }
}

// Progress events of the given project become the shown progress; the returned
// function stops listening, also when the registration has not completed yet.
export function listenExportProgress(store: ShellStore, projectId: string): Unlisten {
  let stopped = false;
  let unlisten: Unlisten | null = null;
  const onProgress = ({ payload }: { payload: ExportProgress }) => {
    if (!stopped && payload.projectId === projectId) store.patch("exporting", { exportProgress: payload });
  };
  try {
    listen<ExportProgress>(EXPORT_PROGRESS_EVENT, onProgress)
      .then((stop) => (stopped ? stop() : (unlisten = stop)))
      .catch(() => undefined);
  } catch {
    // without a native bridge no event can arrive
  }
  return () => {
    stopped = true;
    unlisten?.();
  };
}

// Started without waiting: a folder that cannot be opened changes nothing on the screen.
export function openFolder(path: string): void {
  try {
    openPath(path).catch(() => undefined);
  } catch {
    // no native bridge
  }
}
