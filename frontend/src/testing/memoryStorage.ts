// A web-storage stand-in for unit tests, installed as window.localStorage.
export class MemoryStorage {
  items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, String(value));
  }
  removeItem(key: string): void {
    this.items.delete(key);
  }
}

/** Installs a fresh storage; keeps any window members already installed (such as a scripted bridge). */
export function installMemoryStorage(): MemoryStorage {
  const storage = new MemoryStorage();
  const global = globalThis as unknown as { window?: Record<string, unknown> };
  global.window = { ...(global.window ?? {}), localStorage: storage };
  return storage;
}
