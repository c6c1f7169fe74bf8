// Checked by `npm run typecheck` and never run: each call marked below must
// fail to compile, since the command map holds every name, key and result.
import { invoke } from "./bridge";
import type { Account, Project } from "./types";

export async function callsTheCompilerRefuses(): Promise<void> {
  // @ts-expect-error a name that is no command (a prefix of list_accounts)
  await invoke("list_account");
  // @ts-expect-error a plugin command that the shell does not offer
  await invoke("plugin:opener|reveal_item_in_dir", { path: "/tmp" });
  // @ts-expect-error an argument key in the wrong case
  await invoke("list_export_history", { projectID: "p" });
  // @ts-expect-error the second argument of delete_project left out
  await invoke("delete_project", { projectId: "p" });
  // @ts-expect-error a command that reads arguments called without them
  await invoke("query_project_photos");
  // @ts-expect-error a key a command does not read
  await invoke("list_accounts", { accountId: "a" });
  await invoke("create_project", {
    // @ts-expect-error a misspelled payload key
    payload: { accountId: "a", name: "n", client: "c", shootdate: "" },
  });
  // @ts-expect-error a text argument given as a number
  await invoke("unlink_project_folder", { projectId: 5 });
  // @ts-expect-error the event plugin's listener id is a number
  await invoke("plugin:event|unlisten", { event: "lu-export-progress", eventId: "1" });
  // @ts-expect-error list_accounts answers a list of accounts
  const account: Account = await invoke("list_accounts");
  // @ts-expect-error create_project answers one project
  const projects: Project[] = await invoke("create_project", {
    payload: { accountId: "a", name: "n", client: "c", shootDate: "" },
  });
  void [account, projects];
}
