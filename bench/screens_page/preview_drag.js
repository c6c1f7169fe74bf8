// The drag of the exposure slider on the pre-edit screen: answers where to
// drag; preview_drag_times.js gives the page's side of its steps.
const slider = document.querySelector('.manual-tools-panel input[type="range"][aria-label="Exposicao"]');
const canvas = document.querySelector(".manual-preview-canvas.ready");
if (!slider || slider.disabled || Number(slider.value) !== 0) throw new Error("no enabled exposure slider at 0");
if (!canvas) throw new Error(document.querySelector(".manual-preview-image:not(.manual-preview-stack)")
  ? "the preview fell back to the photo with a CSS filter" : "no rendered preview");
const track = slider.getBoundingClientRect();
if (track.bottom > innerHeight || track.right > innerWidth) throw new Error("the exposure slider is out of sight");
// The picture inside the canvas's box (drawn to fit, centred); the probe is a line across its middle.
const box = canvas.getBoundingClientRect();
const fit = Math.min(box.width / canvas.width, box.height / canvas.height);
const [width, height] = [canvas.width * fit, canvas.height * fit];
const [left, top] = [box.left + (box.width - width) / 2, box.top + (box.height - height) / 2];
const ratio = devicePixelRatio;
// The page's side of each step: when the input event came, when the canvas got its pixels.
const heard = (window.__luiaDrag = { inputs: [], starts: [], puts: [] });
slider.addEventListener("input", () => heard.inputs.push(performance.now()), true);
const post = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (...args) {
  heard.starts.push(performance.now());
  return post.apply(this, args);
};
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  heard.puts.push(performance.now());
  return put.apply(this, args);
};
// At 0 of a range from -100 to 100 the thumb sits in the middle of the track.
return JSON.stringify({ drag: {
  startX: Math.round((track.left + track.width / 2) * ratio), startY: Math.round((track.top + track.height / 2) * ratio),
  probe: { x: Math.round((left + width * 0.1) * ratio), y: Math.round((top + height / 2) * ratio),
           width: Math.round(width * 0.8 * ratio), height: 1 } } });
