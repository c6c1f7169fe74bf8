import { memo, type CSSProperties, type KeyboardEvent } from "react";
import { clamp, roundHalfUp } from "../settings/numbers";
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

/** Keys whose release commits the value; other keys move it without a save. */
const COMMIT_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]);

// One adjustment: a switch, its label and value, and a range that saves on release.
// Drawn again only when its own props change, so its handlers and track style
// are expected to keep their identity from one move to the next.
export const AdjustmentSlider = memo(function AdjustmentSlider(props: AdjustmentSliderProps) {
  const { label, min, max, value, enabled, suffix = "", trackClassName = "" } = props;
  const commit = (input: HTMLInputElement) => props.onCommit(roundHalfUp(clamp(Number(input.value), min, max)));
  const rootClass = ["adjustment-slider", trackClassName, enabled ? "" : "disabled"].filter(Boolean).join(" ");
  const toggleText = `${enabled ? "Desativar" : "Ativar"} ${label}`;
  return (
    <div className={rootClass}>
      <div className="adjustment-slider-label">
        <ControlToggle active={enabled} label={toggleText} onToggle={props.onToggle} />
        <span>{label}</span>
        <output>{enabled ? formatSliderValue(value, min, suffix) : "off"}</output>
      </div>
      <input
        type="range"
        aria-label={label}
        min={min}
        max={max}
        step={1}
        value={value}
        disabled={!enabled}
        style={{ "--slider-percent": `${sliderPercent(value, min, max)}%`, ...props.trackStyle } as CSSProperties}
        onChange={(event) => props.onChange(Number(event.target.value))}
        onPointerUp={(event) => commit(event.currentTarget)}
        onBlur={(event) => commit(event.currentTarget)}
        onKeyUp={(event: KeyboardEvent<HTMLInputElement>) => {
          if (COMMIT_KEYS.has(event.key)) commit(event.currentTarget);
        }}
      />
    </div>
  );
});
