import { ExportScreen } from "../../export/ExportScreen";
import { exportPhotos, openFolder } from "../../export/exportActions";
import type { RouteProps } from "./routeProps";

export function ExportRoute({ store, state: { exporting }, values }: RouteProps) {
  const { activeProject, libraryTotals: totals } = values;
  if (!activeProject) return null;
  return (
    <ExportScreen
      activeProject={activeProject}
      {...exporting}
      photos={totals.photos}
      previewableCount={totals.previewableTotal}
      rawCount={totals.rawTotal}
      selectedCount={totals.selectedTotal}
      onExportModeChange={(exportMode) => store.patch("exporting", { exportMode })}
      onExportSelected={() => void exportPhotos(store, true)}
      onExportAll={() => void exportPhotos(store, false)}
      onOpenFolder={openFolder}
    />
  );
}
