const start = performance.now();
navigate("Projetos");
const shown = await atFrame("the first thumbnail", thumbnailShown);
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
return JSON.stringify({ firstThumbnailMs: shown - start });
