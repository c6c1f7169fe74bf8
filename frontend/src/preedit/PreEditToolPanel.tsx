import { Palette, RotateCcw, SlidersHorizontal, Sun } from "lucide-react";
import { useMemo } from "react";
import { ADJUSTMENT_GROUPS, type AdjustmentGroup, type ControlTab } from "../settings/controls";
import {
  setLinkedSetting,
  type AdjustmentKey,
  type HslChannelKey,
  type HslColorKey,
  type ManualEditSettings,
} from "../settings/settings";
import { withSettingFlag } from "../settings/settingsActions";
import { SegmentedControl, type Segment } from "../ui/SegmentedControl";
import { AdjustmentSlider } from "./AdjustmentSlider";
import { PreEditHslPanel } from "./PreEditHslPanel";
import { PreEditPresetBar } from "./PreEditPresetBar";

// The shell's operations on the settings being edited.
export interface SettingsOperations {
  onSettingChange: (name: AdjustmentKey, value: number) => void;
  onSettingCommit: (settings: ManualEditSettings) => void;
  onSettingToggle: (name: AdjustmentKey, flag: boolean) => void;
  onHslChange: (color: HslColorKey, channel: HslChannelKey, value: number) => void;
  onHslCommit: (settings: ManualEditSettings) => void;
  onHslToggle: (color: HslColorKey, channel: HslChannelKey, flag: boolean) => void;
  onHslColorToggle: (color: HslColorKey, flag: boolean) => void;
  onReset: () => void;
  onSettingsReplace: (settings: ManualEditSettings) => void;
}

interface PreEditToolPanelProps extends SettingsOperations {
  projectName: string;
  settings: ManualEditSettings;
  isSettingsSaving: boolean;
  tab: ControlTab;
  color: HslColorKey;
  // The settings as shown, for the objects that commits and toggles build.
  readSettings: () => ManualEditSettings;
  onTabChoose: (tab: ControlTab) => void;
  onColorChoose: (color: HslColorKey) => void;
}

const TABS: Segment<ControlTab>[] = [
  { value: "basic", label: "Basico", icon: <Sun aria-hidden="true" /> },
  { value: "hsl", label: "HSL", icon: <Palette aria-hidden="true" /> },
  { value: "color", label: "Cor", icon: <SlidersHorizontal aria-hidden="true" /> },
];

const groupsOf = (tab: ControlTab): AdjustmentGroup[] => ADJUSTMENT_GROUPS.filter((group) => group.tab === tab);
const BASIC_GROUPS = groupsOf("basic");
const COLOR_GROUPS = groupsOf("color");

interface SliderHandlers {
  onChange: (value: number) => void;
  onCommit: (value: number) => void;
  onToggle: (flag: boolean) => void;
}

// The right of the pre-edit screen: the reset, the tabs, the preset bar and the
// tab's sliders or HSL panel.
export function PreEditToolPanel(props: PreEditToolPanelProps) {
  const { settings, isSettingsSaving, tab, color, readSettings } = props;
  const { onSettingChange, onSettingCommit, onSettingToggle } = props;

  const sliderHandlers = useMemo(() => {
    const handlers = new Map<AdjustmentKey, SliderHandlers>();
    for (const control of ADJUSTMENT_GROUPS.flatMap((group) => group.controls)) {
      const name = control.key;
      handlers.set(name, {
        onChange: (value) => onSettingChange(name, value),
        onCommit: (value) => {
          const committed = setLinkedSetting(readSettings(), name, value);
          onSettingChange(name, value);
          onSettingCommit(committed);
        },
        onToggle: (flag) => {
          const toggled = withSettingFlag(readSettings(), name, flag);
          onSettingToggle(name, flag);
          onSettingCommit(toggled);
        },
      });
    }
    return handlers;
  }, [onSettingChange, onSettingCommit, onSettingToggle, readSettings]);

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
        onChoose={props.onTabChoose}
      />
      <PreEditPresetBar
        projectName={props.projectName}
        readSettings={readSettings}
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
            readSettings={readSettings}
            onColorChoose={props.onColorChoose}
            onHslChange={props.onHslChange}
            onHslToggle={props.onHslToggle}
            onHslColorToggle={props.onHslColorToggle}
            onHslCommit={props.onHslCommit}
          />
        ) : null}
        {tab === "color" ? renderGroups(COLOR_GROUPS) : null}
      </div>
    </aside>
  );
}
