import { FolderOpen, Plus } from "lucide-react";
import type { Project } from "../types";
import { EmptyState } from "../ui/EmptyState";
import { ProjectCards } from "./ProjectCards";

interface ProjectHubProps {
  projects: Project[];
  onNewProject: () => void;
  onOpenProject: (project: Project) => void;
  onDeleteProject: (project: Project) => void;
}

export function ProjectHub({ projects, onNewProject, onOpenProject, onDeleteProject }: ProjectHubProps) {
  return (
    <div className="import-layout">
      <section className="editor-panel project-panel">
        <p className="eyebrow">Projetos</p>
        <h2>Escolha um projeto</h2>
        <p className="muted">Abra um projeto salvo ou crie um novo lote para importar fotos.</p>
        <button type="button" className="primary-action lu-yellow" onClick={onNewProject}>
          <Plus aria-hidden="true" />
          Novo projeto
        </button>
        <section className="project-switcher expanded">
          <div className="project-switcher-head">
            <div>
              <p className="eyebrow">Projetos salvos</p>
              <span>{projects.length} projeto(s)</span>
            </div>
          </div>
          {projects.length === 0 ? (
            <p className="muted-line">Nenhum projeto salvo ainda</p>
          ) : (
            <ProjectCards
              projects={projects}
              activeProjectId=""
              onOpenProject={onOpenProject}
              onDeleteProject={onDeleteProject}
            />
          )}
        </section>
      </section>
      <section className="editor-panel photo-browser">
        <EmptyState
          icon={<FolderOpen aria-hidden="true" />}
          title="Projetos e importacao"
          text="Selecione um projeto na lista para importar pasta, adicionar fotos soltas ou continuar para selecao IA."
        />
      </section>
    </div>
  );
}
