import { FolderOpen, Images, RefreshCw, Sparkles, Trash, X } from "lucide-react";
import type { LibraryTotals } from "../app/derived";
import type { WorkspaceState } from "../app/workspaceState";
import { formatShootDate } from "../format";
import type { Project } from "../types";
import { LibraryBrowser } from "../library/LibraryBrowser";
import { ProjectSwitcher } from "./ProjectSwitcher";

interface ProjectsScreenProps {
  project: Project;
  workspace: WorkspaceState;
  totals: LibraryTotals;
  fullLibraryTotal: number;
  hasLibrary: boolean;
  onContinue: () => void;
  onImportFolder: () => void;
  onImportFiles: () => void;
  onReimportFolder: () => void;
  onUnlinkProject: () => void;
  onDeleteProject: (project: Project) => void;
  onOpenProject: (project: Project) => void;
  onNewProject: () => void;
  onSearchChange: (text: string) => void;
  onExtensionChange: (extension: string) => void;
  onClearFilters: () => void;
}

export function ProjectsScreen(props: ProjectsScreenProps) {
  const { project, workspace, hasLibrary } = props;
  const importing = workspace.isImportingFolder || workspace.isImportingFiles;
  const hasFolder = Boolean(project.folderPath);
  return (
    <div className="import-layout">
      <section className="editor-panel project-panel">
        <p className="eyebrow">Projeto ativo</p>
        <h2>{project.name}</h2>
        <p className="muted">
          {project.client} - {formatShootDate(project.shootDate)}
        </p>

        <div className="status-card">
          <span>Status do lote</span>
          {hasLibrary ? (
            <>
              <strong>{props.fullLibraryTotal} fotos prontas</strong>
              <small>Selecao IA liberada para este projeto.</small>
            </>
          ) : (
            <>
              <strong>Nenhuma foto vinculada</strong>
              <small>Importe uma pasta ou fotos soltas para continuar.</small>
            </>
          )}
        </div>
        {hasLibrary ? (
          <button type="button" className="primary-action lu-yellow" onClick={props.onContinue}>
            <Sparkles aria-hidden="true" />
            Continuar para selecao IA
          </button>
        ) : null}

        <p className="group-label">Fotos do projeto</p>
        <div className="button-stack">
          <button
            type="button"
            className={hasLibrary ? "secondary-action" : "primary-action"}
            disabled={importing}
            onClick={props.onImportFolder}
          >
            <FolderOpen aria-hidden="true" />
            {workspace.isImportingFolder ? "Importando..." : hasFolder ? "Trocar pasta" : "Importar pasta"}
          </button>
          <button type="button" className="secondary-action" disabled={importing} onClick={props.onImportFiles}>
            <Images aria-hidden="true" />
            {workspace.isImportingFiles ? "Importando fotos..." : "Adicionar fotos soltas"}
          </button>
          <button
            type="button"
            className="secondary-action"
            disabled={!hasFolder || workspace.isReimporting || workspace.isImportingFiles}
            onClick={props.onReimportFolder}
          >
            <RefreshCw aria-hidden="true" />
            {workspace.isReimporting ? "Atualizando..." : "Reimportar pasta"}
          </button>
        </div>

        <p className="group-label">Organizacao</p>
        <div className="button-stack">
          <button
            type="button"
            className="danger-action"
            disabled={!hasFolder && project.photoCount <= 0}
            onClick={props.onUnlinkProject}
          >
            <X aria-hidden="true" />
            Desvincular fotos
          </button>
          <button type="button" className="danger-action" onClick={() => props.onDeleteProject(project)}>
            <Trash aria-hidden="true" />
            Excluir projeto
          </button>
        </div>

        {hasFolder ? (
          <p className="folder-path">{project.folderPath}</p>
        ) : project.photoCount > 0 ? (
          <p className="folder-path">Fotos selecionadas manualmente no Explorer</p>
        ) : null}

        <ProjectSwitcher
          projects={workspace.projects}
          activeProjectId={workspace.activeProjectId}
          onNewProject={props.onNewProject}
          onOpenProject={props.onOpenProject}
          onDeleteProject={props.onDeleteProject}
        />
      </section>
      <LibraryBrowser
        library={workspace.library}
        totals={props.totals}
        fullLibraryTotal={props.fullLibraryTotal}
        hasLibrary={hasLibrary}
        isLibraryLoading={workspace.isLibraryLoading}
        searchTerm={workspace.searchTerm}
        extensionFilter={workspace.extensionFilter}
        onSearchChange={props.onSearchChange}
        onExtensionChange={props.onExtensionChange}
        onClearFilters={props.onClearFilters}
      />
    </div>
  );
}
