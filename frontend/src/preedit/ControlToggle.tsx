interface ControlToggleProps {
  active: boolean;
  /** What a click does, e.g. "Desativar Exposicao". */
  label: string;
  onToggle: (active: boolean) => void;
}

// The round on/off switch in front of an adjustment.
export function ControlToggle({ active, label, onToggle }: ControlToggleProps) {
  return (
    <button
      type="button"
      className={`control-toggle${active ? " active" : ""}`}
      aria-pressed={active}
      aria-label={label}
      title={label}
      onClick={() => onToggle(!active)}
    />
  );
}
