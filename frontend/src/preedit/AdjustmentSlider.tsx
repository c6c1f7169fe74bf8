import { memo, type CSSProperties } from "react";
import { clamp, roundHalfUp } from "../settings/numbers";
import { RangeSlider } from "../ui/RangeSlider";
import { ControlToggle } from "./ControlToggle";
import { formatSliderValue, sliderPercent } from "./sliderValues";

interface AdjustmentSliderProps {
  label: string;
  min: number;
  max: number;
  value: number;
  enabled: boolean;
  suffix?: string;
  trackClassName?: string;
  trackStyle?: CSSProperties;
  onChange: (value: number) => void;
  onCommit: (value: number) => void;
  onToggle: (enabled: boolean) => void;
}

// One adjustment: a switch, its label and value, and a range that saves on release.
// Drawn again only when its own props change, so its handlers and track style
// are expected to keep their identity from one move to the next.
export const AdjustmentSlider = memo(function AdjustmentSlider(props: AdjustmentSliderProps) {
  const { label, min, max, value, enabled, suffix = "", trackClassName = "" } = props;
  const rootClass = ["adjustment-slider", trackClassName, enabled ? "" : "disabled"].filter(Boolean).join(" ");
  const toggleText = `${enabled ? "Desativar" : "Ativar"} ${label}`;
  return (
    <div className={rootClass}>
      <div className="adjustment-slider-label">
        <ControlToggle active={enabled} label={toggleText} onToggle={props.onToggle} />
        <span>{label}</span>
        <output>{enabled ? formatSliderValue(value, min, suffix) : "off"}</output>
      </div>
      <RangeSlider
        label={label}
        min={min}
        max={max}
        value={value}
        fillPercent={sliderPercent(value, min, max)}
        disabled={!enabled}
        trackStyle={props.trackStyle}
        onChange={props.onChange}
        onCommit={(released) => props.onCommit(roundHalfUp(clamp(released, min, max)))}
      />
    </div>
  );
});
