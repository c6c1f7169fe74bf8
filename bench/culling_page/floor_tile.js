// The first tile of the floor's page, once shown.
const tile = await waitFor("the floor's tiles", () => document.querySelector(".tile"));
await new Promise(requestAnimationFrame);
return JSON.stringify(tileParts(tile));
