// Opens the selection screen and watches its first tile.
const entry = await waitFor("the selection entry", () =>
  Array.from(document.querySelectorAll(".nav-item")).find((item) => item.textContent.includes("Selecao IA")));
entry.click();
const tile = await waitFor("the selection grid", () => document.querySelector(".selection-grid .selection-tile"));
watchFirstTile(tile);
return JSON.stringify(tileParts(tile));
