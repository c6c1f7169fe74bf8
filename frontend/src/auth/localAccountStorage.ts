// The two stored values that the login and the project loading read. The page
// works without them: an unreadable storage reads as empty and drops writes.
import type { LegacyProject } from "../types";
import { LAST_ACCOUNT_EMAIL_KEY, LEGACY_PROJECTS_KEY } from "../app/storageKeys";
import { readJson, readText, removeIfAllowed, writeTextIfAllowed } from "../app/webStorage";

export function readLastAccountEmail(): string {
  return readText(LAST_ACCOUNT_EMAIL_KEY) ?? "";
}

// The prefilled e-mail is a convenience only.
export function writeLastAccountEmail(email: string): void {
  writeTextIfAllowed(LAST_ACCOUNT_EMAIL_KEY, email);
}

// The older page's project list, handed on to the native migration as stored.
export function readLegacyProjects(): LegacyProject[] {
  const list = readJson(LEGACY_PROJECTS_KEY);
  return Array.isArray(list) ? (list as LegacyProject[]) : [];
}

// A list that stays is offered again after the next login; the claim then answers projects.
export function removeLegacyProjects(): void {
  removeIfAllowed(LEGACY_PROJECTS_KEY);
}
