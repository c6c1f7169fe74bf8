// What the export screen derives from the export state and the loaded photos.
import type { ExportScope } from "./exportState";
import type { ExportHistoryEntry, ExportProgress, ExportResult, Photo } from "../types";

export const EXPORT_QUEUE_LIMIT = 80;

export interface ExportViewInput {
  exportProgress: ExportProgress | null;
  exportResult: ExportResult | null;
  exportScope: ExportScope;
  isExporting: boolean;
  photos: Photo[];
  previewableCount: number;
  selectedCount: number;
}

export interface ExportView {
  percentage: number;
  scopeShown: ExportScope;
  queue: Photo[];
  queueTotal: number;
  more: number;
  processed: number;
  // Position in the queue of the photo on the stage; null with an empty queue.
  currentPosition: number | null;
  stageLabel: string;
  processTitle: string;
  progressLine: string;
}

export function exportView(input: ExportViewInput): ExportView {
  const { exportProgress: progress, exportResult: result, isExporting } = input;
  const percentage =
    progress && progress.sourceTotal !== 0
      ? Math.min(100, Math.max(0, (progress.processedTotal / progress.sourceTotal) * 100))
      : 0;
  const scopeShown: ExportScope =
    isExporting || result ? input.exportScope : input.selectedCount > 0 ? "selected" : "all";
  const queueTotal = scopeShown === "selected" ? input.selectedCount : input.previewableCount;
  const queue = input.photos
    .filter((photo) => photo.previewable && (scopeShown === "all" || photo.selectionStatus === "selected"))
    .slice(0, EXPORT_QUEUE_LIMIT);
  const processed = progress?.processedTotal ?? 0;
  const last = queue.length - 1;
  let currentPosition: number | null = null;
  if (queue.length > 0) {
    if (result) currentPosition = Math.min(last, Math.max(0, processed - 1));
    else if (isExporting && progress?.status !== "preparing") currentPosition = Math.min(processed, last);
    else currentPosition = 0;
  }
  const preparing = progress?.status === "preparing";
  const stageLabel = result ? "Concluida" : isExporting ? (preparing ? "Preparando" : "Editando") : "Pronta";
  const processTitle =
    progress?.status === "done" || result
      ? "Concluido"
      : isExporting
        ? preparing
          ? "Preparando"
          : "Aplicando edicao"
        : "Aguardando exportacao";
  const progressLine = progress
    ? `${Math.round(percentage)}% - ${progress.exportedTotal} exportadas, ${progress.skippedTotal} puladas`
    : queueTotal > 0
      ? `${queueTotal} foto(s) na fila`
      : "Nenhuma foto pronta para exportar";
  return {
    percentage,
    scopeShown,
    queue,
    queueTotal,
    more: Math.max(0, queueTotal - queue.length),
    processed,
    currentPosition,
    stageLabel,
    processTitle,
    progressLine,
  };
}

// How a history row names its run, for instance "Todas - nova pasta".
export function historyRowLabel(entry: ExportHistoryEntry): string {
  const scope = entry.exportScope === "selected" ? "Selecionadas" : "Todas";
  const mode = entry.outputMode === "update" ? " atualizadas" : " nova pasta";
  return `${scope} -${mode}`;
}
