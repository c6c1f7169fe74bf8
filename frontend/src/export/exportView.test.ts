import { describe, expect, it } from "vitest";
import { photo } from "../testing/records";
import type { ExportProgress } from "../types";
import { exportView, historyRowLabel, type ExportViewInput } from "./exportView";

const photos = [
  photo("a.jpg", { selectionStatus: "selected" }),
  photo("b.cr2", { previewable: false, selectionStatus: "selected" }),
  photo("c.jpg"),
  photo("d.jpg", { selectionStatus: "selected" }),
  photo("e.jpg", { selectionStatus: "selected" }),
];

function input(change: Partial<ExportViewInput>): ExportViewInput {
  return {
    exportProgress: null,
    exportResult: null,
    exportScope: "selected",
    isExporting: false,
    photos,
    previewableCount: 4,
    selectedCount: 4,
    ...change,
  };
}

function progress(status: ExportProgress["status"], processedTotal: number, sourceTotal = 3): ExportProgress {
  return {
    projectId: "p",
    outputFolder: "/saida",
    sourceTotal,
    processedTotal,
    exportedTotal: processedTotal,
    skippedTotal: 0,
    status,
  };
}

describe("exportView before an export", () => {
  it("queues the previewable selected photos while some are selected", () => {
    const view = exportView(input({}));
    expect(view.scopeShown).toBe("selected");
    expect(view.queue.map((item) => item.name)).toEqual(["a.jpg", "d.jpg", "e.jpg"]);
    expect(view).toMatchObject({ queueTotal: 4, more: 1, currentPosition: 0, stageLabel: "Pronta" });
    expect(view.processTitle).toBe("Aguardando exportacao");
    expect(view.progressLine).toBe("4 foto(s) na fila");
  });

  it("falls back to every previewable photo with nothing selected", () => {
    const view = exportView(input({ selectedCount: 0 }));
    expect(view.scopeShown).toBe("all");
    expect(view.queue.map((item) => item.name)).toEqual(["a.jpg", "c.jpg", "d.jpg", "e.jpg"]);
  });

  it("caps the queue at 80 and counts the rest", () => {
    const many = Array.from({ length: 100 }, (_, i) => photo(`f${i}.jpg`));
    const view = exportView(input({ photos: many, selectedCount: 0, previewableCount: 100 }));
    expect(view.queue).toHaveLength(80);
    expect(view.more).toBe(20);
  });

  it("says when nothing can be exported", () => {
    const view = exportView(input({ photos: [], selectedCount: 0, previewableCount: 0 }));
    expect(view.currentPosition).toBeNull();
    expect(view.progressLine).toBe("Nenhuma foto pronta para exportar");
  });
});

describe("exportView during and after an export", () => {
  it("keeps the scope of the running export", () => {
    expect(
      exportView(input({ isExporting: true, exportScope: "all", exportProgress: progress("preparing", 0) })).scopeShown,
    ).toBe("all");
  });

  it("follows the photo being processed", () => {
    const preparing = exportView(input({ isExporting: true, exportProgress: progress("preparing", 0) }));
    expect(preparing).toMatchObject({ currentPosition: 0, stageLabel: "Preparando", processTitle: "Preparando" });
    expect(preparing.progressLine).toBe("0% - 0 exportadas, 0 puladas");

    const second = exportView(input({ isExporting: true, exportProgress: progress("exporting", 1) }));
    expect(second).toMatchObject({ currentPosition: 1, stageLabel: "Editando", processTitle: "Aplicando edicao" });
    expect(second.progressLine).toBe("33% - 1 exportadas, 0 puladas");

    const beyond = exportView(input({ isExporting: true, exportProgress: progress("exporting", 9, 9) }));
    expect(beyond.currentPosition).toBe(2);
  });

  it("shows the last processed photo once done", () => {
    const result = { outputFolder: "/saida", sourceTotal: 3, exportedTotal: 3, skippedTotal: 0 };
    const view = exportView(input({ exportResult: result, exportProgress: progress("done", 3) }));
    expect(view).toMatchObject({
      currentPosition: 2,
      stageLabel: "Concluida",
      processTitle: "Concluido",
      percentage: 100,
    });
    const empty = exportView(
      input({ exportResult: { ...result, sourceTotal: 0 }, exportProgress: progress("done", 0, 0) }),
    );
    expect(empty).toMatchObject({ currentPosition: 0, percentage: 0 });
  });

  it("keeps the percentage within 0..100", () => {
    expect(exportView(input({ isExporting: true, exportProgress: progress("exporting", 5, 4) })).percentage).toBe(100);
  });
});

describe("historyRowLabel", () => {
  it.each([
    ["selected", "update", "Selecionadas - atualizadas"],
    ["all", "new", "Todas - nova pasta"],
    ["", "outro", "Todas - nova pasta"],
  ])("scope %j and mode %j read %j", (exportScope, outputMode, label) => {
    const entry = {
      id: "h",
      projectId: "p",
      outputFolder: "/x",
      sourceTotal: 1,
      exportedTotal: 1,
      skippedTotal: 0,
      exportScope,
      outputMode,
      createdAt: "1",
    };
    expect(historyRowLabel(entry)).toBe(label);
  });
});
