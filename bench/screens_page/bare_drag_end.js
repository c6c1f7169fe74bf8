document.getElementById("bare-canvas-page").remove();
await atFrame("the pre-edit screen again", () => true);
return "{}";
