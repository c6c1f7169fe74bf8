import type { CSSProperties } from "react";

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
      <input
        type="range"
        min={0}
        max={100}
        step={1}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
    </label>
  );
}
