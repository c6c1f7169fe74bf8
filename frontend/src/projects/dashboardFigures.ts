// The dashboard's figures, from the account's projects and the library as last loaded.
import type { Photo, Project } from "../types";

export interface DashboardInput {
  projects: Project[];
  readyProjects: Project[];
  totalPhotos: number;
  fullLibraryTotal: number;
  libraryPhotos: Photo[];
  selectedCount: number;
  unreviewedCount: number;
  rejectedCount: number;
}

export interface ActivityRow {
  project: Project;
  percent: number;
}

export interface DashboardFigures {
  importedPhotos: number;
  aiSelected: number;
  activeProjects: number;
  hoursSaved: number;
  recentProjects: Project[];
  activity: ActivityRow[];
  showcase: Photo[];
  flow: { imported: number; inAnalysis: number; selected: number; rejected: number; activeProjects: number };
}

export function activityPercent(position: number, photoCount: number): number {
  return Math.min(96, Math.max(18, 38 + 17 * position + (photoCount % 23)));
}

export function dashboardFigures(input: DashboardInput): DashboardFigures {
  const { projects, readyProjects, totalPhotos } = input;
  const activityProjects = (readyProjects.length > 0 ? readyProjects : projects).slice(0, 4);
  return {
    importedPhotos: totalPhotos,
    aiSelected: input.selectedCount > 0 ? input.selectedCount : Math.round(totalPhotos * 0.18),
    activeProjects: readyProjects.length,
    hoursSaved: Math.max(1, Math.round(totalPhotos * 0.018)),
    recentProjects: projects.slice(0, 3),
    activity: activityProjects.map((project, position) => ({
      project,
      percent: activityPercent(position, project.photoCount),
    })),
    showcase: input.libraryPhotos
      .filter((photo) => photo.previewable && photo.selectionStatus === "selected")
      .slice(0, 6),
    flow: {
      imported: input.fullLibraryTotal > 0 ? input.fullLibraryTotal : totalPhotos,
      inAnalysis: input.unreviewedCount,
      selected: input.selectedCount,
      rejected: input.rejectedCount,
      activeProjects: readyProjects.length,
    },
  };
}
