// Every key that the page keeps in the web view's local storage. Plain
// JavaScript, so that the browser tests run by node read the same table.
export const LEGACY_PROJECTS_KEY = "lu-ia-photo-projects";
export const LAST_ACCOUNT_EMAIL_KEY = "zem-photo-editor-last-account-email";
export const MANUAL_PRESETS_KEY = "lu-ia-photo-manual-presets";
export const AGENT_MEMORY_KEY = "lu-ia-photo-ai-reference-memory";
export const PREEDIT_TOOLS_WIDTH_KEY = "lu-ia-photo-preedit-tools-width";
export const PREEDIT_FRAME_KEY = "lu-ia-photo-preedit-frame";
