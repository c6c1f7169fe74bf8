import type { CSSProperties, KeyboardEvent, SyntheticEvent } from "react";

/** Keys whose release commits the value; other keys move it without a commit. */
const COMMIT_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]);

/** The custom property that carries a slider's fill, by the name its screen gives it. */
export type SliderFill = "--slider-percent" | "--rating-percent";

interface RangeSliderProps {
  value: number;
  min?: number;
  max?: number;
  /** How much of the track is filled, in percent; left out where the slider's label sets the fill. */
  fillPercent?: number;
  fillProperty?: SliderFill;
  label?: string;
  valueText?: string;
  disabled?: boolean;
  /** Style beside the fill, such as a track of its own in "--slider-track". */
  trackStyle?: CSSProperties;
  onChange: (value: number) => void;
  /** The input's value at every pointer-up, blur and release of a commit key, moved or not. */
  onCommit?: (value: number) => void;
}

// A range in steps of 1 with the shared track: the pre-edit adjustments, the
// look agent's percentages and a tile's level.
export function RangeSlider(props: RangeSliderProps) {
  const { value, min = 0, max = 100, fillPercent, fillProperty = "--slider-percent", onChange, onCommit } = props;
  const fill = fillPercent === undefined ? {} : { [fillProperty]: `${fillPercent}%` };
  const commit = onCommit && ((event: SyntheticEvent<HTMLInputElement>) => onCommit(Number(event.currentTarget.value)));
  return (
    <input
      type="range"
      className="range-slider"
      aria-label={props.label}
      aria-valuetext={props.valueText}
      min={min}
      max={max}
      step={1}
      value={value}
      disabled={props.disabled}
      style={{ ...fill, ...props.trackStyle } as CSSProperties}
      onChange={(event) => onChange(Number(event.target.value))}
      onPointerUp={commit}
      onBlur={commit}
      onKeyUp={
        commit &&
        ((event: KeyboardEvent<HTMLInputElement>) => {
          if (COMMIT_KEYS.has(event.key)) commit(event);
        })
      }
    />
  );
}
