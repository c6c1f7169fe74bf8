import { RotateCcw } from "lucide-react";
import { memo, useMemo, type CSSProperties } from "react";
import { HSL_CHANNELS, HSL_COLOR_BANDS, type HslColorBand } from "../settings/controls";
import type {
  HslChannelKey,
  HslColorEnabledSettings,
  HslColorKey,
  HslColorSettings,
  ManualEditSettings,
} from "../settings/settings";
import { allHslFlags, withHslFlags, withHslValue } from "../settings/settingsActions";
import { AdjustmentSlider } from "./AdjustmentSlider";
import { ControlToggle } from "./ControlToggle";

const HUE_TRACK =
  "linear-gradient(to right, #d452cd 0%, #d94d4d 15%, #df9044 30%, #e0df36 45%, #47d663 60%, #40d6d5 75%, #4f8cdc 88%, #d452cd 100%)";

export function hslTrackStyle(band: HslColorBand, channel: HslChannelKey): CSSProperties {
  const track =
    channel === "hue"
      ? HUE_TRACK
      : channel === "saturation"
        ? `linear-gradient(to right, #707773 0%, ${band.swatch} 100%)`
        : `linear-gradient(to right, #050706 0%, ${band.swatch} 50%, #f4efe6 100%)`;
  return { "--slider-track": track } as CSSProperties;
}

interface PreEditHslPanelProps {
  color: HslColorKey;
  values: HslColorSettings;
  flags: HslColorEnabledSettings;
  /** The settings as shown, which a commit builds on. */
  readSettings: () => ManualEditSettings;
  onColorChoose: (color: HslColorKey) => void;
  onHslChange: (color: HslColorKey, channel: HslChannelKey, value: number) => void;
  onHslToggle: (color: HslColorKey, channel: HslChannelKey, flag: boolean) => void;
  onHslColorToggle: (color: HslColorKey, flag: boolean) => void;
  onHslCommit: (settings: ManualEditSettings) => void;
}

const bandOf = (color: HslColorKey) =>
  HSL_COLOR_BANDS.find((candidate) => candidate.key === color) ?? HSL_COLOR_BANDS[0];

const HslSwatches = memo(function HslSwatches({
  color,
  onColorChoose,
}: Pick<PreEditHslPanelProps, "color" | "onColorChoose">) {
  return (
    <div className="hsl-swatches" role="group" aria-label="Cores HSL">
      {HSL_COLOR_BANDS.map((candidate) => (
        <button
          key={candidate.key}
          type="button"
          className={`hsl-swatch${candidate.key === color ? " active" : ""}`}
          aria-label={candidate.label}
          title={candidate.label}
          aria-pressed={candidate.key === color}
          style={{ "--swatch-color": candidate.swatch } as CSSProperties}
          onClick={() => onColorChoose(candidate.key)}
        />
      ))}
    </div>
  );
});

// The HSL tab: one color band at a time, hue, saturation and brightness.
export const PreEditHslPanel = memo(function PreEditHslPanel(props: PreEditHslPanelProps) {
  const { color, values, flags, readSettings, onHslChange, onHslToggle, onHslCommit } = props;
  const band = bandOf(color);
  const allOn = flags.hue === true && flags.saturation === true && flags.luminance === true;
  const masterText = `${allOn ? "Desativar" : "Ativar"} HSL ${band.label}`;

  const toggleColor = (flag: boolean) => {
    props.onHslColorToggle(color, flag);
    onHslCommit(withHslFlags(readSettings(), color, allHslFlags(flag)));
  };
  const resetColor = () => {
    let reset = readSettings();
    for (const channel of HSL_CHANNELS) {
      onHslChange(color, channel.key, 0);
      reset = withHslValue(reset, color, channel.key, 0);
    }
    onHslCommit(reset);
  };

  const channels = useMemo(
    () =>
      HSL_CHANNELS.map((channel) => ({
        channel,
        trackStyle: hslTrackStyle(bandOf(color), channel.key),
        onChange: (value: number) => onHslChange(color, channel.key, value),
        onCommit: (value: number) => {
          onHslChange(color, channel.key, value);
          onHslCommit(withHslValue(readSettings(), color, channel.key, value));
        },
        onToggle: (flag: boolean) => {
          onHslToggle(color, channel.key, flag);
          onHslCommit(withHslFlags(readSettings(), color, { [channel.key]: flag }));
        },
      })),
    [color, readSettings, onHslChange, onHslToggle, onHslCommit],
  );

  return (
    <div className="hsl-panel">
      <div className="hsl-master-row">
        <ControlToggle active={allOn} label={masterText} onToggle={toggleColor} />
        <span>Basico</span>
        <button
          type="button"
          className="icon-button reset-hsl-color"
          aria-label={`Zerar ${band.label}`}
          title={`Zerar ${band.label}`}
          onClick={resetColor}
        >
          <RotateCcw aria-hidden="true" />
        </button>
      </div>
      <HslSwatches color={color} onColorChoose={props.onColorChoose} />
      <div className="hsl-chosen">
        <span className="hsl-chosen-swatch" style={{ "--swatch-color": band.swatch } as CSSProperties} />
        <strong>{band.label}</strong>
      </div>
      {channels.map(({ channel, ...handlers }) => (
        <AdjustmentSlider
          key={channel.key}
          label={channel.label}
          min={channel.min}
          max={channel.max}
          value={values[channel.key]}
          enabled={flags[channel.key] === true}
          trackClassName="colorful"
          {...handlers}
        />
      ))}
    </div>
  );
});
