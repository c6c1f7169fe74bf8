navigate("Selecao IA");
await atFrame("the selection grid", () => document.querySelector(".selection-grid .selection-tile") && libraryIdle());
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
for (let i = 0; i < 5; i += 1) {
  document.querySelector(".selection-grid .selection-tile.unreviewed button[aria-label=\"Selecionar foto\"]").click();
  await atFrame("the query to end", libraryIdle);
  await pause(300);
}
return "{}";
