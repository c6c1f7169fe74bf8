import type { CSSProperties } from "react";
import { RangeSlider } from "../ui/RangeSlider";

interface AgentSliderProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
}

// A percentage slider of the look agent; every step is kept at once.
export function AgentSlider({ label, value, onChange }: AgentSliderProps) {
  return (
    <label className="agent-slider" style={{ "--agent-slider-percent": `${value}%` } as CSSProperties}>
      <span>
        {label} <strong>{value}%</strong>
      </span>
      <RangeSlider value={value} onChange={onChange} />
    </label>
  );
}
