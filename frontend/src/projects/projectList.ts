// The project handlers' rules that need no state: the next active project and the questions.
import { formatCount } from "../format";
import type { Project } from "../types";

// The active project after a deletion: the first remaining one when the active
// project went, else the active one while it remains.
export function nextActiveProjectId(remaining: Project[], deletedId: string, activeId: string): string {
  if (deletedId !== activeId && remaining.some((project) => project.id === activeId)) return activeId;
  return remaining[0]?.id ?? "";
}

export function unlinkQuestion(project: Project): string {
  const what = project.folderPath ? "a pasta" : "as fotos selecionadas";
  return (
    `Desvincular ${what} do projeto "${project.name}"?\n\n` +
    "Isso remove as fotos importadas do sistema, mas nao apaga os arquivos originais do notebook/Drive."
  );
}

export function deleteQuestion(project: Project): string {
  return (
    `Remover o projeto "${project.name}" do ZEM Photo Editor?\n\n` +
    "Isso remove o projeto e a importacao do sistema, mas nao apaga as fotos originais do notebook/Drive."
  );
}

// Picked photos replace the whole library, its culling included, and the folder link.
export function replacePhotosQuestion(project: Project): string {
  const photos = project.photoCount === 1 ? "1 foto" : `${formatCount(project.photoCount)} fotos`;
  const folder = project.folderPath ? "desvincula a pasta e " : "";
  return (
    `Substituir ${photos} do projeto "${project.name}" pelas fotos escolhidas?\n\n` +
    `Isso ${folder}remove do sistema as fotos importadas e a selecao delas, mas nao apaga os arquivos originais do notebook/Drive.`
  );
}
