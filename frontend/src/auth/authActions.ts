// Login card handlers: the account list, login and creation, entering and leaving an account.
import { invoke } from "../bridge";
import { errorText } from "../format";
import type { Account } from "../types";
import type { AuthMode } from "./authState";
import { clearedExportRun } from "../export/exportState";
import { putFirst } from "../app/listUpdates";
import { readLastAccountEmail, writeLastAccountEmail } from "./localAccountStorage";
import { loadProjects } from "../projects/projectActions";
import type { ShellStore } from "../app/shellStore";
import { go } from "../app/navigation";

export async function loadAccounts(store: ShellStore): Promise<void> {
  store.patch("auth", { isLoading: true, authError: "" });
  try {
    const accounts = await invoke("list_accounts");
    const stored = readLastAccountEmail();
    const email = accounts.some((account) => account.email === stored) ? stored : (accounts[0]?.email ?? "");
    store.patch("auth", { accounts, mode: accounts.length > 0 ? "login" : "create", email });
  } catch (error) {
    store.patch("auth", { authError: errorText(error, "Nao consegui carregar as contas locais.") });
  } finally {
    store.patch("auth", { isLoading: false });
  }
}

export function chooseAuthMode(store: ShellStore, mode: AuthMode): void {
  store.patch("auth", { mode, authError: "" });
}

function authCheckText(mode: AuthMode, name: string, email: string, password: string): string {
  if (!email.trim()) return "Informe o email ou usuario.";
  if (mode === "create" && !name.trim()) return "Informe o nome da conta.";
  if (Array.from(password).length < 6) return "A senha precisa ter pelo menos 6 caracteres.";
  return "";
}

export async function submitAuth(store: ShellStore): Promise<void> {
  const { mode, name, email, password } = store.get().auth;
  const checkText = authCheckText(mode, name, email, password);
  if (checkText) {
    store.patch("auth", { authError: checkText });
    return;
  }
  store.patch("auth", { isSubmitting: true, authError: "" });
  try {
    const account =
      mode === "create"
        ? await invoke("create_account", { payload: { name: name.trim(), email: email.trim(), password } })
        : await invoke("login_account", { payload: { email: email.trim(), password } });
    store.patch("auth", { accounts: putFirst(store.get().auth.accounts, account) });
    enterAccount(store, account);
  } catch (error) {
    store.patch("auth", { authError: errorText(error, "Nao consegui acessar a conta.") });
  } finally {
    store.patch("auth", { isSubmitting: false });
  }
}

export function enterAccount(store: ShellStore, account: Account): void {
  store.patch("auth", { activeAccount: account, password: "", authError: "" });
  go(store, "dashboard", { errorMessage: "" });
  writeLastAccountEmail(account.email);
  void loadProjects(store, "");
}

// The card comes back in login mode: after a logout there is always an account to enter.
export function logout(store: ShellStore): void {
  const { activeAccount, email } = store.get().auth;
  store.patch("auth", { activeAccount: null, email: activeAccount?.email || email, mode: "login" });
  go(store, "dashboard", {
    projects: [],
    activeProjectId: "",
    library: null,
    errorMessage: "",
    isProjectsLoading: false,
  });
  store.patch("exporting", clearedExportRun);
}
