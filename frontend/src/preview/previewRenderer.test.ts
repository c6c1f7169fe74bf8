import { beforeAll, describe, expect, it, vi } from "vitest";
import { normalizeSettings, type ManualEditSettings } from "../settings/settings";
import { everyStage, syntheticPhoto } from "../testing/previewFixture";
import { createPathChooser, createPreviewRenderer, stripCount, stripRows, workerCount, type StripWorker } from "./previewRenderer";
import type { StripAnswer, StripRequest } from "./previewWorker";
import { renderPreviewPixels, type PixelBuffer } from "./renderPreviewPixels";

/** The worker module's own scope, loaded once; fake workers hand it their messages. */
const scope: {
  onmessage: ((event: { data: StripRequest }) => void) | null;
  postMessage: (answer: StripAnswer, transfer: Transferable[]) => void;
} = { onmessage: null, postMessage: () => {} };

beforeAll(async () => {
  vi.stubGlobal("self", scope);
  await import("./previewWorker");
  vi.unstubAllGlobals();
});

/**
 * Workers that run the worker module a task later, with the messages cloned
 * and their buffers transferred as between threads.
 */
function fakeWorkers(started: FakeWorker[] = []) {
  return () => {
    const worker = new FakeWorker();
    started.push(worker);
    return worker;
  };
}

class FakeWorker implements StripWorker {
  onmessage: StripWorker["onmessage"] = null;
  onerror: StripWorker["onerror"] = null;
  onmessageerror: StripWorker["onmessageerror"] = null;
  terminated = false;
  failing = false;
  requests: StripRequest[] = [];

  postMessage(message: StripRequest, transfer: Transferable[]): void {
    const request = structuredClone(message, { transfer });
    this.requests.push(request);
    setTimeout(() => {
      if (this.terminated) return;
      if (this.failing) return this.onerror?.({ message: "failed" } as ErrorEvent);
      scope.postMessage = (answer, back) => this.onmessage?.({ data: structuredClone(answer, { transfer: back }) } as MessageEvent);
      scope.onmessage!({ data: request });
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

describe("stripRows", () => {
  it.each([
    [540, 4, [[0, 135], [135, 135], [270, 135], [405, 135]]],
    [7, 3, [[0, 2], [2, 2], [4, 3]]],
    [2, 4, [[0, 1], [1, 1]]],
    [1, 1, [[0, 1]]],
  ])("cuts %d rows into %d strips", (height, count, strips) => {
    expect(stripRows(height, count)).toEqual(strips);
  });

  it("starts a worker per core but the page's own, at least one and at most eight", () => {
    expect([undefined, 0, 1, 2, 3, 8, 16].map(workerCount)).toEqual([1, 1, 1, 1, 2, 7, 8]);
  });

  it("cuts a few strips per worker, of at least eight rows", () => {
    expect([[540, 7], [540, 1], [20, 4], [3, 4]].map(([height, workers]) => stripCount(height, workers))).toEqual([28, 4, 2, 1]);
  });
});

describe("createPathChooser", () => {
  it("warms the workers up, measures both paths, takes the faster and tries the other now and then", () => {
    const chooser = createPathChooser();
    const taken: string[] = [];
    const times = { workers: 30, thread: 20 };
    for (let n = 0; n < 40; n += 1) {
      const path = chooser.next();
      taken.push(path);
      chooser.took(path, times[path]);
      // The machine gets quiet: the workers become the faster.
      if (n === 20) times.workers = 10;
    }
    const w = "workers", t = "thread";
    expect(taken.slice(0, 3)).toEqual([w, w, t]);
    // Thread while faster, the workers tried every 12th render; then the workers.
    expect(taken.slice(3, 15)).toEqual([t, t, t, t, t, t, t, t, t, t, t, w]);
    expect(taken.slice(15, 27)).toEqual([t, t, t, t, t, t, t, t, t, t, t, w]);
    expect(taken.slice(27)).toEqual([w, w, w, w, w, w, w, w, w, w, w, t, w]);
  });
});

describe("createPreviewRenderer", () => {
  it("gives in strips the bytes of one pass over the image, with every stage on", async () => {
    for (const [width, height, count] of [[97, 61, 4], [1, 7, 3], [720, 540, 4], [40, 3, 4]] as const) {
      const image = photo(width, height);
      const renderer = createPreviewRenderer(fakeWorkers(), count);
      expect(await renderer.render(image, everyStage)).toBe(true);
      expect(firstDifference(image.data, renderedOnThread(photo(width, height), everyStage)), `${width}x${height}`).toBe(-1);
      renderer.close();
    }
  }, 30_000);

  it("renders the newest of the changes that wait for a busy renderer, and drops the others", async () => {
    const renderer = createPreviewRenderer(fakeWorkers(), 2);
    const looks = [10, 20, 30].map((exposure) => normalizeSettings({ exposure, vignette: 50 }));
    const images = looks.map(() => photo(30, 20));
    const outcomes = await Promise.all(looks.map((look, i) => renderer.render(images[i], look)));
    expect(outcomes).toEqual([true, false, true]);
    expect(images[0].data).toEqual(renderedOnThread(photo(30, 20), looks[0]));
    expect(images[1].data).toEqual(photo(30, 20).data);
    expect(images[2].data).toEqual(renderedOnThread(photo(30, 20), looks[2]));
  });

  it("renders on the page's thread when workers cannot start or fail", async () => {
    const cannotStart = () => {
      throw new Error("no workers here");
    };
    const started: FakeWorker[] = [];
    const failing = () => {
      const worker = fakeWorkers(started)();
      worker.failing = started.length === 2;
      return worker;
    };
    for (const startWorker of [cannotStart, failing, null]) {
      const renderer = createPreviewRenderer(startWorker, 3);
      for (const exposure of [25, -40]) {
        const look = normalizeSettings({ exposure, rimLight: 60 });
        const image = photo(33, 17);
        expect(await renderer.render(image, look)).toBe(true);
        expect(image.data).toEqual(renderedOnThread(photo(33, 17), look));
      }
    }
    expect(started.map((worker) => worker.terminated)).toEqual([true, true, true]);
  });

  it("hands the strips out to the workers as they come free", async () => {
    const started: FakeWorker[] = [];
    const renderer = createPreviewRenderer(fakeWorkers(started), 3);
    const image = photo(50, 120);
    expect(await renderer.render(image, everyStage)).toBe(true);
    expect(image.data).toEqual(renderedOnThread(photo(50, 120), everyStage));
    const requests = started.flatMap((worker) => worker.requests);
    expect(requests.map((request) => request.strip).sort((a, b) => a - b)).toEqual([...Array(12).keys()]);
    expect(started.every((worker) => worker.requests.length >= 1)).toBe(true);
    renderer.close();
  });

  it("stops its workers when closed, and a render under way then ends unfinished", async () => {
    const started: FakeWorker[] = [];
    const renderer = createPreviewRenderer(fakeWorkers(started), 2);
    const image = photo(20, 10);
    const outcome = renderer.render(image, everyStage);
    renderer.close();
    expect(await outcome).toBe(false);
    expect(await renderer.render(photo(20, 10), everyStage)).toBe(false);
    expect(started.map((worker) => worker.terminated)).toEqual([true, true]);
    expect(image.data).toEqual(photo(20, 10).data);
  });
});
