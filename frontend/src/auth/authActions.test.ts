import { describe, expect, it } from "vitest";
import { createShellStore } from "../app/shellStore";
import { project } from "../testing/records";
import { logout } from "./authActions";

describe("logout", () => {
  it("opens the login card in login mode with the account's e-mail and keeps the filters", () => {
    const store = createShellStore();
    store.patch("auth", {
      mode: "create",
      email: "",
      activeAccount: { id: "a", name: "Marina", email: "marina@estudio.com", createdAt: "1", lastLoginAt: "1" },
    });
    store.patch("workspace", { searchTerm: "noiva", projects: [project("p")], activeProjectId: "p" });
    logout(store);
    const { auth, workspace } = store.get();
    expect(auth).toMatchObject({ activeAccount: null, mode: "login", email: "marina@estudio.com" });
    expect(workspace).toMatchObject({ searchTerm: "noiva", projects: [], activeProjectId: "", view: "dashboard" });
  });
});
