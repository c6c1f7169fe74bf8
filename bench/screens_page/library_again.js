navigate("Projetos");
await atFrame("the library grid", () => document.querySelector(".photo-grid img") && libraryIdle());
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
return "{}";
