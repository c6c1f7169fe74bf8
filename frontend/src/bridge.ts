// The only module that talks to the native side, through the bridge that the
// shell injects before the page's own script runs (injected/pageBridge.js).
import type { CommandArgs, CommandName, CommandResult } from "./bridgeCommands";
import type { NativeBridge, NativeEvent, Unlisten } from "./injected/nativeBridge";

export type { NativeEvent, Unlisten };

function nativeBridge(): NativeBridge {
  const bridge = window.__LUIA_BRIDGE__;
  if (!bridge) throw new Error("Ponte nativa indisponivel.");
  return bridge;
}

// The arguments may be left out only by a command that reads none.
type InvokeArgs<C extends CommandName> =
  Record<string, never> extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

// Resolves with the command's JSON result; rejects with the native error text.
export function invoke<C extends CommandName>(command: C, ...[args]: InvokeArgs<C>): Promise<CommandResult<C>> {
  return nativeBridge().invoke(command, args);
}

export function convertFileSrc(path: string): string {
  return nativeBridge().convertFileSrc(path, "asset");
}

// A small copy made by the native side, its shorter side at most size pixels.
export function thumbnailFileSrc(path: string, size: number): string {
  return nativeBridge().thumbnailSrc(path, size);
}

export function listen<T>(event: string, handler: (event: NativeEvent<T>) => void): Promise<Unlisten> {
  return nativeBridge().listen(event, handler as (event: NativeEvent<unknown>) => void);
}

export function openPath(path: string): Promise<null> {
  return invoke("plugin:opener|open_path", { path });
}
