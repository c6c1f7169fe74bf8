import type { ReactNode } from "react";

export interface Segment<T extends string> {
  value: T;
  label: string;
  icon?: ReactNode;
  disabled?: boolean;
}

interface SegmentedControlProps<T extends string> {
  label: string;
  segments: readonly Segment<T>[];
  value: T;
  onChoose: (value: T) => void;
  /** Classes beside "segmented": the screen's own name and a size ("compact", "fit"). */
  className?: string;
  /** Every segment disabled, as while an export runs. */
  disabled?: boolean;
  /** A tab bar: role tablist, each segment a tab marked selected instead of pressed. */
  tabs?: boolean;
  /** The class of the chosen segment. */
  chosenClass?: "active" | "selected";
}

// A row of buttons of which one is chosen: the modes of the login card and the
// export, the preview's frame, the pre-edit tabs and the agent's AI profile.
export function SegmentedControl<T extends string>(props: SegmentedControlProps<T>) {
  const { value, tabs = false, chosenClass = "active" } = props;
  return (
    <div
      className={props.className ? `segmented ${props.className}` : "segmented"}
      role={tabs ? "tablist" : "group"}
      aria-label={props.label}
    >
      {props.segments.map((segment) => {
        const chosen = segment.value === value;
        return (
          <button
            key={segment.value}
            type="button"
            role={tabs ? "tab" : undefined}
            aria-selected={tabs ? chosen : undefined}
            aria-pressed={tabs ? undefined : chosen}
            className={chosen ? chosenClass : undefined}
            disabled={props.disabled || segment.disabled}
            onClick={() => props.onChoose(segment.value)}
          >
            {segment.icon}
            {segment.label}
          </button>
        );
      })}
    </div>
  );
}
