// Texts and numbers as the page shows them, formatted for "pt-BR".

const countFormat = new Intl.NumberFormat("pt-BR", { maximumFractionDigits: 0 });
const shootDateFormat = new Intl.DateTimeFormat("pt-BR", { dateStyle: "medium" });
const historyDateFormat = new Intl.DateTimeFormat("pt-BR", { dateStyle: "short", timeStyle: "short" });

export function formatCount(value: number): string {
  return countFormat.format(value);
}

const FULL_DATE = /^\d{4}-\d{2}-(\d{2})$/;

// The day is read at noon local time so that no time zone moves it to another day.
// A day past the end of its month ("2026-02-30") would roll over into the next
// month, so it counts as no date.
export function formatShootDate(text: string): string {
  if (!text) return "Sem data";
  const day = new Date(`${text}T12:00:00`);
  if (Number.isNaN(day.getTime())) return "Sem data";
  const dayOfMonth = FULL_DATE.exec(text)?.[1];
  if (dayOfMonth !== undefined && Number(dayOfMonth) !== day.getDate()) return "Sem data";
  return shootDateFormat.format(day);
}

const SIZE_UNITS = ["KB", "MB", "GB"] as const;

export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(1)} ${SIZE_UNITS[unit]}`;
}

export function selectionStatusLabel(status: string): string {
  if (status === "selected") return "Selecionada";
  if (status === "rejected") return "Rejeitada";
  return "Aguardando IA";
}

export function editModeLabel(mode: string): string {
  if (mode === "assisted") return "IA assistida";
  if (mode === "automatic") return "IA automatica";
  return "Manual";
}

// createdAt of an export history row: milliseconds since the Unix epoch as text.
export function formatHistoryDate(text: string): string {
  const millis = Number(text);
  if (!Number.isFinite(millis) || millis <= 0) return "Sem data";
  // Beyond the range of a date the formatter would throw.
  const date = new Date(millis);
  return Number.isNaN(date.getTime()) ? "Sem data" : historyDateFormat.format(date);
}

// A level of 0..100; older catalogues stored 1..5 stars, read here as 20..100.
export function normalizeRating(value: number): number {
  const whole = Number.isFinite(value) ? Math.round(value) : 0;
  const level = Math.min(100, Math.max(0, whole));
  return level >= 1 && level <= 5 ? level * 20 : level;
}

export function accountInitials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return "LU";
  return words
    .slice(0, 2)
    .map((word) => Array.from(word)[0])
    .join("")
    .toUpperCase();
}

// The text of a failed bridge call: the native side rejects with its own text,
// which is shown as it came; anything without a text gets the action's fallback.
export function errorText(error: unknown, fallback: string): string {
  if (typeof error === "string") return error || fallback;
  if (error instanceof Error) return error.message || fallback;
  return fallback;
}
