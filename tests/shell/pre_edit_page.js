// The start of the window tests' page scripts that drive the real page, after
// tests/support/page_helpers.js: opening the pre-edit step, real clicks, and
// the photo drawn as the preview draws it.
async function openPreEdit() {
  await logIn();
  (await waitFor("the pre-edit step", () => buttonNamed("Pre-edicao"))).click();
}

// A real click in the middle of element, then keys typed, by the test's user
// at the window (tests/shell/page_user.h).
function userClicks(element, typed = "") {
  const box = element.getBoundingClientRect();
  (window.__userSteps ??= []).push({ x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2), type: typed });
}

// The pixels of the photo at photoPath, in the scaled form that the preview
// loads, drawn at width x height in this web view as the preview draws its copy.
async function drawnPhoto(width, height) {
  const source = document.querySelector(".manual-original-layer")?.src ?? "";
  const file = new URL(window.__LUIA_BRIDGE__.convertFileSrc(photoPath, "asset"), location.href).href;
  if (!source.startsWith(file + "?thumbnail="))
    throw new Error("the preview does not show the scaled form of " + photoPath + ": " + source);
  const image = new Image();
  image.crossOrigin = "anonymous";
  image.src = source;
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "medium";
  context.drawImage(image, 0, 0, width, height);
  return { natural: [image.naturalWidth, image.naturalHeight], pixels: context.getImageData(0, 0, width, height).data };
}
