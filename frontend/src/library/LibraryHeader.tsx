import { RefreshCw, Sparkles } from "lucide-react";

interface LibraryHeaderProps {
  eyebrow: string;
  total: number;
  isLoading: boolean;
  // What the pill reads while no query runs.
  idleText: string;
}

export function LibraryHeader({ eyebrow, total, isLoading, idleText }: LibraryHeaderProps) {
  return (
    <header className="panel-head">
      <div>
        <p className="eyebrow">{eyebrow}</p>
        <h2>{total} fotos</h2>
      </div>
      <span className="status-pill">
        {isLoading ? <RefreshCw aria-hidden="true" className="spin" /> : <Sparkles aria-hidden="true" />}
        {isLoading ? "Carregando" : idleText}
      </span>
    </header>
  );
}
