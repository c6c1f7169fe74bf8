import { Eye, Image as ImageIcon, Palette, RefreshCw, RotateCcw, Save, SlidersHorizontal, Sun } from "lucide-react";
import {
  memo,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent,
} from "react";
import { editModeLabel } from "../format";
import { PreviewCanvas } from "../preview/PreviewCanvas";
import { ADJUSTMENT_GROUPS, type AdjustmentGroup } from "../settings/controls";
import {
  setLinkedSetting,
  type AdjustmentKey,
  type HslChannelKey,
  type HslColorKey,
  type ManualEditSettings,
} from "../settings/settings";
import { withSettingFlag } from "../settings/settingsActions";
import type { Photo, Project } from "../types";
import { AdjustmentSlider } from "./AdjustmentSlider";
import {
  readPreviewFrame,
  readToolsWidth,
  storePreviewFrame,
  storeToolsWidth,
  type PreviewFrame,
} from "./preEditLayout";
import { PreEditHslPanel } from "./PreEditHslPanel";
import { PreEditPresetBar } from "./PreEditPresetBar";
import { PreEditResizer } from "./PreEditResizer";
import { SegmentedControl, type Segment } from "../ui/SegmentedControl";

interface PreEditScreenProps {
  activeProject: Project;
  photos: Photo[];
  selectedTotal: number;
  isLibraryLoading: boolean;
  isSettingsSaving: boolean;
  settings: ManualEditSettings;
  onSettingChange: (name: AdjustmentKey, value: number) => void;
  onSettingCommit: (settings: ManualEditSettings) => void;
  onSettingToggle: (name: AdjustmentKey, flag: boolean) => void;
  onHslChange: (color: HslColorKey, channel: HslChannelKey, value: number) => void;
  onHslCommit: (settings: ManualEditSettings) => void;
  onHslToggle: (color: HslColorKey, channel: HslChannelKey, flag: boolean) => void;
  onHslColorToggle: (color: HslColorKey, flag: boolean) => void;
  onReset: () => void;
  onSettingsReplace: (settings: ManualEditSettings) => void;
  onContinue: () => void;
}

type Tab = "basic" | "hsl" | "color";

const TABS: Segment<Tab>[] = [
  { value: "basic", label: "Basico", icon: <Sun aria-hidden="true" /> },
  { value: "hsl", label: "HSL", icon: <Palette aria-hidden="true" /> },
  { value: "color", label: "Cor", icon: <SlidersHorizontal aria-hidden="true" /> },
];

const FRAMES: Segment<PreviewFrame>[] = [
  { value: "auto", label: "Auto" },
  { value: "portrait", label: "9:16" },
  { value: "landscape", label: "16:9" },
];

const groupsTitled = (...titles: string[]): AdjustmentGroup[] =>
  ADJUSTMENT_GROUPS.filter((group) => titles.includes(group.title));
const BASIC_GROUPS = groupsTitled("Luz", "Balanco de branco", "Presenca");
const COLOR_GROUPS = groupsTitled("Color grading", "Studio IA");

interface SliderHandlers {
  onChange: (value: number) => void;
  onCommit: (value: number) => void;
  onToggle: (flag: boolean) => void;
}

/** The photo shown: the first selected previewable one, else the first previewable one. */
export function previewPhoto(photos: Photo[]): Photo | null {
  const previewable = photos.filter((photo) => photo.previewable);
  return previewable.find((photo) => photo.selectionStatus === "selected") ?? previewable[0] ?? null;
}

