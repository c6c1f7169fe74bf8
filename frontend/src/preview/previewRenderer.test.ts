import { describe, expect, it, vi } from "vitest";
import { normalizeSettings, type ManualEditSettings } from "../settings/settings";
import { everyStage, syntheticPhoto } from "../testing/previewFixture";
import { bandRows, createPathChooser, createPreviewRenderer, workerCount, type BandWorker } from "./previewRenderer";
import type { BandAnswer, BandRequest } from "./previewWorker";
import { renderPreviewPixels, type PixelBuffer } from "./renderPreviewPixels";

type WorkerScope = {
  onmessage: ((event: { data: BandRequest }) => void) | null;
  postMessage: (answer: BandAnswer, transfer: Transferable[]) => void;
};

/** A fresh copy of the worker module with a scope of its own, as each worker has. */
async function loadWorkerModule(): Promise<WorkerScope> {
  const scope: WorkerScope = { onmessage: null, postMessage: () => {} };
  vi.stubGlobal("self", scope);
  vi.resetModules();
  await import("./previewWorker");
  vi.unstubAllGlobals();
  return scope;
}

/**
 * Workers that run a module of their own a task later, with the messages
 * cloned and their buffers transferred as between threads.
 */
async function fakeWorkers(count: number, started: FakeWorker[] = []) {
  const scopes: WorkerScope[] = [];
  // One at a time: each holds self while it loads.
  for (let i = 0; i < count; i += 1) scopes.push(await loadWorkerModule());
  return () => {
    const worker = new FakeWorker(scopes[started.length % scopes.length]);
    started.push(worker);
    return worker;
  };
}

class FakeWorker implements BandWorker {
  onmessage: BandWorker["onmessage"] = null;
  onerror: BandWorker["onerror"] = null;
  onmessageerror: BandWorker["onmessageerror"] = null;
  terminated = false;
  failing = false;
  requests: BandRequest[] = [];

  constructor(private readonly scope: WorkerScope) {}

  postMessage(message: BandRequest, transfer: Transferable[]): void {
    const request = structuredClone(message, { transfer });
    this.requests.push(request);
    setTimeout(() => {
      if (this.terminated) return;
      if (this.failing) return this.onerror?.({ message: "failed" } as ErrorEvent);
      this.scope.postMessage = (answer, back) =>
        this.onmessage?.({ data: structuredClone(answer, { transfer: back }) } as MessageEvent);
      this.scope.onmessage!({ data: request });
    }, 0);
  }

  terminate(): void {
    this.terminated = true;
  }
}

function photo(width: number, height: number): PixelBuffer {
  return { width, height, data: syntheticPhoto(width, height) };
}

/** The first index where two byte arrays differ, or -1 (quicker than a deep comparison on large images). */
function firstDifference(a: Uint8ClampedArray, b: Uint8ClampedArray): number {
  if (a.length !== b.length) return 0;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return i;
  return -1;
}

function renderedOnThread(image: PixelBuffer, settings: ManualEditSettings): Uint8ClampedArray {
  const data = image.data.slice();
  renderPreviewPixels({ ...image, data }, settings);
  return data;
}

describe("bandRows", () => {
  it.each([
    [
      540,
      4,
      [
        [0, 135],
        [135, 135],
        [270, 135],
        [405, 135],
      ],
    ],
    [
      7,
      3,
      [
        [0, 2],
        [2, 2],
        [4, 3],
      ],
    ],
    [
      2,
      4,
      [
        [0, 1],
        [1, 1],
      ],
    ],
    [1, 1, [[0, 1]]],
  ])("cuts %d rows into %d bands", (height, count, bands) => {
    expect(bandRows(height, count)).toEqual(bands);
  });

  it("starts a worker per core but the page's own, at least one and at most eight", () => {
    expect([undefined, 0, 1, 2, 3, 8, 16].map(workerCount)).toEqual([1, 1, 1, 1, 2, 7, 8]);
  });
});

describe("createPathChooser", () => {
  it("warms the workers up, measures both paths, takes the faster and tries the other now and then", () => {
    const chooser = createPathChooser();
    const taken: string[] = [];
    const times = { workers: 30, thread: 20 };
    for (let n = 0; n < 41; n += 1) {
      const path = chooser.next();
      taken.push(path);
      chooser.took(path, times[path]);
      // The machine gets quiet: the workers become the faster.
      if (n === 19) times.workers = 10;
    }
    const w = "workers",
      t = "thread";
    expect(taken.slice(0, 4)).toEqual([w, w, w, t]);
    // Thread while faster, the workers tried every 12th render; then the workers.
    expect(taken.slice(4, 16)).toEqual([t, t, t, t, t, t, t, t, t, t, t, w]);
    expect(taken.slice(16, 28)).toEqual([t, t, t, t, t, t, t, t, t, t, t, w]);
    expect(taken.slice(28)).toEqual([w, w, w, w, w, w, w, w, w, w, w, t, w]);
  });
});

