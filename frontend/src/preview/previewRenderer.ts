// Renders the preview either in workers, each of which keeps one band of the
// drawn copy's rows and renders it whole in one message with the look worked
// out here once, or on the page's thread, whichever the last renders measured
// faster: when the machine is busy the workers may be slower than one thread.
// Every path runs the same double-precision stages, so every path and split
// gives the bytes of one pass. Where workers cannot start or fail, the page's
// thread renders instead.
import type { ManualEditSettings } from "../settings/settings";
import type { BandAnswer, BandRequest } from "./previewWorker";
import { renderPreviewPixels, type PixelBuffer } from "./renderPreviewPixels";
import { lookNumbers, type LookNumbers } from "./rowStages";
import { buildPreviewLook } from "./stages";

export interface PreviewRenderer {
  /**
   * The source's pixels with the look, in a buffer of their own; the source
   * is only read, and must not change while it is in use: a new drawn copy is
   * a new source. Resolves null when a newer render took its place before it
   * started or the renderer was closed; rejects when the stages throw.
   */
  render(source: PixelBuffer, settings: ManualEditSettings): Promise<PixelBuffer | null>;
  /**
   * Takes back a render's pixels once they are shown, for a later render to
   * write again: a new buffer of a photo's size costs the page's thread a
   * collection now and then, in the middle of a drag.
   */
  recycle(rendered: PixelBuffer): void;
  /** Stops the workers. */
  close(): void;
}

/** What the renderer needs of a worker. */
export interface BandWorker {
  postMessage(message: BandRequest, transfer: Transferable[]): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<BandAnswer>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
}

const MAX_WORKERS = 8;

/** One worker per core but the page's own. */
export function workerCount(hardwareConcurrency: number | undefined): number {
  return Math.max(1, Math.min(MAX_WORKERS, (hardwareConcurrency || 1) - 1));
}

/** height rows in at most count bands of nearly equal size, top to bottom, as [first row, rows]. */
export function bandRows(height: number, count: number): [number, number][] {
  const n = Math.max(1, Math.min(count, height));
  const bands: [number, number][] = [];
  for (let i = 0; i < n; i += 1) {
    const first = Math.floor((height * i) / n);
    bands.push([first, Math.floor((height * (i + 1)) / n) - first]);
  }
  return bands;
}

/** Every how many renders the path not taken is measured again. */
const PROBE_EVERY = 12;
/**
 * How many timed renders the workers take before they are compared: each
 * worker compiles the stages afresh for its short band, which takes the
 * engine a few renders, where the page's thread has its long loop compiled
 * within its first.
 */
const WORKERS_WARM_UP = 3;

export type RenderPath = "workers" | "thread";

/**
 * Picks the path of the next render from the last time each path took; the
 * path not taken is tried again every PROBE_EVERY renders, as the machine's
 * load changes.
 */
export function createPathChooser() {
  const measured: Record<RenderPath, number | null> = { workers: null, thread: null };
  let workerRenders = 0;
  let sinceProbe = 0;
  return {
    next(): RenderPath {
      const { workers, thread } = measured;
      if (workers === null || workerRenders < WORKERS_WARM_UP) return "workers";
      if (thread === null) return "thread";
      const faster: RenderPath = workers <= thread ? "workers" : "thread";
      sinceProbe += 1;
      if (sinceProbe < PROBE_EVERY) return faster;
      sinceProbe = 0;
      return faster === "workers" ? "thread" : "workers";
    },
    took(path: RenderPath, ms: number): void {
      if (path === "workers") workerRenders += 1;
      measured[path] = ms;
    },
  };
}

function startBrowserWorker(): BandWorker {
  return new Worker(new URL("./previewWorker.ts", import.meta.url), { type: "module" });
}

interface Job {
  source: PixelBuffer;
  settings: ManualEditSettings;
  resolve: (rendered: PixelBuffer | null) => void;
  reject: (error: unknown) => void;
}

/** A worker with the band of rows it holds and the buffer of its last answer. */
interface Band {
  worker: BandWorker;
  source: PixelBuffer | null;
  firstRow: number;
  rows: number;
  scratch: ArrayBuffer | undefined;
}

interface Running {
  id: number;
  job: Job;
  look: LookNumbers;
  out: Uint8ClampedArray;
  remaining: number;
  started: number;
  /** Whether a band's rows went out with it, which makes the render a warm-up. */
  sentRows: boolean;
}

/**
 * startWorker is null where the page has no workers; count is how many to
 * start, on the first render.
 */
