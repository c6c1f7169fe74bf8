// @ts-check
// Opens http, https, mailto and tel links meant for a new window with the
// desktop's default handler; the native side puts this into the page as it is.
window.addEventListener("click", function (event) {
  if (!window.__LUIA_BRIDGE__ || event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
  const link = event.composedPath().find(function (node) {
    return node instanceof HTMLAnchorElement;
  });
  if (!link || !link.href) return;
  const url = new URL(link.href, window.location.href);
  if (["http:", "https:", "mailto:", "tel:"].indexOf(url.protocol) < 0) return;
  if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
  event.preventDefault();
  window.__LUIA_BRIDGE__.invoke("plugin:opener|open_url", { url: url.toString() }).catch(function () {});
});
