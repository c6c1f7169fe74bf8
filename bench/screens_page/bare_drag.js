// The floor of the drag in this window: a bare page over the screen, a slider
// where the exposure slider is and a canvas of the preview's size and place,
// whose input events write one of two ready images, as fast as a canvas can
// be redrawn. Dragged as the preview is, in turn with it.
const slider = document.querySelector('.manual-tools-panel input[type="range"][aria-label="Exposicao"]');
const canvas = document.querySelector(".manual-preview-canvas.ready");
const page = document.createElement("div");
page.id = "bare-canvas-page";
page.style.cssText = "position: fixed; inset: 0; z-index: 2147483647; background: #202020;";
const place = (element, box) =>
  (element.style.cssText = `position: absolute; margin: 0; left: ${box.left}px; top: ${box.top}px; width: ${box.width}px; height: ${box.height}px;`);
const bare = document.createElement("canvas");
[bare.width, bare.height] = [canvas.width, canvas.height];
place(bare, canvas.getBoundingClientRect());
bare.style.objectFit = "contain";
const range = document.createElement("input");
Object.assign(range, { type: "range", min: "-100", max: "100", step: "1", value: "0" });
place(range, slider.getBoundingClientRect());
page.append(bare, range);
document.body.append(page);
const context = bare.getContext("2d", { willReadFrequently: true });
const shown = canvas.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height);
const inverted = new ImageData(shown.data.map((v, i) => (i % 4 === 3 ? v : 255 - v)), shown.width, shown.height);
let flip = false;
context.putImageData(shown, 0, 0);
range.addEventListener("input", () => context.putImageData((flip = !flip) ? inverted : shown, 0, 0));
await atFrame("the bare page", () => true);
await atFrame("the bare page painted", () => true);
const track = range.getBoundingClientRect();
const box = bare.getBoundingClientRect();
const fit = Math.min(box.width / bare.width, box.height / bare.height);
const [width, height] = [bare.width * fit, bare.height * fit];
const [left, top] = [box.left + (box.width - width) / 2, box.top + (box.height - height) / 2];
const ratio = devicePixelRatio;
return JSON.stringify({ drag: {
  startX: Math.round((track.left + track.width / 2) * ratio), startY: Math.round((track.top + track.height / 2) * ratio),
  probe: { x: Math.round((left + width * 0.1) * ratio), y: Math.round((top + height / 2) * ratio),
           width: Math.round(width * 0.8 * ratio), height: 1 } } });
