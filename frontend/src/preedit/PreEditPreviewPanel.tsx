import { Eye, Image as ImageIcon, RefreshCw, Save } from "lucide-react";
import type { KeyboardEvent } from "react";
import { editModeLabel } from "../format";
import { PreviewCanvas } from "../preview/PreviewCanvas";
import type { ManualEditSettings } from "../settings/settings";
import type { Photo, Project } from "../types";
import { SegmentedControl, type Segment } from "../ui/SegmentedControl";
import type { PreviewFrame } from "./preEditLayout";

interface PreEditPreviewPanelProps {
  project: Project;
  selectedTotal: number;
  isLibraryLoading: boolean;
  isSettingsSaving: boolean;
  settings: ManualEditSettings;
  photo: Photo | null;
  frame: PreviewFrame;
  effectiveFrame: Exclude<PreviewFrame, "auto">;
  compareHeld: boolean;
  onFrameChoose: (frame: PreviewFrame) => void;
  onCompareHeld: (held: boolean) => void;
  onDimensions: (width: number, height: number) => void;
  onContinue: () => void;
}

const FRAMES: Segment<PreviewFrame>[] = [
  { value: "auto", label: "Auto" },
  { value: "portrait", label: "9:16" },
  { value: "landscape", label: "16:9" },
];

// The left of the pre-edit screen: the project's line, the frame and compare
// controls, the way on to the export, and the live preview.
export function PreEditPreviewPanel(props: PreEditPreviewPanelProps) {
  const { project, settings, photo, isSettingsSaving, compareHeld, onCompareHeld } = props;
  const compareKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== " " && event.key !== "Enter") return;
    event.preventDefault();
    onCompareHeld(true);
  };
  const releaseCompare = () => onCompareHeld(false);

  return (
    <div className="manual-preview-panel">
      <header className="manual-preview-header">
        <div>
          <p className="eyebrow">Previa</p>
          <h2>{project.name}</h2>
          <p className="muted-line">
            {editModeLabel(project.editMode)} · {project.photoCount} fotos · {props.selectedTotal} selecionadas
          </p>
        </div>
        <div className="manual-preview-actions">
          <SegmentedControl
            className="preview-frame-choice compact fit"
            label="Proporcao da previa"
            segments={FRAMES}
            value={props.frame}
            onChoose={props.onFrameChoose}
          />
          <button
            type="button"
            className={`hold-compare${compareHeld ? " active" : ""}`}
            aria-pressed={compareHeld}
            title="Segure para ver original"
            onPointerDown={() => onCompareHeld(true)}
            onPointerUp={releaseCompare}
            onPointerLeave={releaseCompare}
            onPointerCancel={releaseCompare}
            onKeyDown={compareKeyDown}
            onKeyUp={releaseCompare}
          >
            <Eye aria-hidden="true" />
            Antes
          </button>
          <button
            type="button"
            className="primary-action continue-action"
            disabled={isSettingsSaving}
            onClick={props.onContinue}
          >
            <Save aria-hidden="true" />
            Continuar para exportacao
          </button>
          <span className="status-pill manual-save-status">
            {isSettingsSaving ? (
              <>
                <RefreshCw className="spin" aria-hidden="true" />
                Salvando
              </>
            ) : (
              <>
                <Save aria-hidden="true" />
                Salvo
              </>
            )}
          </span>
        </div>
      </header>
      <div className={`manual-preview-stage frame-${props.effectiveFrame}`}>
        <div className="manual-preview-box">
          {photo ? (
            <PreviewCanvas
              photo={photo}
              settings={settings}
              showOriginal={compareHeld}
              className="manual-preview-image"
              onDimensions={props.onDimensions}
            />
          ) : (
            <div className="raw-placeholder manual-preview-empty">
              <ImageIcon aria-hidden="true" />
              <span>{props.isLibraryLoading ? "CARREGANDO" : "SEM PREVIA"}</span>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
