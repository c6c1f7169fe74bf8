import { Bot, Image as ImageIcon, SlidersHorizontal, Sparkles, X } from "lucide-react";
import type { CSSProperties } from "react";
import { describeReference } from "../look/referenceAnalysis";
import { SegmentedControl } from "../ui/SegmentedControl";
import type { AiProfile, EditMode, Project } from "../types";
import { AGENT_PRESETS, AI_PROFILE_OPTIONS, EDIT_MODE_OPTIONS, type AgentPreset } from "./agentPresets";
import { AgentSlider } from "./AgentSlider";
import type { AgentState } from "./agentState";

interface AgentPanelProps {
  project: Project;
  agent: AgentState;
  selectedCount: number;
  rejectedCount: number;
  unreviewedCount: number;
  onEditMode: (mode: EditMode) => void;
  onAiProfile: (profile: AiProfile) => void;
  onPreset: (preset: AgentPreset) => void;
  onReference: (file: File | null) => void;
  onPromptChange: (text: string) => void;
  onReferenceStrengthChange: (value: number) => void;
  onBatchConsistencyChange: (value: number) => void;
  onRunLookTest: () => void;
  onContinue: () => void;
}

const READ_PREFIX = "Referencia lida: ";

// The look agent ("Agente LU"): the left column of the selection view.
export function AgentPanel(props: AgentPanelProps) {
  const { project, agent, selectedCount } = props;
  const hasReference = agent.referenceName !== "";
  const referenceHint = agent.isReadingReference
    ? "Lendo luz, cor e contraste..."
    : hasReference
      ? "Referencia analisada para orientar o lote"
      : "JPG, PNG ou WEBP";
  const runLabel = agent.isReadingReference
    ? "Lendo referencia..."
    : agent.isGenerating
      ? "Gerando teste..."
      : "Gerar teste IA";
  const description = agent.referenceAnalysis ? describeReference(agent.referenceAnalysis) : "";

  return (
    <aside className="selection-panel ai-agent-panel">
      <div className="ai-agent-scroll">
        <header className="ai-agent-header">
          <div>
            <p className="eyebrow">Agente LU</p>
            <h2>{project.name}</h2>
          </div>
          <span className="tag">IA</span>
        </header>

        <div className="ai-mode-list">
          {EDIT_MODE_OPTIONS.map((option) => (
            <button
              key={option.value}
              type="button"
              className={`ai-mode-option${project.editMode === option.value ? " selected" : ""}`}
              onClick={() => props.onEditMode(option.value)}
            >
              <Bot aria-hidden="true" />
              <span>
                <strong>{option.label}</strong>
                <small>{option.detail}</small>
              </span>
            </button>
          ))}
        </div>

        <p className="eyebrow">Presets do agente</p>
        <div className="ai-preset-grid">
          {AGENT_PRESETS.map((preset) => (
            <button
              key={preset.id}
              type="button"
              title={preset.prompt}
              className={`ai-preset${agent.presetId === preset.id ? " active" : ""}`}
              onClick={() => props.onPreset(preset)}
            >
              {preset.label}
            </button>
          ))}
        </div>

        <div className="ai-reference-field">
          <label className={`ai-reference-drop${hasReference ? " has-reference" : ""}`}>
            <input
              key={hasReference ? "with-reference" : "without-reference"}
              type="file"
              accept="image/*"
              data-dialog-title="Selecionar referencia visual"
              onChange={(event) => props.onReference(event.target.files?.[0] ?? null)}
            />
            <ImageIcon aria-hidden="true" />
            <span>
              <strong>{agent.referenceName || "Referencia visual"}</strong>
              <small>{referenceHint}</small>
            </span>
          </label>
          {hasReference ? (
            <button
              type="button"
              className="icon-button ai-reference-clear"
              aria-label="Remover referencia"
              title="Remover referencia"
              onClick={() => props.onReference(null)}
            >
              <X aria-hidden="true" />
            </button>
          ) : null}
        </div>

        {agent.referenceAnalysis ? (
          <div className="ai-reference-card">
            <strong>DNA da referencia salvo</strong>
            <span>{description.startsWith(READ_PREFIX) ? description.slice(READ_PREFIX.length) : description}</span>
          </div>
        ) : null}

        <label className="ai-prompt-field">
          <span>Direcao do look</span>
          <textarea rows={3} value={agent.prompt} onChange={(event) => props.onPromptChange(event.target.value)} />
        </label>

        <AgentSlider
          label="Forca da referencia"
          value={agent.referenceStrength}
          onChange={props.onReferenceStrengthChange}
        />
        <AgentSlider
          label="Consistencia do lote"
          value={agent.batchConsistency}
          onChange={props.onBatchConsistencyChange}
        />

        <p className="eyebrow">Perfil da IA</p>
        <SegmentedControl
          className="ai-profile-options compact"
          label="Perfil da IA"
          segments={AI_PROFILE_OPTIONS}
          value={project.aiProfile}
          chosenClass="selected"
          onChoose={props.onAiProfile}
        />

        <footer className="ai-agent-footer">
          <div className="ai-agent-counts">
            <span>
              <strong>{selectedCount}</strong> Selecionadas
            </span>
            <span>
              <strong>{props.rejectedCount}</strong> Rejeitadas
            </span>
            <span>
              <strong>{props.unreviewedCount}</strong> Aguardando
            </span>
          </div>
          <button
            type="button"
            className="primary-action ai-run-action"
            disabled={agent.isGenerating || agent.isReadingReference || selectedCount === 0}
            onClick={props.onRunLookTest}
          >
            <Sparkles aria-hidden="true" />
            {runLabel}
          </button>
          {agent.isGenerating ? (
            <div
              className="ai-agent-progress"
              style={{ "--agent-progress": `${agent.agentProgress}%` } as CSSProperties}
            >
              <span>
                Agente LU processando <strong>{agent.agentProgress}%</strong>
              </span>
              <div className="ai-agent-progress-bar">
                <span />
              </div>
            </div>
          ) : null}
          {agent.agentMessage ? <p className="ai-agent-message">{agent.agentMessage}</p> : null}
          <button
            type="button"
            className="secondary-action ai-continue-action"
            disabled={selectedCount === 0}
            onClick={props.onContinue}
          >
            <SlidersHorizontal aria-hidden="true" />
            {selectedCount === 0 ? "Selecione fotos para continuar" : "Continuar para pre-edicao"}
          </button>
        </footer>
      </div>
    </aside>
  );
}
