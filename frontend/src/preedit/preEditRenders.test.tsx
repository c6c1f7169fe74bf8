// @vitest-environment jsdom
import { act, useSyncExternalStore } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { shellValues } from "../app/derived";
import { PreEditRoute } from "../app/routes/PreEditRoute";
import { createShellStore, type ShellStore } from "../app/shellStore";
import { photo, project } from "../testing/records";
import type { PhotoLibrary } from "../types";

// Every slider draws one switch, so the switches drawn tell which sliders were drawn.
const drawnSwitches: string[] = [];
vi.mock("./ControlToggle", () => ({
  ControlToggle: ({ label }: { label: string }) => {
    drawnSwitches.push(label);
    return <button type="button" aria-label={label} />;
  },
}));
const previewSettings: unknown[] = [];
vi.mock("../preview/PreviewCanvas", () => ({
  PreviewCanvas: ({ settings }: { settings: unknown }) => {
    previewSettings.push(settings);
    return <canvas />;
  },
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Harness({ store }: { store: ShellStore }) {
  const state = useSyncExternalStore(store.subscribe, store.get);
  return <PreEditRoute store={store} state={state} values={shellValues(state.workspace)} />;
}

function openPreEdit() {
  const store = createShellStore();
  const photos = [photo("a.jpg", { selectionStatus: "selected" })];
  const library = { photos, total: 1, previewableTotal: 1, selectedTotal: 1 } as PhotoLibrary;
  store.patch("workspace", { view: "preedit", projects: [project("p1")], activeProjectId: "p1", library });
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  act(() => root.render(<Harness store={store} />));
  return { store, host, root };
}

function move(host: HTMLElement, label: string, value: number) {
  const input = host.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`)!;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, String(value));
  act(() => input.dispatchEvent(new Event("input", { bubbles: true })));
}

describe("pre-edit screen as a slider moves", () => {
  let unmount = () => {};
  afterEach(() => unmount());

  it("draws again only the moved slider and the preview", () => {
    const { store, host, root } = openPreEdit();
    unmount = () => act(() => root.unmount());
    expect(drawnSwitches.length).toBeGreaterThan(10);
    drawnSwitches.length = 0;
    previewSettings.length = 0;

    move(host, "Exposicao", 12);
    expect(store.get().workspace.settings.exposure).toBe(12);
    expect(drawnSwitches).toEqual(["Desativar Exposicao"]);
    expect(previewSettings).toEqual([store.get().workspace.settings]);
  });

  it("draws a slider whose value a linked move changed, and no other", () => {
    const { host, root } = openPreEdit();
    unmount = () => act(() => root.unmount());
    act(() => host.querySelector<HTMLButtonElement>('[role="tab"]:nth-child(3)')!.click());
    drawnSwitches.length = 0;

    // A grading hue moved while its saturation is 0 raises that saturation too.
    move(host, "Sombras - Matiz", 200);
    expect(drawnSwitches.sort()).toEqual(["Desativar Sombras - Matiz", "Desativar Sombras - Saturacao"]);
  });

  it("draws again only the moved HSL slider", () => {
    const { host, root } = openPreEdit();
    unmount = () => act(() => root.unmount());
    act(() => host.querySelector<HTMLButtonElement>('[role="tab"]:nth-child(2)')!.click());
    drawnSwitches.length = 0;

    move(host, "Saturacao", 30);
    // The band's master switch belongs to the panel, which follows the band's values.
    expect(drawnSwitches).toEqual(["Desativar HSL Vermelho", "Desativar Saturacao"]);
  });
});
