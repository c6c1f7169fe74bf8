import { describe, expect, it } from "vitest";
import {
  accountInitials,
  editModeLabel,
  errorText,
  formatCount,
  formatFileSize,
  formatHistoryDate,
  formatShootDate,
  normalizeRating,
  selectionStatusLabel,
} from "./format";

describe("formatShootDate", () => {
  it("writes the day of the text whatever the time zone", () => {
    // The test run sits west of UTC, where a day read as UTC midnight would shift back.
    expect(new Date(2026, 0, 1).getTimezoneOffset()).toBe(180);
    expect(formatShootDate("2026-01-01")).toBe("1 de jan. de 2026");
    expect(formatShootDate("2026-12-31")).toBe("31 de dez. de 2026");
  });

  it("writes the leap day of a leap year", () => {
    expect(formatShootDate("2024-02-29")).toBe("29 de fev. de 2024");
  });

  it.each(["", "amanha", "2026-13-40", "2026-02-29", "2026-02-30", "2026-04-31"])("reads %j as no date", (text) => {
    expect(formatShootDate(text)).toBe("Sem data");
  });
});

describe("formatFileSize", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1024 * 1024 - 1, "1024.0 KB"],
    [1024 * 1024, "1.0 MB"],
    [5.25 * 1024 * 1024, "5.3 MB"],
    [1024 ** 3, "1.0 GB"],
    [3 * 1024 ** 4, "3072.0 GB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});

describe("formatCount", () => {
  it("groups digits with points", () => {
    expect(formatCount(0)).toBe("0");
    expect(formatCount(1234567)).toBe("1.234.567");
  });
});

describe("labels", () => {
  it("names selection statuses, waiting for anything unknown", () => {
    expect(["selected", "rejected", "unreviewed", ""].map(selectionStatusLabel)).toEqual([
      "Selecionada",
      "Rejeitada",
      "Aguardando IA",
      "Aguardando IA",
    ]);
  });

  it("names edit modes, manual for anything unknown", () => {
    expect(["assisted", "automatic", "manual", "outro"].map(editModeLabel)).toEqual([
      "IA assistida",
      "IA automatica",
      "Manual",
      "Manual",
    ]);
  });
});

describe("formatHistoryDate", () => {
  it("writes epoch milliseconds as a short local date and time", () => {
    const millis = new Date(2026, 4, 7, 9, 5).getTime();
    expect(formatHistoryDate(String(millis))).toBe("07/05/2026, 09:05");
  });

  it.each(["", "0", "-5", "ontem", "2026-05-07", "99999999999999999999"])("reads %j as no date", (text) => {
    expect(formatHistoryDate(text)).toBe("Sem data");
  });
});

describe("normalizeRating", () => {
  it.each([
    [0, 0],
    [1, 20],
    [3, 60],
    [5, 100],
    [6, 6],
    [250, 100],
    [-4, 0],
    [0.5, 20],
    [5.5, 6],
    [0.4, 0],
    [Number.NaN, 0],
  ])("%d becomes %d", (value, level) => {
    expect(normalizeRating(value)).toBe(level);
  });
});

describe("accountInitials", () => {
  it.each([
    ["ana paula souza", "AP"],
    ["  Bruno  ", "B"],
    ["élio ramos", "ÉR"],
    ["", "LU"],
    ["   ", "LU"],
  ])("%j gives %j", (name, initials) => {
    expect(accountInitials(name)).toBe(initials);
  });
});

describe("errorText", () => {
  it("shows the native text or an error's message as it came", () => {
    expect(errorText("Selecao cancelada.", "x")).toBe("Selecao cancelada.");
    expect(errorText(new Error("Ponte nativa indisponivel."), "x")).toBe("Ponte nativa indisponivel.");
  });

  it("falls back for values without a text", () => {
    for (const error of [undefined, null, 42, { code: 1 }, "", new Error("")]) {
      expect(errorText(error, "Nao consegui acessar a conta.")).toBe("Nao consegui acessar a conta.");
    }
  });
});
