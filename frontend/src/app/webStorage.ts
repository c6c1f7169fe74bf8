// Reading and writing the web view's local storage under the keys of storageKeys.js.
// A read never fails: nothing stored, a storage that refuses access and a text that
// is not JSON all read as nothing, and the caller falls back to its default. A
// write fails only where its caller is told (the presets); elsewhere a refused
// write costs only what it would have remembered, and is dropped.

/** The stored text; null when nothing is stored or the storage cannot be read. */
export function readText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** The stored JSON value; undefined when nothing is stored, the storage cannot be read or the text is not JSON. */
export function readJson(key: string): unknown {
  const text = readText(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** Stores the text; a refused write reaches the caller. */
export function writeText(key: string, text: string): void {
  window.localStorage.setItem(key, text);
}

/** Stores the text; a refused write is dropped. */
export function writeTextIfAllowed(key: string, text: string): void {
  try {
    writeText(key, text);
  } catch {
    // Only what it would have remembered is lost.
  }
}

/** Removes the key; a refused removal is dropped. */
export function removeIfAllowed(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // The value stays for the next visit.
  }
}

/**
 * Reads the stored JSON value (empty when nothing is stored), lets change edit it and
 * stores it again. Any failure drops the write, a stored text that is not JSON included,
 * so that what cannot be read is not overwritten.
 */
export function updateJsonIfAllowed<T>(key: string, empty: T, change: (value: T) => void): void {
  try {
    const text = window.localStorage.getItem(key);
    const value = text === null ? empty : (JSON.parse(text) as T);
    change(value);
    writeText(key, JSON.stringify(value));
  } catch {
    // Only what it would have remembered is lost.
  }
}
