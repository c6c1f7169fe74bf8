// A native bridge whose answers the test gives by hand, in any order: the one
// way to check how the page copes with answers that arrive late.
import type { NativeEvent, Unlisten } from "../bridge";

interface PendingCall {
  command: string;
  args: Record<string, unknown>;
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

export interface ScriptedBridge {
  calls: PendingCall[];
  emit(event: string, payload: unknown): void;
  completeListen(): void;
  stops: number;
}

export function installScriptedBridge(): ScriptedBridge {
  const handlers = new Map<string, (event: NativeEvent<unknown>) => void>();
  const pendingListens: (() => void)[] = [];
  const bridge: ScriptedBridge = {
    calls: [],
    stops: 0,
    emit(event, payload) {
      handlers.get(event)?.({ event, payload });
    },
    completeListen() {
      pendingListens.shift()?.();
    },
  };
  (globalThis as { window?: unknown }).window = {
    __LUIA_BRIDGE__: {
      invoke: (command: string, args: Record<string, unknown> = {}) =>
        new Promise((resolve, reject) => bridge.calls.push({ command, args, resolve, reject })),
      convertFileSrc: (path: string) => `asset://localhost/${encodeURIComponent(path)}`,
      thumbnailSrc: (path: string, size: number) => `asset://localhost/${encodeURIComponent(path)}?thumbnail=${size}`,
      listen: (event: string, handler: (event: NativeEvent<unknown>) => void) =>
        new Promise<Unlisten>((resolve) => {
          handlers.set(event, handler);
          pendingListens.push(() =>
            resolve(() => {
              bridge.stops += 1;
              handlers.delete(event);
            }),
          );
        }),
    },
  };
  return bridge;
}

export const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
