// @vitest-environment jsdom
import { act, useSyncExternalStore } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { shellValues } from "../app/derived";
import { SelectionRoute } from "../app/routes/SelectionRoute";
import { createShellStore, type ShellStore } from "../app/shellStore";
import { photo, project } from "../testing/records";
import { installScriptedBridge, settle, type ScriptedBridge } from "../testing/scriptedBridge";
import type { Photo, PhotoLibrary } from "../types";
import { frameShown } from "../ui/frameShown";

// Every tile draws one thumbnail, so the thumbnails drawn tell which tiles were drawn.
const drawnTiles: string[] = [];
vi.mock("../ui/PhotoThumbnail", () => ({
  PhotoThumbnail: ({ photo }: { photo: Photo }) => {
    drawnTiles.push(photo.name);
    return <img alt={photo.name} />;
  },
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Harness({ store }: { store: ShellStore }) {
  const state = useSyncExternalStore(store.subscribe, store.get);
  return <SelectionRoute store={store} state={state} values={shellValues(state.workspace)} />;
}

const NAMES = Array.from({ length: 240 }, (_, i) => `foto_${String(i).padStart(3, "0")}.jpg`);

function library(photos: Photo[], change: Partial<PhotoLibrary> = {}): PhotoLibrary {
  const count = (status: string) => photos.filter((item) => item.selectionStatus === status).length;
  return {
    folderPath: "/fotos",
    total: photos.length,
    filteredTotal: photos.length,
    skipped: 0,
    previewableTotal: photos.length,
    rawTotal: 0,
    unreviewedTotal: count("unreviewed"),
    selectedTotal: count("selected"),
    rejectedTotal: count("rejected"),
    extensionCounts: [{ extension: "jpg", count: photos.length }],
    photos,
    ...change,
  };
}

let bridge: ScriptedBridge;
let store: ShellStore;
let host: HTMLElement;
let unmount = () => {};

beforeEach(() => {
  bridge = installScriptedBridge();
  store = createShellStore();
  store.patch("workspace", {
    view: "selection",
    projects: [project("p1", { photoCount: NAMES.length })],
    activeProjectId: "p1",
    library: library(NAMES.map((name) => photo(name))),
  });
  host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  act(() => root.render(<Harness store={store} />));
  unmount = () => act(() => root.unmount());
  drawnTiles.length = 0;
});
afterEach(() => unmount());

const tile = (name: string) =>
  Array.from(host.querySelectorAll(".selection-tile")).find(
    (item) => item.querySelector("strong")?.textContent === name,
  )!;

async function answer(command: string, value: unknown, fails = false) {
  const call = bridge.calls.find((item) => item.command === command)!;
  bridge.calls.splice(bridge.calls.indexOf(call), 1);
  await act(async () => {
    if (fails) call.reject(value);
    else call.resolve(value);
    // An update's answer is taken up once the click's frame is drawn.
    await frameShown();
    await settle();
  });
  return call;
}

describe("selection grid as a photo is culled", () => {
  it("draws every loaded photo", () => {
    expect(host.querySelectorAll(".selection-tile")).toHaveLength(240);
    expect(host.textContent).not.toContain("Mostrando");
  });

  it("shows the new state on its tile at the click, and draws no other tile", async () => {
    act(() => tile("foto_007.jpg").querySelector<HTMLButtonElement>('[aria-label="Selecionar foto"]')!.click());
    expect(drawnTiles).toEqual(["foto_007.jpg"]);
    expect(tile("foto_007.jpg").querySelector(".status-badge")!.textContent).toBe("Selecionada");
    // The stored photo, alike, draws nothing again.
    const update = await answer("update_photo_selection", photo("foto_007.jpg", { selectionStatus: "selected" }));
    expect(update.args).toEqual({
      payload: { projectId: "p1", path: "/fotos/foto_007.jpg", selectionStatus: "selected", rating: 0 },
    });
    expect(drawnTiles).toEqual(["foto_007.jpg"]);
    expect(tile("foto_007.jpg").querySelector(".status-badge")!.textContent).toBe("Selecionada");
    expect(bridge.calls.map((call) => call.command)).toEqual(["query_project_photos"]);

    // The query's answer brings fresh records: only a photo that changed since is drawn again.
    drawnTiles.length = 0;
    const photos = NAMES.map((name) =>
      photo(name, { selectionStatus: name === "foto_007.jpg" ? "selected" : "unreviewed" }),
    );
    photos[9] = photo("foto_009.jpg", { rating: 40 });
    await answer("query_project_photos", library(photos));
    expect(drawnTiles).toEqual(["foto_009.jpg"]);
    expect(store.get().workspace.library?.selectedTotal).toBe(1);
  });

  it("puts the photo back as it was and shows the text when the update fails", async () => {
    const before = store.get().workspace.library;
    act(() => tile("foto_001.jpg").querySelector<HTMLButtonElement>('[aria-label="Rejeitar foto"]')!.click());
    expect(tile("foto_001.jpg").querySelector(".status-badge")!.textContent).toBe("Rejeitada");
    await answer("update_photo_selection", "Foto nao encontrada.", true);
    expect(store.get().workspace.library).toEqual(before);
    expect(store.get().workspace.library?.photos[1]).toBe(before?.photos[1]);
    expect(store.get().workspace.errorMessage).toBe("Foto nao encontrada.");
    expect(tile("foto_001.jpg").querySelector(".status-badge")!.textContent).toBe("Aguardando IA");
    expect(bridge.calls).toEqual([]);
    expect(drawnTiles).toEqual(["foto_001.jpg", "foto_001.jpg"]);
  });

  it("keeps a later click's state when an earlier click's answer comes after it", async () => {
    const buttons = (name: string, label: string) =>
      tile(name).querySelector<HTMLButtonElement>(`[aria-label="${label}"]`)!;
    act(() => buttons("foto_003.jpg", "Selecionar foto").click());
    act(() => buttons("foto_003.jpg", "Rejeitar foto").click());
    await answer("update_photo_selection", photo("foto_003.jpg", { selectionStatus: "selected" }));
    expect(tile("foto_003.jpg").querySelector(".status-badge")!.textContent).toBe("Rejeitada");
    await answer("update_photo_selection", "Disco indisponivel.", true);
    // The failed second click puts back what the tile showed before it: the first click's state, stored.
    expect(tile("foto_003.jpg").querySelector(".status-badge")!.textContent).toBe("Selecionada");
    expect(store.get().workspace.errorMessage).toBe("Disco indisponivel.");
  });

  it("commits a released level on its own tile alone", async () => {
    const slider = tile("foto_002.jpg").querySelector<HTMLInputElement>('input[type="range"]')!;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(slider, "3");
    act(() => slider.dispatchEvent(new Event("input", { bubbles: true })));
    act(() => slider.dispatchEvent(new Event("pointerup", { bubbles: true })));
    expect(tile("foto_002.jpg").querySelector("output")!.textContent).toBe("60%");
    expect(new Set(drawnTiles)).toEqual(new Set(["foto_002.jpg"]));
    drawnTiles.length = 0;
    // The tile took the new level at the release: the stored photo, alike, draws nothing again.
    await answer("update_photo_selection", photo("foto_002.jpg", { rating: 60 }));
    expect(drawnTiles).toEqual([]);
    expect(tile("foto_002.jpg").querySelector("output")!.textContent).toBe("60%");
  });
});

describe("selection grid with more matching photos than loaded", () => {
  it("says how many of them it shows", () => {
    act(() =>
      store.patch("workspace", {
        library: library(
          NAMES.map((name) => photo(name)),
          { filteredTotal: 300, total: 300 },
        ),
      }),
    );
    expect(host.querySelectorAll(".selection-tile")).toHaveLength(240);
    expect(host.textContent).toContain("Mostrando 240 de 300 arquivo(s).");
  });
});
