import type { ShellValues } from "../derived";
import { clearFilters } from "../navigation";
import type { ShellState, ShellStore } from "../shellStore";

// What the shell hands the screen of the current view: the store, to bind the
// screen's actions, and the state and derived values of this render.
export interface RouteProps {
  store: ShellStore;
  state: ShellState;
  values: ShellValues;
}

export function filterHandlers(store: ShellStore) {
  return {
    onSearchChange: (searchTerm: string) => store.patch("workspace", { searchTerm }),
    onExtensionChange: (extensionFilter: string) => store.patch("workspace", { extensionFilter }),
    onClearFilters: () => clearFilters(store),
  };
}
