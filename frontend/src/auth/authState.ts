import type { Account } from "../types";

export type AuthMode = "login" | "create";

export interface AuthState {
  accounts: Account[];
  activeAccount: Account | null;
  mode: AuthMode;
  name: string;
  email: string;
  password: string;
  authError: string;
  isLoading: boolean;
  isSubmitting: boolean;
}

export const initialAuthState: AuthState = {
  accounts: [],
  activeAccount: null,
  mode: "login",
  name: "",
  email: "",
  password: "",
  authError: "",
  isLoading: true,
  isSubmitting: false,
};
