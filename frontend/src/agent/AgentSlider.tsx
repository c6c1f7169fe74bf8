import { RangeSlider } from "../ui/RangeSlider";

interface AgentSliderProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
}

// A percentage slider of the look agent; every step is kept at once.
export function AgentSlider({ label, value, onChange }: AgentSliderProps) {
  return (
    <label className="agent-slider">
      <span>
        {label} <strong>{value}%</strong>
      </span>
      <RangeSlider value={value} fillPercent={value} onChange={onChange} />
    </label>
  );
}
