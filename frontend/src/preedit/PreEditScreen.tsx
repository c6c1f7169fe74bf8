import { memo, useCallback, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import type { ControlTab } from "../settings/controls";
import type { HslColorKey, ManualEditSettings } from "../settings/settings";
import type { Photo, Project } from "../types";
import {
  readPreviewFrame,
  readToolsWidth,
  storePreviewFrame,
  storeToolsWidth,
  type PreviewFrame,
} from "./preEditLayout";
import { PreEditPreviewPanel } from "./PreEditPreviewPanel";
import { PreEditResizer } from "./PreEditResizer";
import { PreEditToolPanel, type SettingsOperations } from "./PreEditToolPanel";

interface PreEditScreenProps extends SettingsOperations {
  activeProject: Project;
  photos: Photo[];
  selectedTotal: number;
  isLibraryLoading: boolean;
  isSettingsSaving: boolean;
  settings: ManualEditSettings;
  onContinue: () => void;
}

/** The photo shown: the first selected previewable one, else the first previewable one. */
export function previewPhoto(photos: Photo[]): Photo | null {
  const previewable = photos.filter((photo) => photo.previewable);
  return previewable.find((photo) => photo.selectionStatus === "selected") ?? previewable[0] ?? null;
}

// The manual look of the project: a live preview and the tool panel, with the
// resizer between them. A slider's move draws again that slider and the preview;
// the other sliders and panels keep their props (stable handlers, values of their
// own) and are skipped.
export const PreEditScreen = memo(function PreEditScreen(props: PreEditScreenProps) {
  // Everything but what the screen itself shows goes on to the tool panel.
  const {
    activeProject: project,
    photos,
    selectedTotal,
    isLibraryLoading,
    isSettingsSaving,
    settings,
    onContinue,
    ...operations
  } = props;
  const layoutRef = useRef<HTMLElement>(null);
  const [tab, setTab] = useState<ControlTab>("basic");
  const [color, setColor] = useState<HslColorKey>("red");
  const [toolsWidth, setToolsWidth] = useState(readToolsWidth);
  const [frame, setFrame] = useState<PreviewFrame>(readPreviewFrame);
  const [automaticFrame, setAutomaticFrame] = useState<Exclude<PreviewFrame, "auto">>("portrait");
  const [compareHeld, setCompareHeld] = useState(false);
  const photo = previewPhoto(photos);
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

  return (
    <section ref={layoutRef} className="preedit-layout" style={{ "--tools-width": `${toolsWidth}px` } as CSSProperties}>
      <PreEditPreviewPanel
        project={project}
        selectedTotal={selectedTotal}
        isLibraryLoading={isLibraryLoading}
        isSettingsSaving={isSettingsSaving}
        settings={settings}
        photo={photo}
        frame={frame}
        effectiveFrame={effectiveFrame}
        compareHeld={compareHeld}
        onFrameChoose={chooseFrame}
        onCompareHeld={setCompareHeld}
        onDimensions={onDimensions}
        onContinue={onContinue}
      />

      <PreEditResizer layoutRef={layoutRef} width={toolsWidth} onWidthChange={changeToolsWidth} />

      <PreEditToolPanel
        {...operations}
        projectName={project.name}
        settings={settings}
        isSettingsSaving={isSettingsSaving}
        tab={tab}
        color={color}
        readSettings={readShown}
        onTabChoose={setTab}
        onColorChoose={setColor}
      />
    </section>
  );
});
