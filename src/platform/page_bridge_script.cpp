#include "platform/page_bridge_script.h"

#include <nlohmann/json.hpp>

#include "model/json_writer.h"
#include "platform/bridge_protocol.h"

namespace luia {
namespace {

constexpr std::string_view BRIDGE_SOURCE = R"js(
(function (config) {
  "use strict";
  if (window.__LUIA_BRIDGE__ || window.location.origin !== config.pageOrigin) return;

  const handlers = new Map(); // event name -> Map of listener id -> handler
  const early = new Map(); // event name -> payloads that came before its first listener
  const listened = new Set();
  let throughMessages = false;

  function parseAnswer(text) {
    return text === "" ? null : JSON.parse(text);
  }

  function asBytes(args) {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (ArrayBuffer.isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    return null;
  }

  function sendMessage(command, body, bytes) {
    const channel = window.webkit.messageHandlers[config.messageHandler];
    const message = { command: command, key: config.key, body: body, bytes: bytes ? Array.from(bytes) : null };
    return channel.postMessage(message).then(function (answer) {
      const value = parseAnswer(answer.json);
      if (answer.ok) return value;
      throw value;
    });
  }

  function invoke(command, args) {
    const bytes = asBytes(args);
    const body = bytes ? null : JSON.stringify(args === undefined ? {} : args);
    if (throughMessages) return sendMessage(command, body, bytes);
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

  function deliver(event, payload) {
    const listeners = handlers.get(event);
    if (!listened.has(event)) {
      if (!early.has(event)) early.set(event, []);
      early.get(event).push(payload);
      return;
    }
    if (!listeners) return;
    for (const handler of Array.from(listeners.values())) {
      try {
        handler({ event: event, payload: payload });
      } catch (error) {
        setTimeout(function () { throw error; });
      }
    }
  }

  function dispatch(event, payloadText) {
    deliver(event, JSON.parse(payloadText));
  }

  function unlisten(event, id) {
    const listeners = handlers.get(event);
    if (listeners) listeners.delete(id);
    invoke("plugin:event|unlisten", { event: event, eventId: id }).catch(function () {});
  }

  function listen(event, handler) {
    return invoke("plugin:event|listen", { event: event }).then(function (id) {
      if (!handlers.has(event)) handlers.set(event, new Map());
      handlers.get(event).set(id, handler);
      listened.add(event);
      const waiting = early.get(event) || [];
      early.delete(event);
      for (const payload of waiting) deliver(event, payload);
      return function () { unlisten(event, id); };
    });
  }

  function convertFileSrc(path) {
    return config.fileUrl + encodeURIComponent(path);
  }

  // The photo made small natively: its shorter side at most size pixels.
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
    value: Object.freeze({
      invoke: invoke,
      convertFileSrc: convertFileSrc,
      thumbnailSrc: thumbnailSrc,
      listen: listen,
      __dispatch: dispatch,
    }),
    writable: false,
    configurable: false,
  });
})
)js";

constexpr std::string_view LINK_CLICK_SOURCE = R"js(
window.addEventListener("click", function (event) {
  if (!window.__LUIA_BRIDGE__ || event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
  const link = event.composedPath().find(function (node) { return node instanceof HTMLAnchorElement; });
  if (!link || !link.href) return;
  const url = new URL(link.href, window.location.href);
  if (["http:", "https:", "mailto:", "tel:"].indexOf(url.protocol) < 0) return;
  if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
  event.preventDefault();
  window.__LUIA_BRIDGE__.invoke("plugin:opener|open_url", { url: url.toString() }).catch(function () {});
});
)js";

}  // namespace

std::string page_bridge_script(const PageBridgeOptions& options) {
    nlohmann::json config = {
        {"key", options.invoke_key},
        {"keyHeader", std::string(INVOKE_KEY_HEADER)},
        {"invokeUrl", options.invoke_url},
        {"fileUrl", options.file_url},
        {"messageHandler", options.message_handler ? nlohmann::json(*options.message_handler) : nlohmann::json()},
        {"pageOrigin", options.page_origin},
        {"eventStreamUrl", options.event_stream_url ? nlohmann::json(*options.event_stream_url) : nlohmann::json()},
    };
    return std::string(BRIDGE_SOURCE) + "(" + config.dump() + ");\n";
}

std::string link_click_script() { return std::string(LINK_CLICK_SOURCE); }

std::string event_dispatch_script(std::string_view event, std::string_view payload_json) {
    return "window.__LUIA_BRIDGE__.__dispatch(" + json_string(event) + ", " + json_string(payload_json) + ");";
}

}  // namespace luia
