import { FolderOpen, Images, Plus, RefreshCw, Save } from "lucide-react";
import type { CSSProperties } from "react";
import type { ExportMode, ExportScope } from "./exportState";
import { formatFileSize, formatHistoryDate } from "../format";
import { cssFilterApproximation } from "../preview/filterParams";
import { normalizeSettings } from "../settings/settings";
import type { ExportHistoryEntry, ExportProgress, ExportResult, Photo, Project } from "../types";
import { CountCards } from "../ui/CountCards";
import { EmptyState } from "../ui/EmptyState";
import { exportView, historyRowLabel } from "./exportView";
import { PhotoThumbnail } from "../ui/PhotoThumbnail";
import { SegmentedControl, type Segment } from "../ui/SegmentedControl";

interface ExportScreenProps {
  activeProject: Project;
  exportMode: ExportMode;
  exportProgress: ExportProgress | null;
  exportResult: ExportResult | null;
  exportHistory: ExportHistoryEntry[];
  exportScope: ExportScope;
  isExporting: boolean;
  photos: Photo[];
  previewableCount: number;
  rawCount: number;
  selectedCount: number;
  onExportModeChange: (mode: ExportMode) => void;
  onExportSelected: () => void;
  onExportAll: () => void;
  onOpenFolder: (path: string) => void;
}

const EXPORT_MODES: Segment<ExportMode>[] = [
  { value: "new", label: "Nova pasta", icon: <Plus aria-hidden="true" /> },
  { value: "update", label: "Atualizar", icon: <RefreshCw aria-hidden="true" /> },
];

