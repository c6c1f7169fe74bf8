// Every thumbnail in sight has loaded or failed, and the query is over.
await waitFor("the thumbnails in sight", thumbnailsInSightDone);
await waitFor("the query's end", () => !document.querySelector(".photo-browser .status-pill")?.textContent.includes("Carregando"));
return "{}";
