// Each input event of the drag to the first canvas write after it, before the next input.
const { inputs, starts, puts } = window.__luiaDrag;
const inputToCanvasMs = [], inputToRenderMs = [];
inputs.forEach((input, i) => {
  const next = inputs[i + 1] ?? Infinity;
  const written = puts.find((time) => time >= input && time < next);
  const started = starts.find((time) => time >= input && time < next);
  if (written !== undefined) inputToCanvasMs.push(written - input);
  if (started !== undefined) inputToRenderMs.push(started - input);
});
return JSON.stringify({ inputToCanvasMs, inputToRenderMs });
