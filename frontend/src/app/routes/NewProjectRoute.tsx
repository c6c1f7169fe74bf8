import { NewProjectForm } from "../../projects/NewProjectForm";
import { createProject } from "../../projects/projectActions";
import { go } from "../navigation";
import type { RouteProps } from "./routeProps";

export function NewProjectRoute({ store, state: { workspace } }: RouteProps) {
  return (
    <NewProjectForm
      name={workspace.newProjectName}
      client={workspace.newProjectClient}
      shootDate={workspace.newProjectShootDate}
      isCreatingProject={workspace.isCreatingProject}
      onFieldChange={(field, value) => store.patch("workspace", { [field]: value })}
      onBack={() => go(store, "dashboard")}
      onCreate={() => void createProject(store)}
    />
  );
}
