// @ts-check
// Remembers the file input that the user last opened, so that the window's
// file dialog can name what is chosen (the input's data-dialog-title) and
// offer the input's accept list as its filter: the web view tells the native
// side an input's MIME types only, never its extensions. The native side puts
// this into the page as it is and reads the input with
// window.__LUIA_FILE_INPUT__.take(), which forgets it.
(function () {
  "use strict";
  /** @type {{ title: string, accept: string } | null} */
  let opened = null;
  // An input opens its dialog after its click event, whether a label, a
  // button's handler or the input itself was clicked.
  window.addEventListener(
    "click",
    function (event) {
      const input = event.target;
      if (!(input instanceof HTMLInputElement) || input.type !== "file") return;
      opened = { title: input.dataset.dialogTitle || "", accept: input.accept };
    },
    true,
  );
  Object.defineProperty(window, "__LUIA_FILE_INPUT__", {
    value: Object.freeze({
      take: function () {
        const input = opened;
        opened = null;
        return JSON.stringify(input);
      },
    }),
    writable: false,
    configurable: false,
  });
})();
