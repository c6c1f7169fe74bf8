import { Bot, Database, FolderOpen, Images, Plus, RefreshCw, Sparkles } from "lucide-react";
import type { CSSProperties, ReactNode } from "react";
import logo from "../assets/lu-logo.png";
import { editModeLabel, formatCount, formatShootDate } from "../format";
import type { Account, Photo, Project } from "../types";
import { AccountChip } from "../ui/AccountChip";
import { dashboardFigures } from "./dashboardFigures";
import { PhotoThumbnail } from "../ui/PhotoThumbnail";

interface DashboardScreenProps {
  activeAccount: Account | null;
  activeProjectId: string;
  fullLibraryTotal: number;
  isLoading: boolean;
  libraryPhotos: Photo[];
  projects: Project[];
  readyProjects: Project[];
  rejectedCount: number;
  selectedCount: number;
  totalPhotos: number;
  unreviewedCount: number;
  onImport: () => void;
  onLogout: () => void;
  onNewProject: () => void;
  onOpenProject: (project: Project) => void;
  onSelection: () => void;
}

function DashboardStat({ icon, value, label, note }: { icon: ReactNode; value: string; label: string; note: string }) {
  return (
    <article className="dashboard-stat">
      <span className="dashboard-stat-icon">{icon}</span>
      <strong>{value}</strong>
      <span>{label}</span>
      <small>{note}</small>
    </article>
  );
}

function DashboardPanelTitle({ title, action, onAction }: { title: string; action: string; onAction: () => void }) {
  return (
    <div className="dashboard-panel-title">
      <h2>{title}</h2>
      <button type="button" className="text-button" onClick={onAction}>
        {action}
      </button>
    </div>
  );
}

const SUGGESTIONS = [
  ["Encontrar fotos fortes", "Nitidez, composicao e expressao."],
  ["Aplicar referencia visual", "Look consistente para o lote."],
  ["Preset Editorial Premium", "Ideal para retratos e campanhas."],
] as const;

