import { describe, expect, it } from "vitest";
import { project } from "../testing/records";
import { deleteQuestion, nextActiveProjectId, replacePhotosQuestion, unlinkQuestion } from "./projectList";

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
    expect(unlinkQuestion(project("a", { name: "Ensaio" }))).toMatch(
      /^Desvincular as fotos selecionadas do projeto "Ensaio"\?\n\n/,
    );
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
