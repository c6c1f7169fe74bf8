import { describe, expect, it } from "vitest";
import { photo, project } from "../testing/records";
import type { PhotoLibrary } from "../types";
import { shellValues } from "./derived";
import { navEntryActive, navEntryEnabled, storageBarPercent } from "./navigation";
import { deleteQuestion, nextActiveProjectId, replacePhotosQuestion, unlinkQuestion } from "../projects/projectList";
import { initialWorkspaceState } from "./workspaceState";
import { logout } from "../auth/authActions";
import { createShellStore } from "./shellStore";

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
    ["import", { hasActiveProject: false, projectCount: 0, hasPhotos: false }, false],
    ["import", { hasActiveProject: false, projectCount: 2, hasPhotos: false }, true],
    ["selection", { hasActiveProject: true, projectCount: 1, hasPhotos: false }, false],
    ["export", { hasActiveProject: true, projectCount: 1, hasPhotos: true }, true],
  ] as const)("%s with %o is enabled: %s", (view, context, enabled) => {
    expect(navEntryEnabled(view, context)).toBe(enabled);
  });

  it("marks the dashboard entry while the new-project form is open", () => {
    expect(navEntryActive("dashboard", "new-project")).toBe(true);
    expect(navEntryActive("import", "new-project")).toBe(false);
  });

  it("fills the storage bar between 8 and 92 percent", () => {
    expect([0, 300, 5000].map(storageBarPercent)).toEqual([8, 30, 92]);
  });
});

describe("project deletion and questions", () => {
  const remaining = [project("b"), project("c")];

  it.each([
    ["the deleted active project gives way to the first remaining", "a", "a", "b"],
    ["another deleted project keeps the active one", "b", "c", "c"],
    ["an active project that is gone gives way to the first", "b", "x", "b"],
  ])("%s", (_, deletedId, activeId, next) => {
    expect(nextActiveProjectId(remaining, deletedId, activeId)).toBe(next);
  });

  it("leaves no active project when none remains", () => {
    expect(nextActiveProjectId([], "a", "a")).toBe("");
  });

  it("names the folder or the picked photos in the unlink question", () => {
    expect(unlinkQuestion(project("a", { name: "Ensaio", folderPath: "/fotos" }))).toBe(
      'Desvincular a pasta do projeto "Ensaio"?\n\nIsso remove as fotos importadas do sistema, mas nao apaga os arquivos originais do notebook/Drive.',
    );
    expect(unlinkQuestion(project("a", { name: "Ensaio" }))).toMatch(/^Desvincular as fotos selecionadas do projeto "Ensaio"\?\n\n/);
    expect(deleteQuestion(project("a", { name: "Ensaio" }))).toBe(
      'Remover o projeto "Ensaio" do ZEM Photo Editor?\n\nIsso remove o projeto e a importacao do sistema, mas nao apaga as fotos originais do notebook/Drive.',
    );
  });

  it("counts the photos that picked photos replace, and names the folder they unlink", () => {
    expect(replacePhotosQuestion(project("a", { name: "Ensaio", photoCount: 1067, folderPath: "/fotos" }))).toBe(
      'Substituir 1.067 fotos do projeto "Ensaio" pelas fotos escolhidas?\n\nIsso desvincula a pasta e remove do sistema as fotos importadas e a selecao delas, mas nao apaga os arquivos originais do notebook/Drive.',
    );
    expect(replacePhotosQuestion(project("a", { name: "Ensaio", photoCount: 1 }))).toBe(
      'Substituir 1 foto do projeto "Ensaio" pelas fotos escolhidas?\n\nIsso remove do sistema as fotos importadas e a selecao delas, mas nao apaga os arquivos originais do notebook/Drive.',
    );
  });
});

describe("logout", () => {
  it("opens the login card in login mode with the account's e-mail and keeps the filters", () => {
    const store = createShellStore();
    store.patch("auth", {
      mode: "create",
      email: "",
      activeAccount: { id: "a", name: "Marina", email: "marina@estudio.com", createdAt: "1", lastLoginAt: "1" },
    });
    store.patch("workspace", { searchTerm: "noiva", projects: [project("p")], activeProjectId: "p" });
    logout(store);
    const { auth, workspace } = store.get();
    expect(auth).toMatchObject({ activeAccount: null, mode: "login", email: "marina@estudio.com" });
    expect(workspace).toMatchObject({ searchTerm: "noiva", projects: [], activeProjectId: "", view: "dashboard" });
  });
});