export function DashboardScreen(props: DashboardScreenProps) {
  const figures = dashboardFigures({
    projects: props.projects,
    readyProjects: props.readyProjects,
    totalPhotos: props.totalPhotos,
    fullLibraryTotal: props.fullLibraryTotal,
    libraryPhotos: props.libraryPhotos,
    selectedCount: props.selectedCount,
    unreviewedCount: props.unreviewedCount,
    rejectedCount: props.rejectedCount,
  });
  const flow: [string, number][] = [
    ["Importadas", figures.flow.imported],
    ["Em analise IA", figures.flow.inAnalysis],
    ["Selecionadas", figures.flow.selected],
    ["Rejeitadas", figures.flow.rejected],
    ["Projetos ativos", figures.flow.activeProjects],
  ];
  return (
    <div className="dashboard-page">
      <header className="dashboard-header">
        <div>
          <p className="eyebrow">Tidewell Brasil</p>
          <h1>Dashboard</h1>
        </div>
        <div className="topbar-actions">
          <button type="button" className="icon-button" title="Agente LU" aria-label="Agente LU">
            <Bot aria-hidden="true" />
          </button>
          <AccountChip account={props.activeAccount} onLogout={props.onLogout} />
        </div>
      </header>

      <section className="dashboard-hero">
        <div>
          <h2>Bem-vindo ao ZEM Photo Editor</h2>
          <p>Edicao em massa inteligente com o poder da IA.</p>
          <div className="action-row">
            <button type="button" className="primary-action lu-yellow" onClick={props.onNewProject}>
              <Plus aria-hidden="true" />
              Novo projeto
            </button>
            <button type="button" className="secondary-action" onClick={props.onImport}>
              <FolderOpen aria-hidden="true" />
              Importar lote
            </button>
          </div>
        </div>
        <img className="lu-hero-logo" src={logo} alt="" aria-hidden="true" />
      </section>

      <section className="dashboard-stats" role="group" aria-label="Resumo">
        <DashboardStat
          icon={<Images aria-hidden="true" />}
          value={formatCount(figures.importedPhotos)}
          label="Fotos importadas"
          note="+ local"
        />
        <DashboardStat
          icon={<Sparkles aria-hidden="true" />}
          value={formatCount(figures.aiSelected)}
          label="Selecionadas pela IA"
          note="+ lote ativo"
        />
        <DashboardStat
          icon={<FolderOpen aria-hidden="true" />}
          value={formatCount(figures.activeProjects)}
          label="Projetos ativos"
          note="+ salvos"
        />
        <DashboardStat
          icon={<RefreshCw aria-hidden="true" />}
          value={`${formatCount(figures.hoursSaved)} h`}
          label="Tempo economizado"
          note="+ estimado"
        />
      </section>

      <div className="dashboard-columns">
        <div className="dashboard-main">
          <section className="editor-panel dashboard-panel">
            <DashboardPanelTitle title="Projetos recentes" action="Ver todos" onAction={props.onImport} />
            {props.isLoading ? (
              <p className="muted-line">
                <Database aria-hidden="true" />
                Carregando banco local
              </p>
            ) : figures.recentProjects.length === 0 ? (
              <p className="muted-line">Nenhum projeto salvo</p>
            ) : (
              <div className="recent-projects">
                {figures.recentProjects.map((project, position) => (
                  <button
                    key={project.id}
                    type="button"
                    className={`recent-project${project.id === props.activeProjectId ? " active" : ""}`}
                    onClick={() => props.onOpenProject(project)}
                  >
                    <span className={`recent-art art-${position + 1}`}>{formatCount(project.photoCount)} fotos</span>
                    <strong>{project.name}</strong>
                    <small>
                      {project.client || "Sem cliente"} - {formatShootDate(project.shootDate)}
                    </small>
                  </button>
                ))}
              </div>
            )}
          </section>

          <section className="editor-panel dashboard-panel">
            <DashboardPanelTitle title="Atividade de processamento" action="Selecao IA" onAction={props.onSelection} />
            {figures.activity.length === 0 ? (
              <p className="muted-line">Crie um projeto para iniciar</p>
            ) : (
              <ul className="activity-list">
                {figures.activity.map(({ project, percent }, position) => (
                  <li key={project.id} className="activity-row">
                    <span className={`activity-art art-${(position % 3) + 1}`}>
                      <Bot aria-hidden="true" />
                    </span>
                    <div className="activity-text">
                      <strong>{project.name}</strong>
                      <small>
                        {editModeLabel(project.editMode)} - {formatCount(project.photoCount)} fotos
                      </small>
                      <div className="activity-bar" style={{ "--activity-progress": `${percent}%` } as CSSProperties}>
                        <span />
                      </div>
                    </div>
                    <span className="activity-percent">{percent}%</span>
                  </li>
                ))}
              </ul>
            )}
          </section>

          <section className="editor-panel dashboard-panel">
            <DashboardPanelTitle
              title="Amostras selecionadas pela IA"
              action="Ver todas"
              onAction={props.onSelection}
            />
            {figures.showcase.length === 0 ? (
              <p className="muted-line">As fotos selecionadas aparecem aqui</p>
            ) : (
              <div className="showcase-grid">
                {figures.showcase.map((photo) => (
                  <figure key={photo.path} className="showcase-tile">
                    <PhotoThumbnail photo={photo} />
                    <span className="showcase-badge">
                      <Sparkles aria-hidden="true" />
                    </span>
                  </figure>
                ))}
              </div>
            )}
          </section>
        </div>

        <aside className="dashboard-side">
          <section className="editor-panel dashboard-panel">
            <div className="dashboard-panel-title">
              <div>
                <p className="eyebrow">Agente LU</p>
                <h2>Sugestoes</h2>
              </div>
              <span className="tag">IA</span>
            </div>
            <div className="suggestion-list">
              {SUGGESTIONS.map(([title, detail]) => (
                <button key={title} type="button" className="suggestion" onClick={props.onSelection}>
                  <Sparkles aria-hidden="true" />
                  <span>
                    <strong>{title}</strong>
                    <small>{detail}</small>
                  </span>
                </button>
              ))}
            </div>
          </section>
          <section className="editor-panel dashboard-panel">
            <h2>Resumo do fluxo</h2>
            <dl className="flow-summary">
              {flow.map(([label, value]) => (
                <div key={label}>
                  <dt>{label}</dt>
                  <dd>{formatCount(value)}</dd>
                </div>
              ))}
            </dl>
          </section>
        </aside>
      </div>
    </div>
  );
}
