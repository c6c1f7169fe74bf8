export function CountCards({
  className,
  counts,
  label,
}: {
  className: string;
  counts: [string, number][];
  label?: string;
}) {
  return (
    <div className={`count-cards ${className}`} role={label ? "group" : undefined} aria-label={label}>
      {counts.map(([name, value]) => (
        <div key={name}>
          <strong>{value}</strong>
          <span>{name}</span>
        </div>
      ))}
    </div>
  );
}
