import { Save } from "lucide-react";
import type { FormEvent } from "react";

export type NewProjectField = "newProjectName" | "newProjectClient" | "newProjectShootDate";

interface NewProjectFormProps {
  name: string;
  client: string;
  shootDate: string;
  isCreatingProject: boolean;
  onFieldChange: (field: NewProjectField, value: string) => void;
  onBack: () => void;
  onCreate: () => void;
}

export function NewProjectForm(props: NewProjectFormProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onCreate();
  };
  return (
    <section className="editor-panel new-project-panel">
      <form className="form-grid" onSubmit={submit} noValidate>
        <label className="field wide">
          <span>Nome do projeto</span>
          <input
            value={props.name}
            placeholder="Ex: Casamento Ana e Pedro"
            onChange={(event) => props.onFieldChange("newProjectName", event.target.value)}
          />
        </label>
        <label className="field">
          <span>Cliente</span>
          <input
            value={props.client}
            placeholder="Nome do cliente"
            onChange={(event) => props.onFieldChange("newProjectClient", event.target.value)}
          />
        </label>
        <label className="field">
          <span>Data do ensaio/evento</span>
          <input
            type="date"
            value={props.shootDate}
            onChange={(event) => props.onFieldChange("newProjectShootDate", event.target.value)}
          />
        </label>
        <div className="action-row wide">
          <button type="button" className="secondary-action" onClick={props.onBack}>
            Voltar
          </button>
          <button type="submit" className="primary-action" disabled={props.isCreatingProject}>
            <Save aria-hidden="true" />
            {props.isCreatingProject ? "Salvando..." : "Continuar para projetos"}
          </button>
        </div>
      </form>
    </section>
  );
}
