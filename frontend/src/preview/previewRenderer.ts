// Renders the preview in a few workers, a strip of rows each, so that a render
// takes a fraction of its time on one thread and the page's thread stays free.
// Every worker runs the same double-precision stages, so the bytes are the
// ones a single pass gives. Where workers cannot start or fail, the page's
// thread renders instead.
import type { ManualEditSettings } from "../settings/settings";
import type { StripAnswer, StripRequest } from "./previewWorker";
import { renderPreviewPixels, type PixelBuffer } from "./renderPreviewPixels";

export interface PreviewRenderer {
  /**
   * Rewrites the pixels with the look. Resolves true once they hold it, false
   * when a newer render took its place before it started or the renderer was
   * closed; rejects when the stages throw.
   */
  render(pixels: PixelBuffer, settings: ManualEditSettings): Promise<boolean>;
  /** Stops the workers. */
  close(): void;
}

/** What the renderer needs of a worker. */
export interface StripWorker {
  postMessage(message: StripRequest, transfer: Transferable[]): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<StripAnswer>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
}

const MAX_WORKERS = 4;

export function workerCount(hardwareConcurrency: number | undefined): number {
  return Math.max(1, Math.min(MAX_WORKERS, hardwareConcurrency || 1));
}

/** height rows in at most count strips of nearly equal size, top to bottom, as [first row, rows]. */
export function stripRows(height: number, count: number): [number, number][] {
  const n = Math.max(1, Math.min(count, height));
  const strips: [number, number][] = [];
  for (let i = 0; i < n; i += 1) {
    const first = Math.floor((height * i) / n);
    strips.push([first, Math.floor((height * (i + 1)) / n) - first]);
  }
  return strips;
}

function startBrowserWorker(): StripWorker {
  return new Worker(new URL("./previewWorker.ts", import.meta.url), { type: "module" });
}

interface Job {
  pixels: PixelBuffer;
  settings: ManualEditSettings;
  resolve: (finished: boolean) => void;
  reject: (error: unknown) => void;
}

interface Strips {
  id: number;
  job: Job;
  layout: [number, number][];
  answers: ArrayBuffer[];
  remaining: number;
}

/**
 * startWorker is null where the page has no workers; count is how many to
 * start, on the first render.
 */
export function createPreviewRenderer(
  startWorker: (() => StripWorker) | null = typeof Worker === "undefined" ? null : startBrowserWorker,
  count = workerCount(globalThis.navigator?.hardwareConcurrency),
): PreviewRenderer {
  let workers: StripWorker[] | null = null;
  let onThread = startWorker === null;
  let running: Strips | null = null;
  let waiting: Job | null = null;
  let closed = false;
  let lastId = 0;

  function stopWorkers(): void {
    for (const worker of workers ?? []) worker.terminate();
    workers = [];
  }

  function fallBack(): void {
    stopWorkers();
    onThread = true;
    const job = running?.job;
    running = null;
    // The job's pixels are untouched until every strip is back.
    if (job) renderOnThread(job);
  }

  function spawn(): StripWorker[] {
    const started: StripWorker[] = [];
    try {
      for (let i = 0; i < count; i += 1) {
        const worker = startWorker!();
        started.push(worker);
        worker.onmessage = ({ data }) => received(i, data);
        worker.onerror = fallBack;
        worker.onmessageerror = fallBack;
      }
    } catch {
      for (const worker of started) worker.terminate();
      onThread = true;
      return [];
    }
    return started;
  }

  function finish(outcome: () => void): void {
    outcome();
    const next = waiting;
    waiting = null;
    if (next && !closed) start(next);
  }

  function renderOnThread(job: Job): void {
    try {
      renderPreviewPixels(job.pixels, job.settings);
    } catch (error) {
      return finish(() => job.reject(error));
    }
    finish(() => job.resolve(true));
  }

  function received(index: number, answer: StripAnswer): void {
    const strips = running;
    if (!strips || answer.id !== strips.id) return;
    strips.answers[index] = answer.pixels;
    strips.remaining -= 1;
    if (strips.remaining > 0) return;
    running = null;
    const { data, width } = strips.job.pixels;
    strips.layout.forEach(([firstRow], i) => data.set(new Uint8ClampedArray(strips.answers[i]), firstRow * width * 4));
    finish(() => strips.job.resolve(true));
  }

  function start(job: Job): void {
    if (!onThread && workers === null) workers = spawn();
    if (onThread) return renderOnThread(job);
    const { width, height, data } = job.pixels;
    lastId += 1;
    const layout = stripRows(height, workers!.length);
    running = { id: lastId, job, layout, answers: [], remaining: layout.length };
    try {
      layout.forEach(([firstRow, rows], i) => {
        const begin = data.byteOffset + firstRow * width * 4;
        const pixels = data.buffer.slice(begin, begin + rows * width * 4) as ArrayBuffer;
        workers![i].postMessage({ id: lastId, width, height, firstRow, settings: job.settings, pixels }, [pixels]);
      });
    } catch {
      fallBack();
    }
  }

  return {
    render(pixels, settings) {
      return new Promise((resolve, reject) => {
        if (closed) return resolve(false);
        const job = { pixels, settings, resolve, reject };
        if (running) {
          waiting?.resolve(false);
          waiting = job;
        } else {
          start(job);
        }
      });
    },
    close() {
      closed = true;
      stopWorkers();
      running?.job.resolve(false);
      waiting?.resolve(false);
      running = null;
      waiting = null;
    },
  };
}