describe("createPreviewRenderer", () => {
  it("gives in bands the bytes of one pass over the image, with every stage on, and leaves the source as drawn", async () => {
    for (const [width, height, count] of [
      [97, 61, 4],
      [1, 7, 3],
      [720, 540, 7],
      [40, 3, 4],
    ] as const) {
      const source = photo(width, height);
      const renderer = createPreviewRenderer(await fakeWorkers(count), count);
      for (const look of [everyStage, normalizeSettings({ contrast: 60, hsl: { blue: { hue: 60 } } }), everyStage]) {
        const rendered = await renderer.render(source, look);
        expect(
          firstDifference(rendered!.data, renderedOnThread(photo(width, height), look)),
          `${width}x${height}`,
        ).toBe(-1);
      }
      expect(firstDifference(source.data, photo(width, height).data)).toBe(-1);
      renderer.close();
    }
  }, 60_000);

  it("sends each worker its rows once per source and one message per render, the look in plain numbers", async () => {
    const started: FakeWorker[] = [];
    const renderer = createPreviewRenderer(await fakeWorkers(3, started), 3);
    const first = photo(50, 120);
    const second = { ...first, data: first.data.map((byte) => 255 - byte) };
    const looks = [10, 20, 30].map((exposure) => normalizeSettings({ exposure, vignette: 50 }));
    // The first render with rows is no measure, so the workers take all three.
    await renderer.render(first, looks[0]);
    await renderer.render(second, looks[1]);
    const rendered = await renderer.render(second, looks[2]);
    expect(rendered!.data).toEqual(renderedOnThread(second, looks[2]));
    for (const worker of started) {
      expect(worker.requests.map((request) => request.source !== undefined)).toEqual([true, true, false]);
      expect(worker.requests[2].scratch).toBeDefined();
      for (const { look } of worker.requests) expect(Object.values(look).filter(ArrayBuffer.isView)).toEqual([]);
    }
    expect(started.map((worker) => worker.requests[0].source!.firstRow)).toEqual([0, 40, 80]);
    renderer.close();
  });

  it("writes a later render into the buffer given back, on the workers and on the page's thread", async () => {
    for (const startWorker of [await fakeWorkers(2), null]) {
      const renderer = createPreviewRenderer(startWorker, 2);
      const source = photo(30, 20);
      const first = await renderer.render(source, everyStage);
      renderer.recycle(first!);
      const look = normalizeSettings({ exposure: -30, hsl: { green: { luminance: -60 } } });
      const second = await renderer.render(source, look);
      expect(second!.data).toBe(first!.data);
      expect(firstDifference(second!.data, renderedOnThread(photo(30, 20), look))).toBe(-1);
      // A buffer not given back is left alone.
      const third = await renderer.render(source, everyStage);
      expect(third!.data).not.toBe(second!.data);
      expect(firstDifference(second!.data, renderedOnThread(photo(30, 20), look))).toBe(-1);
      renderer.close();
    }
  });

  it("renders the newest of the changes that wait for a busy renderer, and drops the others", async () => {
    const renderer = createPreviewRenderer(await fakeWorkers(2), 2);
    const looks = [10, 20, 30].map((exposure) => normalizeSettings({ exposure, vignette: 50 }));
    const source = photo(30, 20);
    const outcomes = await Promise.all(looks.map((look) => renderer.render(source, look)));
    expect(outcomes[0]!.data).toEqual(renderedOnThread(photo(30, 20), looks[0]));
    expect(outcomes[1]).toBe(null);
    expect(outcomes[2]!.data).toEqual(renderedOnThread(photo(30, 20), looks[2]));
  });

  it("renders on the page's thread when workers cannot start or fail", async () => {
    const cannotStart = () => {
      throw new Error("no workers here");
    };
    const started: FakeWorker[] = [];
    const start = await fakeWorkers(3, started);
    const failing = () => {
      const worker = start();
      worker.failing = started.length === 2;
      return worker;
    };
    for (const startWorker of [cannotStart, failing, null]) {
      const renderer = createPreviewRenderer(startWorker, 3);
      for (const exposure of [25, -40]) {
        const look = normalizeSettings({ exposure, rimLight: 60 });
        const rendered = await renderer.render(photo(33, 17), look);
        expect(rendered!.data).toEqual(renderedOnThread(photo(33, 17), look));
      }
    }
    expect(started.map((worker) => worker.terminated)).toEqual([true, true, true]);
  });

  it("stops its workers when closed, and a render under way then ends unfinished", async () => {
    const started: FakeWorker[] = [];
    const renderer = createPreviewRenderer(await fakeWorkers(2, started), 2);
    const outcome = renderer.render(photo(20, 10), everyStage);
    renderer.close();
    expect(await outcome).toBe(null);
    expect(await renderer.render(photo(20, 10), everyStage)).toBe(null);
    expect(started.map((worker) => worker.terminated)).toEqual([true, true]);
  });
});
