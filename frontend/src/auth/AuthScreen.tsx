import type { FormEvent } from "react";
import type { AuthMode, AuthState } from "./authState";
import logo from "../assets/lu-logo.png";
import { FabricTexture } from "./FabricTexture";
import { SegmentedControl } from "../ui/SegmentedControl";

export type AuthField = "name" | "email" | "password";

interface AuthScreenProps extends AuthState {
  onModeChange: (mode: AuthMode) => void;
  onFieldChange: (field: AuthField, value: string) => void;
  onSubmit: () => void;
}

function submitLabel(mode: AuthMode, isLoading: boolean, isSubmitting: boolean): string {
  if (isLoading) return "Carregando";
  if (isSubmitting) return mode === "create" ? "Criando" : "Entrando";
  return mode === "create" ? "Criar conta" : "Entrar";
}

export function AuthScreen(props: AuthScreenProps) {
  const { accounts, mode, name, email, password, authError, isLoading, isSubmitting } = props;
  const busy = isLoading || isSubmitting;
  const creating = mode === "create";
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onSubmit();
  };
  return (
    <main className="auth-shell">
      <FabricTexture />
      <section className="auth-card">
        <div className="auth-brand">
          <img src={logo} alt="" aria-hidden="true" />
          <div>
            <p className="eyebrow">Tidewell Brasil</p>
            <strong>ZEM Photo Editor</strong>
            <small>Conta local do estudio</small>
          </div>
        </div>
        <div className="auth-heading">
          <h1>{creating ? "Criar conta" : "Entrar"}</h1>
          <p>{creating ? "Crie o primeiro acesso deste notebook." : "Acesse sua area de trabalho local."}</p>
        </div>
        <SegmentedControl
          className="auth-mode"
          label="Modo de acesso"
          segments={[
            { value: "login", label: "Entrar", disabled: accounts.length === 0 },
            { value: "create", label: "Criar conta" },
          ]}
          value={mode}
          disabled={busy}
          onChoose={props.onModeChange}
        />
        <form className="auth-form" onSubmit={submit} noValidate>
          {creating ? (
            <label className="field">
              <span>Nome</span>
              <input
                value={name}
                placeholder="Nome do usuario"
                autoComplete="name"
                disabled={busy}
                onChange={(event) => props.onFieldChange("name", event.target.value)}
              />
            </label>
          ) : null}
          <label className="field">
            <span>Email ou usuario</span>
            <input
              value={email}
              placeholder="voce@estudio.com.br ou usuario"
              autoComplete="username"
              disabled={busy}
              onChange={(event) => props.onFieldChange("email", event.target.value)}
            />
          </label>
          <label className="field">
            <span>Senha</span>
            <input
              type="password"
              value={password}
              placeholder="Minimo 6 caracteres"
              autoComplete={creating ? "new-password" : "current-password"}
              disabled={busy}
              onChange={(event) => props.onFieldChange("password", event.target.value)}
            />
          </label>
          {authError ? (
            <p className="auth-error" role="alert">
              {authError}
            </p>
          ) : null}
          <button type="submit" className="primary-action auth-submit" disabled={busy}>
            {submitLabel(mode, isLoading, isSubmitting)}
          </button>
        </form>
      </section>
    </main>
  );
}
