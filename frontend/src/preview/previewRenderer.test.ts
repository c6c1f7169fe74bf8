import { beforeAll, describe, expect, it, vi } from "vitest";
import { normalizeSettings, type ManualEditSettings } from "../settings/settings";
import { everyStage, syntheticPhoto } from "../testing/previewFixture";
import { createPreviewRenderer, stripRows, workerCount, type StripWorker } from "./previewRenderer";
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

  postMessage(message: StripRequest, transfer: Transferable[]): void {
    const request = structuredClone(message, { transfer });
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

  it("starts up to four workers, at least one", () => {
    expect([undefined, 0, 1, 2, 3, 4, 16].map(workerCount)).toEqual([1, 1, 1, 2, 3, 4, 4]);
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
