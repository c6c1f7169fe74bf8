navigate("Pre-edicao");
await atFrame("the preview", () => document.querySelector(".manual-preview-canvas.ready, .manual-preview-image:not(.manual-preview-stack)"), 180000);
return "{}";
