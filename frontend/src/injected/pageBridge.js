// @ts-check
// The page-side bridge, put into the application's pages before their own
// script. The native side embeds this file's text and calls it with the
// launch's configuration: (installBridge)(config).

/** @typedef {import("./nativeBridge").BridgeConfig} BridgeConfig */
/** @typedef {import("./nativeBridge").NativeBridge} NativeBridge */
/** @typedef {import("./nativeBridge").NativeEvent<unknown>} NativeEvent */

/** @param {BridgeConfig} config */
// eslint-disable-next-line @typescript-eslint/no-unused-vars -- the native side calls it
function installBridge(config) {
  "use strict";
  if (window.__LUIA_BRIDGE__ || window.location.origin !== config.pageOrigin) return;

  /** @type {Map<string, Map<unknown, (event: NativeEvent) => void>>} */
  const handlers = new Map(); // event name -> Map of listener id -> handler
  /** @type {Map<string, unknown[]>} */
  const early = new Map(); // event name -> payloads that came before its first listener
  /** @type {Set<string>} */
  const listened = new Set();
  let throughMessages = false;

  // An answer is JSON of the type that the command map gives the command's result.
  /** @param {string} text @returns {any} */
  function parseAnswer(text) {
    return text === "" ? null : JSON.parse(text);
  }

  /** @param {unknown} args @returns {Uint8Array<ArrayBuffer> | null} */
  function asBytes(args) {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (ArrayBuffer.isView(args))
      return new Uint8Array(/** @type {ArrayBuffer} */ (args.buffer), args.byteOffset, args.byteLength);
    return null;
  }

  /**
   * @param {string} command
   * @param {string | null} body
   * @param {Uint8Array | null} bytes
   * @returns {Promise<any>}
   */
  function sendMessage(command, body, bytes) {
    // Called only when the configuration names a channel.
    const channel = /** @type {NonNullable<Window["webkit"]>} */ (window.webkit).messageHandlers[
      /** @type {string} */ (config.messageHandler)
    ];
    const message = { command: command, key: config.key, body: body, bytes: bytes ? Array.from(bytes) : null };
    return channel.postMessage(message).then(function (answer) {
      const value = parseAnswer(answer.json);
      if (answer.ok) return value;
      throw value;
    });
  }

  /** @type {NativeBridge["invoke"]} */
  function invoke(command, args) {
    const bytes = asBytes(args);
    const body = bytes ? null : JSON.stringify(args === undefined ? {} : args);
    if (throughMessages) return sendMessage(command, body, bytes);
    /** @type {Record<string, string>} */
    const headers = { "Content-Type": bytes ? "application/octet-stream" : "application/json" };
    headers[config.keyHeader] = config.key;
    return fetch(config.invokeUrl + encodeURIComponent(command), {
      method: "POST",
      headers: headers,
      body: bytes || body,
    }).then(
      function (response) {
        return response.text().then(function (text) {
          const value = parseAnswer(text);
          if (response.ok) return value;
          throw value;
        });
      },
      function (error) {
        if (!config.messageHandler) throw String(error);
        // The scheme failed: this call and every later one go through the message channel.
        throughMessages = true;
        return sendMessage(command, body, bytes);
      },
    );
  }

  /** @param {string} event @param {unknown} payload */
  function deliver(event, payload) {
    const listeners = handlers.get(event);
    if (!listened.has(event)) {
      if (!early.has(event)) early.set(event, []);
      /** @type {unknown[]} */ (early.get(event)).push(payload);
      return;
    }
    if (!listeners) return;
    for (const handler of Array.from(listeners.values())) {
      try {
        handler({ event: event, payload: payload });
      } catch (error) {
        setTimeout(function () {
          throw error;
        });
      }
    }
  }

  /** @type {NativeBridge["__dispatch"]} */
  function dispatch(event, payloadText) {
    deliver(event, JSON.parse(payloadText));
  }

  /** @param {string} event @param {number} id */
  function unlisten(event, id) {
    const listeners = handlers.get(event);
    if (listeners) listeners.delete(id);
    invoke("plugin:event|unlisten", { event: event, eventId: id }).catch(function () {});
  }

  /** @type {NativeBridge["listen"]} */
  function listen(event, handler) {
    return invoke("plugin:event|listen", { event: event }).then(function (id) {
      if (!handlers.has(event)) handlers.set(event, new Map());
      /** @type {Map<unknown, (event: NativeEvent) => void>} */ (handlers.get(event)).set(id, handler);
      listened.add(event);
      const waiting = early.get(event) || [];
      early.delete(event);
      for (const payload of waiting) deliver(event, payload);
      return function () {
        unlisten(event, id);
      };
    });
  }

  /** @param {string} path */
  function convertFileSrc(path) {
    return config.fileUrl + encodeURIComponent(path);
  }

  // The photo made small natively: its shorter side at most size pixels.
  /** @type {NativeBridge["thumbnailSrc"]} */
  function thumbnailSrc(path, size) {
    return convertFileSrc(path) + "?thumbnail=" + Math.max(1, Math.round(size));
  }

  if (config.eventStreamUrl) {
    const stream = new EventSource(config.eventStreamUrl);
    stream.onmessage = function (message) {
      const pair = JSON.parse(message.data);
      dispatch(pair[0], pair[1]);
    };
  }

  Object.defineProperty(window, "__LUIA_BRIDGE__", {
    value: Object.freeze(
      /** @satisfies {NativeBridge} */ ({
        invoke: invoke,
        convertFileSrc: convertFileSrc,
        thumbnailSrc: thumbnailSrc,
        listen: listen,
        __dispatch: dispatch,
      }),
    ),
    writable: false,
    configurable: false,
  });
}
