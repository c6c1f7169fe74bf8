import { describe, expect, it } from "vitest";
import { photo, project } from "../testing/records";
import { dashboardFigures, type DashboardInput } from "./dashboardFigures";

function input(change: Partial<DashboardInput>): DashboardInput {
  return {
    projects: [],
    readyProjects: [],
    totalPhotos: 0,
    fullLibraryTotal: 0,
    libraryPhotos: [],
    selectedCount: 0,
    unreviewedCount: 0,
    rejectedCount: 0,
    ...change,
  };
}

describe("dashboardFigures", () => {
  it("estimates selections and hours from the photo total when nothing is selected", () => {
    expect(dashboardFigures(input({ totalPhotos: 1000 }))).toMatchObject({ aiSelected: 180, hoursSaved: 18 });
    expect(dashboardFigures(input({ totalPhotos: 0 }))).toMatchObject({ aiSelected: 0, hoursSaved: 1 });
    expect(dashboardFigures(input({ totalPhotos: 1000, selectedCount: 7 })).aiSelected).toBe(7);
  });

  it("shows ready projects as activity, else the first projects, with a bounded percentage", () => {
    const all = ["a", "b", "c", "d", "e"].map((id, i) => project(id, { photoCount: i === 3 ? 22 : 0 }));
    const none = dashboardFigures(input({ projects: all }));
    expect(none.activity.map((row) => [row.project.id, row.percent])).toEqual([
      ["a", 38],
      ["b", 55],
      ["c", 72],
      ["d", 96],
    ]);
    const ready = [project("e", { status: "ready", photoCount: 25 })];
    const some = dashboardFigures(input({ projects: all, readyProjects: ready }));
    expect(some.activity.map((row) => [row.project.id, row.percent])).toEqual([["e", 40]]);
    expect(some.recentProjects.map((item) => item.id)).toEqual(["a", "b", "c"]);
  });

  it("shows up to six previewable selected photos", () => {
    const photos = [
      photo("raw.cr2", { previewable: false, selectionStatus: "selected" }),
      photo("waiting.jpg"),
      ...Array.from({ length: 8 }, (_, i) => photo(`s${i}.jpg`, { selectionStatus: "selected" })),
    ];
    const showcase = dashboardFigures(input({ libraryPhotos: photos })).showcase.map((item) => item.name);
    expect(showcase).toEqual(["s0.jpg", "s1.jpg", "s2.jpg", "s3.jpg", "s4.jpg", "s5.jpg"]);
  });

  it("counts the flow from the loaded library, imported falling back to all projects", () => {
    const flow = (change: Partial<DashboardInput>) => dashboardFigures(input(change)).flow;
    expect(flow({ totalPhotos: 40, unreviewedCount: 3, selectedCount: 2, rejectedCount: 1 })).toEqual({
      imported: 40,
      inAnalysis: 3,
      selected: 2,
      rejected: 1,
      activeProjects: 0,
    });
    expect(flow({ totalPhotos: 40, fullLibraryTotal: 12 }).imported).toBe(12);
  });
});
