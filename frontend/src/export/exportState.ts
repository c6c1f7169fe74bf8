import type { ExportHistoryEntry, ExportProgress, ExportResult } from "../types";

export type ExportMode = "new" | "update";
export type ExportScope = "selected" | "all";

export interface ExportState {
  exportMode: ExportMode;
  exportScope: ExportScope;
  exportProgress: ExportProgress | null;
  exportResult: ExportResult | null;
  exportHistory: ExportHistoryEntry[];
  isExporting: boolean;
}

export const initialExportState: ExportState = {
  exportMode: "new",
  exportScope: "selected",
  exportProgress: null,
  exportResult: null,
  exportHistory: [],
  isExporting: false,
};

// What an import, a new or opened project, an unlink or a logout leaves of the last export.
export const clearedExportRun = { exportResult: null, exportProgress: null } as const;
