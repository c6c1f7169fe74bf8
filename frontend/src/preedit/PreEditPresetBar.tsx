import { Download, Save, Upload } from "lucide-react";
import { memo, useRef, useState, type ChangeEvent } from "react";
import { reduceCubeLut } from "../settings/cube";
import {
  appendLocalPreset,
  buildPresetFile,
  makeLocalPreset,
  parsePresetFile,
  PRESET_FILE_SUFFIX,
  presetFileSlug,
  readLocalPresets,
  writeLocalPresets,
  type LocalPreset,
} from "../settings/presets";
import type { ManualEditSettings } from "../settings/settings";

interface PreEditPresetBarProps {
  projectName: string;
  /** The settings as shown, read when a button is used. */
  readSettings: () => ManualEditSettings;
  isSettingsSaving: boolean;
  onSettingsReplace: (settings: ManualEditSettings) => void;
}

const IMPORT_FAILED = "Nao consegui importar este preset. Use .zempreset.json, .json ou .cube.";
const PRESET_FILE_ENDING = /(\.zempreset\.json|\.json|\.cube)$/i;

/** The preset's name from its file name: one known ending dropped. */
export function importedPresetName(fileName: string): string {
  return fileName.replace(PRESET_FILE_ENDING, "") || "Preset importado";
}

function offerDownload(fileName: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

// Local presets, preset files and ".cube" tables; not drawn again as sliders move.
export const PreEditPresetBar = memo(function PreEditPresetBar({
  projectName,
  readSettings,
  isSettingsSaving,
  onSettingsReplace,
}: PreEditPresetBarProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const [presets, setPresets] = useState<LocalPreset[]>(readLocalPresets);
  const [name, setName] = useState("");

  // The shown list changes first, so a refused storage write still leaves it changed.
  const addPreset = (presetName: string, presetSettings: unknown) => {
    const list = appendLocalPreset(presets, makeLocalPreset(presetName, presetSettings));
    setPresets(list);
    writeLocalPresets(list);
  };

  const savePreset = () => {
    addPreset(name.trim() || `Preset ${presets.length + 1}`, readSettings());
    setName("");
  };

  const importPreset = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    try {
      if (!file) return;
      const text = await file.text();
      const imported = file.name.toLowerCase().endsWith(".cube")
        ? reduceCubeLut(text, readSettings())
        : parsePresetFile(text);
      addPreset(importedPresetName(file.name), imported);
      onSettingsReplace(imported);
    } catch {
      window.alert(IMPORT_FAILED);
    } finally {
      input.value = "";
    }
  };

  const downloadPreset = () => {
    const presetName = name.trim() || `${projectName} preset`;
    offerDownload(presetFileSlug(presetName) + PRESET_FILE_SUFFIX, buildPresetFile(presetName, readSettings()));
  };

  const applyPreset = (id: string) => {
    const preset = presets.find((candidate) => candidate.id === id);
    if (preset) onSettingsReplace(preset.settings);
  };

  return (
    <div className="manual-preset-bar">
      <input
        ref={fileInput}
        type="file"
        hidden
        accept=".json,.zempreset.json,.cube"
        data-dialog-title="Importar preset ou LUT"
        onChange={(event) => void importPreset(event)}
      />
      <input
        type="text"
        className="manual-preset-name"
        aria-label="Nome do preset"
        placeholder="Nome do preset"
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <div className="manual-preset-actions">
        <button type="button" className="secondary-action" disabled={isSettingsSaving} onClick={savePreset}>
          <Save aria-hidden="true" />
          Salvar preset
        </button>
        <button type="button" className="secondary-action" onClick={() => fileInput.current?.click()}>
          <Upload aria-hidden="true" />
          Importar preset ou LUT
        </button>
        <button type="button" className="secondary-action" onClick={downloadPreset}>
          <Download aria-hidden="true" />
          Baixar preset atual
        </button>
      </div>
      <select
        aria-label="Aplicar preset"
        value=""
        disabled={presets.length === 0 || isSettingsSaving}
        onChange={(event) => applyPreset(event.target.value)}
      >
        <option value="">Presets</option>
        {presets.map((preset) => (
          <option key={preset.id} value={preset.id}>
            {preset.name}
          </option>
        ))}
      </select>
    </div>
  );
});
