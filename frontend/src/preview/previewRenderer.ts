// Renders the preview either in workers, which take strips of rows from a
// queue as they come free, or on the page's thread, whichever the last renders
// measured faster: when the machine is busy the workers may be slower than one
// thread. Every path runs the same double-precision stages, so every path and
// split gives the bytes of one pass. Where workers cannot start or fail, the
// page's thread renders instead.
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

const MAX_WORKERS = 8;

/** One worker per core but the page's own. */
export function workerCount(hardwareConcurrency: number | undefined): number {
  return Math.max(1, Math.min(MAX_WORKERS, (hardwareConcurrency || 1) - 1));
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

/** Strips per worker: small enough that a worker held up by a busy core delays little. */
const STRIPS_PER_WORKER = 4;
const MIN_STRIP_ROWS = 8;

export function stripCount(height: number, workers: number): number {
  return Math.max(1, Math.min(workers * STRIPS_PER_WORKER, Math.floor(height / MIN_STRIP_ROWS)));
}

/** Every how many renders the path not taken is measured again. */
const PROBE_EVERY = 12;

export type RenderPath = "workers" | "thread";

/**
 * Picks the path of the next render from the last time each path took. The
 * workers' first render (their start) is not counted; the path not taken is
 * tried again every PROBE_EVERY renders, as the machine's load changes.
 */
export function createPathChooser() {
  const measured: Record<RenderPath, number | null> = { workers: null, thread: null };
  let workersWarm = false;
  let sinceProbe = 0;
  return {
    next(): RenderPath {
      if (!workersWarm || measured.workers === null) return "workers";
      if (measured.thread === null) return "thread";
      const faster: RenderPath = measured.workers <= measured.thread ? "workers" : "thread";
      sinceProbe += 1;
      if (sinceProbe < PROBE_EVERY) return faster;
      sinceProbe = 0;
      return faster === "workers" ? "thread" : "workers";
    },
    took(path: RenderPath, ms: number): void {
      if (path === "workers" && !workersWarm) {
        workersWarm = true;
        return;
      }
      measured[path] = ms;
    },
  };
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
  /** The index in layout of the next strip to hand out. */
  next: number;
  answers: ArrayBuffer[];
  remaining: number;
  started: number;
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
  const chooser = createPathChooser();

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
        worker.onmessage = ({ data }) => received(worker, data);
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
    const started = performance.now();
    try {
      renderPreviewPixels(job.pixels, job.settings);
    } catch (error) {
      return finish(() => job.reject(error));
    }
    chooser.took("thread", performance.now() - started);
    finish(() => job.resolve(true));
  }

  /** Hands the next strip, if any is left, to the worker. */
  function handOut(strips: Strips, worker: StripWorker): void {
    if (strips.next >= strips.layout.length) return;
    const [firstRow, rows] = strips.layout[strips.next];
    const { width, height, data } = strips.job.pixels;
    const begin = data.byteOffset + firstRow * width * 4;
    const pixels = data.buffer.slice(begin, begin + rows * width * 4) as ArrayBuffer;
    const request: StripRequest = { id: strips.id, strip: strips.next, width, height, firstRow, settings: strips.job.settings, pixels };
    strips.next += 1;
    worker.postMessage(request, [pixels]);
  }

  function received(worker: StripWorker, answer: StripAnswer): void {
    const strips = running;
    if (!strips || answer.id !== strips.id) return;
    strips.answers[answer.strip] = answer.pixels;
    strips.remaining -= 1;
    if (strips.remaining > 0) {
      try {
        handOut(strips, worker);
      } catch {
        fallBack();
      }
      return;
    }
    running = null;
    const { data, width } = strips.job.pixels;
    strips.layout.forEach(([firstRow], i) => data.set(new Uint8ClampedArray(strips.answers[i]), firstRow * width * 4));
    chooser.took("workers", performance.now() - strips.started);
    finish(() => strips.job.resolve(true));
  }

  function start(job: Job): void {
    const path = onThread ? "thread" : chooser.next();
    if (path === "workers" && workers === null) workers = spawn();
    if (onThread || path === "thread") return renderOnThread(job);
    lastId += 1;
    const layout = stripRows(job.pixels.height, stripCount(job.pixels.height, workers!.length));
    const strips: Strips = { id: lastId, job, layout, next: 0, answers: [], remaining: layout.length, started: performance.now() };
    running = strips;
    try {
      for (const worker of workers!) handOut(strips, worker);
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
