import { Images, Search } from "lucide-react";
import { useState, type ReactNode } from "react";
import type { LibraryTotals } from "../app/derived";
import { editModeLabel } from "../format";
import type { Project } from "../types";
import { EmptyState } from "../ui/EmptyState";
import { LibraryHeader } from "../library/LibraryHeader";
import { LibraryToolbar } from "../library/LibraryToolbar";
import { createSelectionTileHandlers, type UpdateSelection } from "./selectionTileHandlers";
import { SelectionTile } from "./SelectionTile";

interface SelectionScreenProps {
  project: Project;
  // The look agent's panel, drawn as the left column.
  agentPanel?: ReactNode;
  totals: LibraryTotals;
  fullLibraryTotal: number;
  hasLibrary: boolean;
  isLibraryLoading: boolean;
  searchTerm: string;
  extensionFilter: string;
  statusFilter: string;
  onSearchChange: (text: string) => void;
  onExtensionChange: (extension: string) => void;
  onStatusChange: (status: string) => void;
  onClearFilters: () => void;
  onUpdateSelection: UpdateSelection;
}

export function SelectionScreen(props: SelectionScreenProps) {
  const { totals } = props;
  const tiles = totals.photos;
  const [handlers] = useState(createSelectionTileHandlers);
  handlers.show(tiles, props.onUpdateSelection);
  return (
    <div className="selection-layout">
      {props.agentPanel}
      <section className="editor-panel photo-browser">
        <LibraryHeader
          eyebrow="Selecao"
          total={props.fullLibraryTotal}
          isLoading={props.isLibraryLoading}
          idleText={editModeLabel(props.project.editMode)}
        />
        {!props.hasLibrary ? (
          <EmptyState
            icon={<Images aria-hidden="true" />}
            title="Nenhuma pasta importada ainda"
            text="Importe uma pasta antes de iniciar a selecao."
          />
        ) : (
          <>
            <LibraryToolbar
              className="library-toolbar selection-toolbar"
              searchTerm={props.searchTerm}
              extensionFilter={props.extensionFilter}
              extensionCounts={totals.extensionCounts}
              status={{ value: props.statusFilter, onChange: props.onStatusChange }}
              onSearchChange={props.onSearchChange}
              onExtensionChange={props.onExtensionChange}
              onClear={props.onClearFilters}
            />
            {totals.filteredTotal > tiles.length ? (
              <p className="muted-line">
                Mostrando {tiles.length} de {totals.filteredTotal} arquivo(s).
              </p>
            ) : null}
            {tiles.length === 0 ? (
              <EmptyState
                icon={<Search aria-hidden="true" />}
                title="Nenhum arquivo encontrado"
                text="Ajuste a busca ou o filtro de selecao."
              />
            ) : (
              <div className="photo-grid selection-grid">
                {tiles.map((photo) => (
                  <SelectionTile key={photo.path} photo={photo} {...handlers.of(photo.path)} />
                ))}
              </div>
            )}
          </>
        )}
      </section>
    </div>
  );
}
