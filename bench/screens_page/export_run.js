// The export of the selected photos: how long it takes, the progress events
// heard and the progress values painted.
navigate("Exportacao");
await atFrame("the export screen", () => buttonNamed("Continuar exportando selecionadas") && libraryIdle());
const events = [];
const stop = await window.__LUIA_BRIDGE__.listen("lu-export-progress", (event) => events.push(event.payload.processedTotal));
const painted = [];
let running = true;
const watch = () => {
  const bar = document.querySelector(".export-running progress");
  if (bar && painted[painted.length - 1] !== bar.value) painted.push(bar.value);
  if (running) requestAnimationFrame(watch);
};
requestAnimationFrame(watch);
const start = performance.now();
buttonNamed("Continuar exportando selecionadas").click();
const done = await atFrame("the export result", () => document.querySelector(".export-result .export-counts, .error-message"), 300000);
running = false;
stop();
const failed = document.querySelector(".error-message");
if (failed) throw new Error("the export failed: " + failed.textContent);
const counts = Array.from(document.querySelectorAll(".export-result .export-counts strong, .export-result .export-counts span"))
  .map((element) => element.textContent).join(" ");
return JSON.stringify({ exportMs: done - start, events, painted, exportResult: counts });
