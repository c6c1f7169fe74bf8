// The bridge that the native shell puts into the application's pages before
// their own script runs: window.__LUIA_BRIDGE__, made by pageBridge.js from
// this launch's BridgeConfig (in the window and in the browser test host alike).
import type { CommandArgs, CommandName, CommandResult } from "../bridgeCommands";

export type Unlisten = () => void;

export interface NativeEvent<T> {
  event: string;
  payload: T;
}

export interface NativeBridge {
  // Sends {} when args is left out.
  invoke<C extends CommandName>(command: C, args?: CommandArgs<C>): Promise<CommandResult<C>>;
  convertFileSrc(path: string, protocol?: string): string;
  thumbnailSrc(path: string, size: number): string;
  listen(event: string, handler: (event: NativeEvent<unknown>) => void): Promise<Unlisten>;
  // Hands one event to its listeners; payloadText is JSON text. Called by the native side.
  __dispatch(event: string, payloadText: string): void;
}

// What the native side writes into the script for one launch.
export interface BridgeConfig {
  key: string;
  keyHeader: string;
  invokeUrl: string;
  fileUrl: string;
  messageHandler: string | null;
  pageOrigin: string;
  eventStreamUrl: string | null;
}

// The fallback channel's answer to one call.
export interface MessageAnswer {
  ok: boolean;
  json: string;
}

declare global {
  interface Window {
    __LUIA_BRIDGE__?: NativeBridge;
    // fileInputs.js: the file input last opened, as JSON text ({title, accept} or null).
    __LUIA_FILE_INPUT__?: { take(): string };
    webkit?: { messageHandlers: Record<string, { postMessage(message: unknown): Promise<MessageAnswer> }> };
  }
}
