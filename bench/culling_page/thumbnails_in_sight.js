// Every thumbnail in sight has loaded or failed, and the query is over.
await until("the thumbnails in sight", () => Array.from(document.querySelectorAll(".photo-grid img")).every((image) => {
  const r = image.getBoundingClientRect();
  return image.complete || r.bottom < 0 || r.top > innerHeight;
}));
await until("the query's end", () => !document.querySelector(".photo-browser .status-pill")?.textContent.includes("Carregando"));
return "{}";
