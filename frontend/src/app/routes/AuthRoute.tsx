import { AuthScreen } from "../../auth/AuthScreen";
import { chooseAuthMode, submitAuth } from "../../auth/authActions";
import type { ShellStore } from "../shellStore";
import type { AuthState } from "../../auth/authState";

export function AuthRoute({ store, auth }: { store: ShellStore; auth: AuthState }) {
  return (
    <AuthScreen
      {...auth}
      onModeChange={(mode) => chooseAuthMode(store, mode)}
      onFieldChange={(field, value) => store.patch("auth", { [field]: value })}
      onSubmit={() => void submitAuth(store)}
    />
  );
}
