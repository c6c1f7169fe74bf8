import { FolderOpen, X } from "lucide-react";
import type { Project } from "../types";

interface ProjectCardsProps {
  projects: Project[];
  activeProjectId: string;
  onOpenProject: (project: Project) => void;
  onDeleteProject: (project: Project) => void;
}

// One card per saved project: open it, or remove it from the catalogue.
export function ProjectCards({ projects, activeProjectId, onOpenProject, onDeleteProject }: ProjectCardsProps) {
  return (
    <ul className="project-cards">
      {projects.map((project) => {
        const active = project.id === activeProjectId;
        return (
          <li key={project.id} className={`project-card${active ? " active" : ""}`}>
            <button type="button" className="project-card-main" onClick={() => onOpenProject(project)}>
              <FolderOpen aria-hidden="true" />
              <span className="project-card-text">
                <strong>{project.name}</strong>
                <small>
                  {project.photoCount} fotos - {project.client || "sem cliente"}
                </small>
              </span>
              <span className="project-card-state">{active ? "Ativo" : "Abrir"}</span>
            </button>
            <button
              type="button"
              className="icon-button danger"
              title="Remover projeto do sistema"
              aria-label={`Remover projeto ${project.name}`}
              onClick={() => onDeleteProject(project)}
            >
              <X aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}
