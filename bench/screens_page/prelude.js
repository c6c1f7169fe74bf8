// What every step's script starts with, after tests/support/page_helpers.js.
const WAIT_MS = 120000;
// The time of the first animation frame (the moment before a paint) at which probe holds.
function atFrame(what, probe, ms = waitLimit()) {
  const end = performance.now() + ms;
  return new Promise((resolve, reject) => {
    const check = (now) => {
      if (probe()) resolve(now);
      else if (now > end) reject(new Error("timed out waiting for " + what));
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}
function navigate(label) {
  const entry = Array.from(document.querySelectorAll(".nav-item")).find(
    (item) => item.querySelector("span")?.textContent === label && !item.disabled);
  if (!entry) throw new Error("no enabled navigation entry " + label);
  entry.click();
}
const libraryIdle = () => !Array.from(document.querySelectorAll(".status-pill")).some((pill) => pill.textContent.includes("Carregando"));
const thumbnailShown = () =>
  Array.from(document.querySelectorAll(".photo-grid img")).some((image) => image.complete && image.naturalWidth > 0);
