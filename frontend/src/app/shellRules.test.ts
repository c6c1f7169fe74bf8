import { describe, expect, it } from "vitest";
import { photo, project } from "../testing/records";
import type { PhotoLibrary } from "../types";
import { shellValues } from "./derived";
import { clearFilters, go, navEntryActive, navEntryEnabled, storageBarPercent } from "./navigation";
import { createShellStore } from "./shellStore";
import { initialWorkspaceState } from "./workspaceState";

describe("shellValues", () => {
  it("counts a project with a folder but no photos as having photos", () => {
    const withFolder = project("a", { folderPath: "/fotos" });
    const values = shellValues({ ...initialWorkspaceState, projects: [withFolder], activeProjectId: "a" });
    expect(values).toMatchObject({ hasPhotos: true, hasLibrary: false, fullLibraryTotal: 0 });
    expect(values.libraryTotals).toMatchObject({ photos: [], filteredTotal: 0, selectedTotal: 0 });
  });

  it("takes totals from the library, else from the active project", () => {
    const active = project("a", { photoCount: 9, status: "ready" });
    const projects = [active, project("b", { photoCount: 4 })];
    const withoutLibrary = shellValues({ ...initialWorkspaceState, projects, activeProjectId: "a" });
    expect(withoutLibrary).toMatchObject({ fullLibraryTotal: 9, totalPhotos: 13, hasPhotos: true });
    expect(withoutLibrary.readyProjects.map((item) => item.id)).toEqual(["a"]);

    const library: PhotoLibrary = {
      folderPath: "/fotos",
      total: 7,
      filteredTotal: 2,
      skipped: 0,
      previewableTotal: 6,
      rawTotal: 1,
      unreviewedTotal: 5,
      selectedTotal: 1,
      rejectedTotal: 1,
      extensionCounts: [],
      photos: [photo("a.jpg"), photo("b.jpg")],
    };
    const withLibrary = shellValues({ ...initialWorkspaceState, projects, activeProjectId: "a", library });
    expect(withLibrary).toMatchObject({ fullLibraryTotal: 7, hasLibrary: true });
    expect(withLibrary.libraryTotals).toMatchObject({ filteredTotal: 2, previewableTotal: 6, rawTotal: 1 });
  });

  it("has no active project for an id that is not in the list", () => {
    const values = shellValues({ ...initialWorkspaceState, projects: [project("a")], activeProjectId: "gone" });
    expect(values).toMatchObject({ activeProject: null, hasPhotos: false });
  });
});

describe("navigation", () => {
  it.each([
    ["dashboard", { hasActiveProject: false, projectCount: 0, hasPhotos: false }, true],
    ["projects", { hasActiveProject: false, projectCount: 0, hasPhotos: false }, false],
    ["projects", { hasActiveProject: false, projectCount: 2, hasPhotos: false }, true],
    ["selection", { hasActiveProject: true, projectCount: 1, hasPhotos: false }, false],
    ["export", { hasActiveProject: true, projectCount: 1, hasPhotos: true }, true],
  ] as const)("%s with %o is enabled: %s", (view, context, enabled) => {
    expect(navEntryEnabled(view, context)).toBe(enabled);
  });

  it("marks the dashboard entry while the new-project form is open", () => {
    expect(navEntryActive("dashboard", "new-project")).toBe(true);
    expect(navEntryActive("projects", "new-project")).toBe(false);
  });

  it("fills the storage bar between 8 and 92 percent", () => {
    expect([0, 300, 5000].map(storageBarPercent)).toEqual([8, 30, 92]);
  });
});

describe("changing the view", () => {
  const filtered = { searchTerm: "noiva", extensionFilter: "jpg", statusFilter: "selected", errorMessage: "falhou" };

  it("leaves the error line unless told to clear it", () => {
    const store = createShellStore();
    store.patch("workspace", filtered);
    go(store, "new-project");
    expect(store.get().workspace).toMatchObject({ view: "new-project", errorMessage: "falhou" });
    go(store, "projects", { errorMessage: "" });
    expect(store.get().workspace).toMatchObject({ view: "projects", errorMessage: "" });
  });

  it.each([
    ["projects", "selected"],
    ["selection", "all"],
  ] as const)("clears the filters that %s shows (status filter after: %s)", (view, statusFilter) => {
    const store = createShellStore();
    store.patch("workspace", { ...filtered, view });
    clearFilters(store);
    expect(store.get().workspace).toMatchObject({ searchTerm: "", extensionFilter: "all", statusFilter });
  });
});