export function createPreviewRenderer(
  startWorker: (() => BandWorker) | null = typeof Worker === "undefined" ? null : startBrowserWorker,
  count = workerCount(globalThis.navigator?.hardwareConcurrency),
): PreviewRenderer {
  let bands: Band[] | null = null;
  let onThread = startWorker === null;
  let running: Running | null = null;
  let waiting: Job | null = null;
  let closed = false;
  let lastId = 0;
  let spare: Uint8ClampedArray | null = null;
  const chooser = createPathChooser();

  /** A buffer for a render's pixels, the one given back if it has the length. */
  function output(length: number): Uint8ClampedArray {
    const out = spare?.length === length ? spare : new Uint8ClampedArray(length);
    spare = null;
    return out;
  }

  function stopWorkers(): void {
    for (const band of bands ?? []) band.worker.terminate();
    bands = [];
  }

  function fallBack(): void {
    stopWorkers();
    onThread = true;
    const job = running?.job;
    running = null;
    // The source is only read, so the thread starts the render afresh.
    if (job) renderOnThread(job);
  }

  function spawn(): Band[] {
    const started: Band[] = [];
    try {
      for (let i = 0; i < count; i += 1) {
        const band: Band = { worker: startWorker!(), source: null, firstRow: 0, rows: 0, scratch: undefined };
        started.push(band);
        band.worker.onmessage = ({ data }) => received(band, data);
        band.worker.onerror = fallBack;
        band.worker.onmessageerror = fallBack;
      }
    } catch {
      for (const band of started) band.worker.terminate();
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
    const { width, height } = job.source;
    const rendered = { width, height, data: output(job.source.data.length) };
    rendered.data.set(job.source.data);
    try {
      renderPreviewPixels(rendered, job.settings);
    } catch (error) {
      return finish(() => job.reject(error));
    }
    chooser.took("thread", performance.now() - started);
    finish(() => job.resolve(rendered));
  }

  /** The request of one band; its rows go along when the band does not hold this source's yet. */
  function request(band: Band, run: Running, firstRow: number, rows: number): [BandRequest, Transferable[]] {
    const { source } = run.job;
    const message: BandRequest = { id: run.id, look: run.look };
    const transfer: Transferable[] = [];
    if (band.source !== source || band.firstRow !== firstRow || band.rows !== rows) {
      const { width, height, data } = source;
      const begin = data.byteOffset + firstRow * width * 4;
      const pixels = data.buffer.slice(begin, begin + rows * width * 4) as ArrayBuffer;
      message.source = { width, height, firstRow, pixels };
      transfer.push(pixels);
      Object.assign(band, { source, firstRow, rows, scratch: undefined });
      run.sentRows = true;
    }
    if (band.scratch) {
      message.scratch = band.scratch;
      transfer.push(band.scratch);
      band.scratch = undefined;
    }
    return [message, transfer];
  }

  function received(band: Band, answer: BandAnswer): void {
    band.scratch = answer.pixels;
    const run = running;
    if (!run || answer.id !== run.id) return;
    run.out.set(new Uint8ClampedArray(answer.pixels), band.firstRow * run.job.source.width * 4);
    run.remaining -= 1;
    if (run.remaining > 0) return;
    running = null;
    // A render that carried rows (the workers' start, a new copy) is no measure of the next.
    if (!run.sentRows) chooser.took("workers", performance.now() - run.started);
    const { width, height } = run.job.source;
    finish(() => run.job.resolve({ width, height, data: run.out }));
  }

  function start(job: Job): void {
    const path = onThread ? "thread" : chooser.next();
    if (path === "workers" && bands === null) bands = spawn();
    if (onThread || path === "thread") return renderOnThread(job);
    const started = performance.now();
    let look: LookNumbers;
    try {
      look = lookNumbers(buildPreviewLook(job.settings));
    } catch (error) {
      return finish(() => job.reject(error));
    }
    lastId += 1;
    const layout = bandRows(job.source.height, bands!.length);
    const run: Running = {
      id: lastId,
      job,
      look,
      out: output(job.source.data.length),
      remaining: layout.length,
      started,
      sentRows: false,
    };
    running = run;
    try {
      const messages = layout.map(([firstRow, rows], i) => request(bands![i], run, firstRow, rows));
      messages.forEach(([message, transfer], i) => bands![i].worker.postMessage(message, transfer));
    } catch {
      fallBack();
    }
  }

  return {
    render(source, settings) {
      return new Promise((resolve, reject) => {
        if (closed) return resolve(null);
        const job = { source, settings, resolve, reject };
        if (running) {
          waiting?.resolve(null);
          waiting = job;
        } else {
          start(job);
        }
      });
    },
    recycle(rendered) {
      spare = rendered.data;
    },
    close() {
      closed = true;
      stopWorkers();
      running?.job.resolve(null);
      waiting?.resolve(null);
      running = null;
      waiting = null;
    },
  };
}
