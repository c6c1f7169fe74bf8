// The two stored values that the login and the project loading read. A storage
// that refuses access reads as empty and drops writes: the page works without it.
import type { LegacyProject } from "../types";
import { LAST_ACCOUNT_EMAIL_KEY, LEGACY_PROJECTS_KEY } from "../app/storageKeys";

function readItem(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function readLastAccountEmail(): string {
  return readItem(LAST_ACCOUNT_EMAIL_KEY) ?? "";
}

export function writeLastAccountEmail(email: string): void {
  try {
    window.localStorage.setItem(LAST_ACCOUNT_EMAIL_KEY, email);
  } catch {
    // the prefilled e-mail is a convenience only
  }
}

// The older page's project list, handed on to the native migration as stored.
export function readLegacyProjects(): LegacyProject[] {
  const text = readItem(LEGACY_PROJECTS_KEY);
  if (text === null) return [];
  try {
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) ? (list as LegacyProject[]) : [];
  } catch {
    return [];
  }
}

export function removeLegacyProjects(): void {
  try {
    window.localStorage.removeItem(LEGACY_PROJECTS_KEY);
  } catch {
    // a list that stays is offered again after the next login; the claim then answers projects
  }
}
