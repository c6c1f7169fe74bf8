import type { LibraryTotals } from "../app/derived";
import type { PhotoLibrary } from "../types";
import { CountCards } from "../ui/CountCards";
import { EmptyState } from "../ui/EmptyState";
import { LibraryHeader } from "./LibraryHeader";
import { LibraryToolbar, type LibraryFilterProps } from "./LibraryToolbar";
import { LibraryTile } from "./LibraryTile";

interface LibraryBrowserProps extends Omit<LibraryFilterProps, "extensionCounts"> {
  library: PhotoLibrary | null;
  totals: LibraryTotals;
  fullLibraryTotal: number;
  hasLibrary: boolean;
  isLibraryLoading: boolean;
  onClearFilters: () => void;
}

export function LibraryBrowser(props: LibraryBrowserProps) {
  const { totals } = props;
  const tiles = totals.photos;
  const loaded = tiles.length;
  return (
    <section className="editor-panel photo-browser">
      <LibraryHeader
        eyebrow="Biblioteca"
        total={props.fullLibraryTotal}
        isLoading={props.isLibraryLoading}
        idleText="IA em breve"
      />
      {!props.hasLibrary ? (
        <EmptyState
          title="Nenhuma pasta importada ainda"
          text="Selecione a pasta do evento para carregar as primeiras fotos."
        />
      ) : (
        <>
          <CountCards
            className="library-stats"
            label="Resumo da biblioteca"
            counts={[
              ["Total", props.fullLibraryTotal],
              ["Preview", totals.previewableTotal],
              ["RAW/outros", totals.rawTotal],
              ["Visiveis", loaded],
            ]}
          />
          {props.library && props.library.skipped > 0 ? (
            <p className="muted-line">
              {props.library.skipped} item(ns) da pasta foram ignorados por estarem bloqueados ou indisponiveis.
            </p>
          ) : null}
          <LibraryToolbar
            className="library-toolbar"
            searchTerm={props.searchTerm}
            extensionFilter={props.extensionFilter}
            extensionCounts={totals.extensionCounts}
            onSearchChange={props.onSearchChange}
            onExtensionChange={props.onExtensionChange}
            onClear={props.onClearFilters}
          />
          {loaded === 0 ? (
            <EmptyState title="Nenhum arquivo encontrado" text="Ajuste a busca ou o filtro de extensao." />
          ) : (
            <>
              {totals.filteredTotal > loaded ? (
                <p className="muted-line">
                  Mostrando {loaded} de {totals.filteredTotal} arquivo(s). Use busca ou filtro para refinar.
                </p>
              ) : null}
              <div className="photo-grid">
                {tiles.map((photo) => (
                  <LibraryTile key={photo.path} photo={photo} />
                ))}
              </div>
            </>
          )}
        </>
      )}
    </section>
  );
}
