// Opens the selection screen and watches its first tile.
(await navEntry("Selecao IA")).click();
const tile = await waitFor("the selection grid", () => document.querySelector(".selection-grid .selection-tile"));
watchFirstTile(tile);
return JSON.stringify(tileParts(tile));
