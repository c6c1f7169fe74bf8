// The commands the page calls through the bridge, each with the arguments the
// native side reads by key and the JSON it answers: the application's own
// commands and the shell's event and opener commands.
import type { ManualEditSettings } from "./settings/settings";
import type { Account, ExportHistoryEntry, ExportResult, LegacyProject, Photo, PhotoLibrary, Project } from "./types";

export interface LoginAccountPayload {
  email: string;
  password: string;
}

export interface CreateAccountPayload {
  name: string;
  email: string;
  password: string;
}

export interface CreateProjectPayload {
  accountId: string;
  name: string;
  client: string;
  shootDate: string;
}

export interface UpdateProjectWorkflowPayload {
  projectId: string;
  editMode: string;
  aiProfile: string;
}

export interface UpdateProjectManualSettingsPayload {
  projectId: string;
  settings: ManualEditSettings;
}

export interface UpdatePhotoSelectionPayload {
  projectId: string;
  path: string;
  selectionStatus: string;
  rating: number;
}

export interface ExportProjectPayload {
  projectId: string;
  onlySelected: boolean;
  outputMode: string;
  exportScope?: string | null;
}

interface Command<Args, Result> {
  args: Args;
  result: Result;
}

type NoArguments = Record<string, never>;
type ProjectIdArgument = { projectId: string };

export interface BridgeCommands {
  list_accounts: Command<NoArguments, Account[]>;
  login_account: Command<{ payload: LoginAccountPayload }, Account>;
  create_account: Command<{ payload: CreateAccountPayload }, Account>;
  list_projects: Command<{ accountId: string }, Project[]>;
  create_project: Command<{ payload: CreateProjectPayload }, Project>;
  delete_project: Command<{ projectId: string; accountId: string }, Project[]>;
  claim_unassigned_projects: Command<{ accountId: string }, Project[]>;
  migrate_legacy_projects: Command<{ projects: LegacyProject[]; accountId: string }, Project[]>;
  update_project_workflow: Command<{ payload: UpdateProjectWorkflowPayload }, Project>;
  update_project_manual_settings: Command<{ payload: UpdateProjectManualSettingsPayload }, Project>;
  unlink_project_folder: Command<ProjectIdArgument, Project>;
  get_project_photos: Command<ProjectIdArgument, PhotoLibrary>;
  query_project_photos: Command<
    { projectId: string; searchTerm: string; extensionFilter: string; statusFilter: string },
    PhotoLibrary
  >;
  import_photo_files: Command<ProjectIdArgument, PhotoLibrary>;
  import_photo_folder: Command<ProjectIdArgument, PhotoLibrary>;
  reimport_photo_folder: Command<ProjectIdArgument, PhotoLibrary>;
  update_photo_selection: Command<{ payload: UpdatePhotoSelectionPayload }, Photo>;
  export_project_photos: Command<{ payload: ExportProjectPayload }, ExportResult>;
  list_export_history: Command<ProjectIdArgument, ExportHistoryEntry[]>;
  // The listener's id, which stops it again.
  "plugin:event|listen": Command<{ event: string }, number>;
  "plugin:event|unlisten": Command<{ event: string; eventId: number }, null>;
  "plugin:opener|open_url": Command<{ url: string }, null>;
  "plugin:opener|open_path": Command<{ path: string }, null>;
}

export type CommandName = keyof BridgeCommands;
export type CommandArgs<C extends CommandName> = BridgeCommands[C]["args"];
export type CommandResult<C extends CommandName> = BridgeCommands[C]["result"];
