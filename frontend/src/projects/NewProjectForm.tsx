import { Save } from "lucide-react";
import { useState } from "react";
import type { FormEvent } from "react";
import { shootDateText, shootDateValue, typedShootDate } from "./shootDateText";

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
        <ShootDateField
          value={props.shootDate}
          onChange={(value) => props.onFieldChange("newProjectShootDate", value)}
        />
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

// The date is typed as the page writes dates, dd/mm/aaaa, in the page's own
// field: a date input draws its own text, calendar and language in each
// engine. The form keeps the value a date input would give.
function ShootDateField({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  const [text, setText] = useState(() => shootDateText(value));
  const [isEditing, setEditing] = useState(false);
  // A value the field did not give (the form emptied after a save) replaces the text.
  if (shootDateValue(text) !== value && shootDateText(value) !== text) setText(shootDateText(value));
  const isUnusable = text !== "" && shootDateValue(text) === "";
  return (
    <label className="field">
      <span>Data do ensaio/evento</span>
      <input
        value={text}
        inputMode="numeric"
        autoComplete="off"
        placeholder="dd/mm/aaaa"
        aria-invalid={isUnusable && !isEditing}
        onFocus={() => setEditing(true)}
        onBlur={() => setEditing(false)}
        onChange={(event) => {
          const typed = typedShootDate(event.target.value);
          setText(typed);
          onChange(shootDateValue(typed));
        }}
      />
      {isUnusable && !isEditing ? <small>Data incompleta ou invalida: o projeto fica sem data.</small> : null}
    </label>
  );
}