// The manual look of the project: a live preview and the tool panel. A slider's
// move draws again that slider and the preview; the other sliders and panels
// keep their props (stable handlers, values of their own) and are skipped.
export const PreEditScreen = memo(function PreEditScreen(props: PreEditScreenProps) {
  const { activeProject: project, settings, isSettingsSaving } = props;
  const { onSettingChange, onSettingCommit, onSettingToggle } = props;
  const layoutRef = useRef<HTMLElement>(null);
  const [tab, setTab] = useState<Tab>("basic");
  const [color, setColor] = useState<HslColorKey>("red");
  const [toolsWidth, setToolsWidth] = useState(readToolsWidth);
  const [frame, setFrame] = useState<PreviewFrame>(readPreviewFrame);
  const [automaticFrame, setAutomaticFrame] = useState<Exclude<PreviewFrame, "auto">>("portrait");
  const [compareHeld, setCompareHeld] = useState(false);
  const photo = previewPhoto(props.photos);
  const effectiveFrame = frame === "auto" ? automaticFrame : frame;

  // Commits and toggles build their object from the settings as shown.
  const shown = useRef(settings);
  useLayoutEffect(() => {
    shown.current = settings;
  });
  const readShown = useCallback(() => shown.current, []);

  const onDimensions = useCallback((width: number, height: number) => {
    setAutomaticFrame(width >= height ? "landscape" : "portrait");
  }, []);
  const chooseFrame = (next: PreviewFrame) => {
    setFrame(next);
    storePreviewFrame(next);
  };
  const changeToolsWidth = useCallback((width: number) => setToolsWidth(storeToolsWidth(width)), []);
  const compareKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== " " && event.key !== "Enter") return;
    event.preventDefault();
    setCompareHeld(true);
  };
  const releaseCompare = () => setCompareHeld(false);

  const sliderHandlers = useMemo(() => {
    const handlers = new Map<AdjustmentKey, SliderHandlers>();
    for (const control of ADJUSTMENT_GROUPS.flatMap((group) => group.controls)) {
      const name = control.key;
      handlers.set(name, {
        onChange: (value) => onSettingChange(name, value),
        onCommit: (value) => {
          const committed = setLinkedSetting(shown.current, name, value);
          onSettingChange(name, value);
          onSettingCommit(committed);
        },
        onToggle: (flag) => {
          const toggled = withSettingFlag(shown.current, name, flag);
          onSettingToggle(name, flag);
          onSettingCommit(toggled);
        },
      });
    }
    return handlers;
  }, [onSettingChange, onSettingCommit, onSettingToggle]);

  const renderGroups = (groups: AdjustmentGroup[]) => (
    <div className="adjustment-group-list tool-list">
      {groups.map((group) => (
        <section key={group.title} className="adjustment-group">
          <h3>{group.title}</h3>
          {group.controls.map((control) => (
            <AdjustmentSlider
              key={control.key}
              label={control.label}
              min={control.min}
              max={control.max}
              suffix={control.suffix}
              value={settings[control.key]}
              enabled={settings.enabled[control.key] === true}
              {...sliderHandlers.get(control.key)!}
            />
          ))}
        </section>
      ))}
    </div>
  );

  return (
    <section
      ref={layoutRef}
      className="preedit-layout"
      style={{ "--tools-width": `${toolsWidth}px` } as CSSProperties}
    >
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
              value={frame}
              onChoose={chooseFrame}
            />
            <button
              type="button"
              className={`hold-compare${compareHeld ? " active" : ""}`}
              aria-pressed={compareHeld}
              title="Segure para ver original"
              onPointerDown={() => setCompareHeld(true)}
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
        <div className={`manual-preview-stage frame-${effectiveFrame}`}>
          <div className="manual-preview-box">
            {photo ? (
              <PreviewCanvas
                photo={photo}
                settings={settings}
                showOriginal={compareHeld}
                className="manual-preview-image"
                onDimensions={onDimensions}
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

      <PreEditResizer layoutRef={layoutRef} width={toolsWidth} onWidthChange={changeToolsWidth} />

      <aside className="manual-tools-panel">
        <header className="manual-tools-header">
          <div>
            <p className="eyebrow">Manual</p>
            <h2>Ajustes</h2>
          </div>
          <button
            type="button"
            className="icon-button"
            title="Zerar ajustes"
            aria-label="Zerar ajustes"
            disabled={isSettingsSaving}
            onClick={props.onReset}
          >
            <RotateCcw aria-hidden="true" />
          </button>
        </header>
        <SegmentedControl
          className="manual-tabs"
          label="Ajustes manuais"
          segments={TABS}
          value={tab}
          tabs
          onChoose={setTab}
        />
        <PreEditPresetBar
          projectName={project.name}
          readSettings={readShown}
          isSettingsSaving={isSettingsSaving}
          onSettingsReplace={props.onSettingsReplace}
        />
        <div className="manual-scroll-panel">
          {tab === "basic" ? renderGroups(BASIC_GROUPS) : null}
          {tab === "hsl" ? (
            <PreEditHslPanel
              color={color}
              values={settings.hsl[color]}
              flags={settings.enabled.hsl[color]}
              readSettings={readShown}
              onColorChoose={setColor}
              onHslChange={props.onHslChange}
              onHslToggle={props.onHslToggle}
              onHslColorToggle={props.onHslColorToggle}
              onHslCommit={props.onHslCommit}
            />
          ) : null}
          {tab === "color" ? renderGroups(COLOR_GROUPS) : null}
        </div>
      </aside>
    </section>
  );
});