export function ExportScreen(props: ExportScreenProps) {
  const { exportProgress: progress, exportResult: result, isExporting } = props;
  const view = exportView(props);
  // The queue shows the look as saved in the project, not unsaved edits.
  const thumbStyle = cssFilterApproximation(normalizeSettings(props.activeProject.manualSettings));
  const stagePhoto = view.currentPosition === null ? null : view.queue[view.currentPosition];
  const percentText = `${Math.round(view.percentage)}%`;
  return (
    <div className="export-layout">
      <section className="editor-panel export-panel">
        <p className="eyebrow">Saida</p>
        <h2>{props.activeProject.name}</h2>
        <p className="muted">Gera copias JPG com os ajustes manuais salvos no projeto.</p>
        <CountCards
          className="export-counts"
          counts={[
            ["Selecionadas", props.selectedCount],
            ["Compativeis", props.previewableCount],
            ["RAW/outros", props.rawCount],
          ]}
        />
        <SegmentedControl
          className="export-mode"
          label="Modo de saida"
          segments={EXPORT_MODES}
          value={props.exportMode}
          disabled={isExporting}
          onChoose={props.onExportModeChange}
        />
        {isExporting && progress ? (
          <div className="export-running">
            <strong>
              {view.processTitle} {progress.processedTotal}/{progress.sourceTotal}
            </strong>
            <progress
              max={progress.sourceTotal}
              value={progress.processedTotal}
              style={{ "--export-progress": `${view.percentage}%` } as CSSProperties}
            />
            <span>{view.progressLine}</span>
          </div>
        ) : null}
        <div className="button-stack">
          <button
            type="button"
            className="primary-action"
            disabled={isExporting || props.selectedCount === 0}
            onClick={props.onExportSelected}
          >
            <Save aria-hidden="true" />
            {isExporting ? "Exportando" : "Continuar exportando selecionadas"}
          </button>
          <button
            type="button"
            className="secondary-action"
            disabled={isExporting || props.previewableCount === 0}
            onClick={props.onExportAll}
          >
            <Images aria-hidden="true" />
            Continuar exportando todas
          </button>
        </div>
      </section>

      <div className="export-result-panel">
        <section className={`editor-panel export-process${isExporting || result ? " active" : ""}`}>
          <p className="eyebrow">Processo</p>
          <div className="export-process-head">
            <h2>{view.processTitle}</h2>
            <strong>{percentText}</strong>
          </div>
          <meter
            min={0}
            max={100}
            value={view.percentage}
            style={{ "--export-progress": `${view.percentage}%` } as CSSProperties}
          />
          <p className="muted">{view.progressLine}</p>
        </section>

        <section className="editor-panel export-queue">
          <div className="panel-head">
            <div>
              <p className="eyebrow">Fila do lote</p>
              <h2>{view.scopeShown === "selected" ? "Selecionadas com edicao" : "Compativeis com edicao"}</h2>
            </div>
            <span className="tag">{view.queueTotal}</span>
          </div>
          {stagePhoto === null || view.currentPosition === null ? (
            <EmptyState
              icon={<Images aria-hidden="true" />}
              title="Nenhuma foto na fila"
              text="Selecione fotos ou exporte todas as compativeis."
            />
          ) : (
            <>
              <figure className="export-stage">
                <PhotoThumbnail
                  key={stagePhoto.path}
                  photo={stagePhoto}
                  style={thumbStyle}
                  ahead={view.queue.slice(view.currentPosition + 1)}
                />
                <figcaption>
                  <strong>{stagePhoto.name}</strong>
                  <span>{formatFileSize(stagePhoto.sizeBytes)}</span>
                  <em className="status-badge">{view.stageLabel}</em>
                </figcaption>
              </figure>
              <ol className="export-strip" aria-label="Fila de exportacao">
                {view.queue.map((photo, position) => {
                  const done = result !== null || position < view.processed;
                  const active = position === view.currentPosition;
                  return (
                    <li
                      key={photo.path}
                      className={`export-strip-item${active ? " active" : ""}${done ? " done" : ""}`}
                      aria-current={active ? "true" : undefined}
                    >
                      <PhotoThumbnail photo={photo} style={thumbStyle} />
                      <span>{position + 1}</span>
                    </li>
                  );
                })}
                {view.more > 0 ? <li className="export-strip-item export-more">+{view.more}</li> : null}
              </ol>
            </>
          )}
        </section>

        {result ? (
          <section className="editor-panel export-result">
            <p className="eyebrow">Resultado</p>
            <h2>Exportacao concluida</h2>
            <CountCards
              className="export-counts"
              counts={[
                ["Origem", result.sourceTotal],
                ["Exportadas", result.exportedTotal],
                ["Puladas", result.skippedTotal],
              ]}
            />
            <p className="folder-path">{result.outputFolder}</p>
            <button type="button" className="primary-action" onClick={() => props.onOpenFolder(result.outputFolder)}>
              <FolderOpen aria-hidden="true" />
              Abrir pasta
            </button>
          </section>
        ) : isExporting ? (
          <section className="editor-panel export-result">
            <EmptyState
              icon={<RefreshCw aria-hidden="true" className="spin" />}
              title="Exportando lote"
              text="Mantenha o ZEM Photo Editor aberto ate finalizar."
            />
          </section>
        ) : (
          <section className="editor-panel export-result">
            <EmptyState
              icon={<Save aria-hidden="true" />}
              title="Pronto para exportar"
              text="Escolha uma pasta quando o Windows perguntar."
            />
          </section>
        )}

        {props.exportHistory.length > 0 ? (
          <section className="editor-panel export-history">
            <div className="panel-head">
              <div>
                <p className="eyebrow">Historico</p>
                <h2>Ultimos lotes</h2>
              </div>
              <span className="tag">{props.exportHistory.length}</span>
            </div>
            <ul>
              {props.exportHistory.map((entry) => (
                <li key={entry.id} className="export-history-row">
                  <div>
                    <strong>{formatHistoryDate(entry.createdAt)}</strong>
                    <span>{historyRowLabel(entry)}</span>
                    <small className="folder-path">{entry.outputFolder}</small>
                  </div>
                  <div className="export-history-counts">
                    <span>{entry.exportedTotal} exportadas</span>
                    <span>{entry.skippedTotal} puladas</span>
                  </div>
                  <button
                    type="button"
                    className="icon-button"
                    title="Abrir pasta"
                    aria-label="Abrir pasta"
                    onClick={() => props.onOpenFolder(entry.outputFolder)}
                  >
                    <FolderOpen aria-hidden="true" />
                  </button>
                </li>
              ))}
            </ul>
          </section>
        ) : null}
      </div>
    </div>
  );
}
