// The start of the page scripts that drive the real page: helpers, logging in
// with password as a user would, opening the pre-edit step, real clicks, and
// the photo drawn as the preview draws it. The page's look test walks the other
// screens with the same helpers.
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitFor(what, probe, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await pause(5);
  }
}
// A value typed into a field the page controls: the page hears the input event.
function type(input, text) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}
const buttonNamed = (text) =>
  Array.from(document.querySelectorAll("button")).find((button) => button.textContent.trim() === text && !button.disabled);
// The sidebar's entry of a step, once it is enabled.
const navEntry = (label) =>
  waitFor(label, () =>
    Array.from(document.querySelectorAll(".nav-item")).find((item) => item.textContent.startsWith(label) && !item.disabled),
  );

// The card opens in login mode with the only account's e-mail filled in.
async function logIn() {
  const submit = await waitFor("the login card", () => {
    const button = document.querySelector(".auth-submit");
    return button && !button.disabled && button.textContent === "Entrar" ? button : null;
  });
  type(document.querySelector('.auth-form input[type="password"]'), password);
  await pause(0);
  submit.click();
}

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
