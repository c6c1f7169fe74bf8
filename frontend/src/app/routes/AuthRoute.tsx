import { AuthScreen } from "../../screens/AuthScreen";
import { chooseAuthMode, submitAuth } from "../authActions";
import type { ShellStore } from "../shellStore";
import type { AuthState } from "../authState";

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
