import { Plus } from "lucide-react";
import type { Project } from "../types";
import { ProjectCards } from "./ProjectCards";

interface ProjectSwitcherProps {
  projects: Project[];
  activeProjectId: string;
  onNewProject: () => void;
  onOpenProject: (project: Project) => void;
  onDeleteProject: (project: Project) => void;
}

export function ProjectSwitcher({
  projects,
  activeProjectId,
  onNewProject,
  onOpenProject,
  onDeleteProject,
}: ProjectSwitcherProps) {
  return (
    <section className="project-switcher">
      <div className="project-switcher-head">
        <div>
          <p className="eyebrow">Projetos salvos</p>
          <span>{projects.length} lote(s)</span>
        </div>
        <button
          type="button"
          className="icon-button"
          title="Novo projeto"
          aria-label="Novo projeto"
          onClick={onNewProject}
        >
          <Plus aria-hidden="true" />
        </button>
      </div>
      {projects.length === 0 ? (
        <p className="muted-line">Nenhum projeto importado ainda</p>
      ) : (
        <ProjectCards
          projects={projects}
          activeProjectId={activeProjectId}
          onOpenProject={onOpenProject}
          onDeleteProject={onDeleteProject}
        />
      )}
    </section>
  );
}
