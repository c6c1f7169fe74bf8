// The drift of the background texture. Its hairline patterns run at 45 degrees,
// so a move along their lines shows nothing: the white pattern's drift of
// (90, 60) px looks the same as a horizontal move of 90 - 60 = 30 px, and the
// yellow pattern's (-70, 40) px as one of -70 + 40 = -30 px. Each pattern lies on
// a layer of its own that is moved horizontally by whole pixels, only when the
// eased drift reaches the next pixel: the same look for a frame or two per
// second, where an animation would make the software compositor draw the
// whole window at every display refresh.

export const DRIFT_SHIFT_PX = 30;
// One run of the drift behind the login card.
export const DRIFT_DURATION_MS = 22000;

// The timing function "ease-in-out", cubic-bezier(0.42, 0, 0.58, 1).
const bezierX = (s: number) => 3 * 0.42 * s * (1 - s) ** 2 + 3 * 0.58 * s * s * (1 - s) + s ** 3;
const bezierY = (s: number) => 3 * s * s * (1 - s) + s ** 3;

// The curve parameter where a monotone coordinate of the curve reaches value.
function solve(coordinate: (s: number) => number, value: number): number {
  let low = 0;
  let high = 1;
  for (let step = 0; step < 40; step += 1) {
    const middle = (low + high) / 2;
    if (coordinate(middle) < value) low = middle;
    else high = middle;
  }
  return (low + high) / 2;
}

export const easeInOut = (progress: number) => bezierY(solve(bezierX, progress));
const easeInOutInverse = (eased: number) => bezierX(solve(bezierY, eased));

// Endless and alternating: 0 to 1 in one duration, back to 0 in the next.
function progressAt(elapsedMs: number, durationMs: number): { progress: number; forward: boolean } {
  const cycle = ((elapsedMs % (2 * durationMs)) + 2 * durationMs) % (2 * durationMs);
  return cycle < durationMs
    ? { progress: cycle / durationMs, forward: true }
    : { progress: 2 - cycle / durationMs, forward: false };
}

// The white layer's horizontal shift in whole pixels; the yellow layer moves by its opposite.
export function driftShift(elapsedMs: number, durationMs: number): number {
  return Math.round(DRIFT_SHIFT_PX * easeInOut(progressAt(elapsedMs, durationMs).progress));
}

// Milliseconds from elapsedMs until the shift next changes.
export function untilShiftChanges(elapsedMs: number, durationMs: number): number {
  const { progress, forward } = progressAt(elapsedMs, durationMs);
  const shift = driftShift(elapsedMs, durationMs);
  const boundary = (shift + (forward ? 0.5 : -0.5)) / DRIFT_SHIFT_PX;
  if (boundary > 1 || boundary < 0) {
    // At the end of a run: the next change comes on the way back.
    const back = easeInOutInverse((shift + (forward ? -0.5 : 0.5)) / DRIFT_SHIFT_PX);
    return (forward ? 1 - progress + (1 - back) : progress + back) * durationMs;
  }
  const target = easeInOutInverse(boundary);
  return Math.abs(target - progress) * durationMs;
}

// Moves the two layers until the returned function is called; stands still
// while the user asks for reduced motion.
export function startFabricDrift(white: HTMLElement, yellow: HTMLElement, durationMs: number): () => void {
  const start = performance.now();
  const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)");
  let timer: ReturnType<typeof setTimeout> | undefined;
  const place = (shift: number) => {
    white.style.transform = `translateX(${shift}px)`;
    yellow.style.transform = `translateX(${-shift}px)`;
  };
  const tick = () => {
    clearTimeout(timer);
    if (reduced?.matches) {
      place(0);
      return;
    }
    const elapsed = performance.now() - start;
    place(driftShift(elapsed, durationMs));
    // A millisecond past the change, so that the next tick finds the new pixel.
    timer = setTimeout(tick, untilShiftChanges(elapsed, durationMs) + 1);
  };
  tick();
  reduced?.addEventListener?.("change", tick);
  return () => {
    clearTimeout(timer);
    reduced?.removeEventListener?.("change", tick);
  };
}
