import { describe, expect, it } from "vitest";
import { shootDateText, shootDateValue, typedShootDate } from "./shootDateText";

describe("typedShootDate", () => {
  it.each([
    ["", ""],
    ["1", "1"],
    ["17", "17"],
    ["171", "17/1"],
    ["1712", "17/12"],
    ["17122026", "17/12/2026"],
    ["171220261", "17/12/2026"],
    // What the field shows, typed on: the slash it wrote is read again.
    ["17/1", "17/1"],
    ["17/12/", "17/12/"],
    ["17/12/2", "17/12/2"],
    // A digit deleted from a shown date leaves a slash that ends the part.
    ["17/", "17/"],
    ["1/5/2026", "01/05/2026"],
    ["1-5-2026", "01/05/2026"],
    ["1.5.2026", "01/05/2026"],
    ["17//12", "17/12"],
    ["/", ""],
    ["ab17c12x2026", "17/12/2026"],
    ["17/12/2026/", "17/12/2026"],
  ])("writes %j as %j", (typed, shown) => {
    expect(typedShootDate(typed)).toBe(shown);
  });
});

describe("shootDateValue", () => {
  it.each([
    ["17/12/2026", "2026-12-17"],
    ["01/01/0001", "0001-01-01"],
    ["29/02/2024", "2024-02-29"],
    ["31/12/9999", "9999-12-31"],
  ])("sends %j as %j", (shown, value) => {
    expect(shootDateValue(shown)).toBe(value);
  });

  it.each([
    "",
    "17",
    "17/12",
    "17/12/202",
    "29/02/2026",
    "31/04/2026",
    "00/01/2026",
    "01/00/2026",
    "01/13/2026",
    "01/01/0000",
    "1/1/2026",
  ])("sends %j as no date", (shown) => {
    expect(shootDateValue(shown)).toBe("");
  });
});

describe("shootDateText", () => {
  it("shows a sent date as it was typed, and anything else as an empty field", () => {
    expect(shootDateText("2026-12-17")).toBe("17/12/2026");
    expect(shootDateText(shootDateValue("05/07/2026"))).toBe("05/07/2026");
    expect(shootDateText("")).toBe("");
    expect(shootDateText("amanha")).toBe("");
  });
});
