import { X } from "lucide-react";
import type { ExtensionCount } from "../types";

export interface LibraryFilterProps {
  searchTerm: string;
  extensionFilter: string;
  extensionCounts: ExtensionCount[];
  onSearchChange: (text: string) => void;
  onExtensionChange: (extension: string) => void;
}

interface LibraryToolbarProps extends LibraryFilterProps {
  className: string;
  // The status select, shown in the selection view only.
  status?: { value: string; onChange: (status: string) => void };
  onClear: () => void;
}

const STATUS_OPTIONS = [
  ["all", "Todos os status"],
  ["unreviewed", "Aguardando"],
  ["selected", "Selecionadas"],
  ["rejected", "Rejeitadas"],
] as const;

export function LibraryToolbar(props: LibraryToolbarProps) {
  const filtered =
    props.searchTerm !== "" ||
    props.extensionFilter !== "all" ||
    (props.status !== undefined && props.status.value !== "all");
  return (
    <div className={props.className}>
      <input
        type="search"
        value={props.searchTerm}
        placeholder="Buscar arquivo"
        aria-label="Buscar arquivo"
        onChange={(event) => props.onSearchChange(event.target.value)}
      />
      <select
        value={props.extensionFilter}
        aria-label="Extensao"
        onChange={(event) => props.onExtensionChange(event.target.value)}
      >
        <option value="all">Todas as extensoes</option>
        {props.extensionCounts.map(({ extension, count }) => (
          <option key={extension} value={extension.toLowerCase()}>
            {extension.toUpperCase()} ({count})
          </option>
        ))}
      </select>
      {props.status ? (
        <select
          value={props.status.value}
          aria-label="Status"
          onChange={(event) => props.status?.onChange(event.target.value)}
        >
          {STATUS_OPTIONS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      ) : null}
      {filtered ? (
        <button
          type="button"
          className="icon-button"
          title="Limpar filtros"
          aria-label="Limpar filtros"
          onClick={props.onClear}
        >
          <X aria-hidden="true" />
        </button>
      ) : null}
    </div>
  );
}
