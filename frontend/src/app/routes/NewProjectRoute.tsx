import { NewProjectForm } from "../../projects/NewProjectForm";
import { createProject } from "../../projects/projectActions";
import type { RouteProps } from "./routeProps";

export function NewProjectRoute({ store, state: { workspace } }: RouteProps) {
  const patchWorkspace = store.patch.bind(store, "workspace");
  return (
    <NewProjectForm
      name={workspace.newProjectName}
      client={workspace.newProjectClient}
      shootDate={workspace.newProjectShootDate}
      isCreatingProject={workspace.isCreatingProject}
      onFieldChange={(field, value) => patchWorkspace({ [field]: value })}
      onBack={() => patchWorkspace({ view: "dashboard" })}
      onCreate={() => void createProject(store)}
    />
  );
}
