// What the page scripts of the window tests and the window benchmarks start
// with: each script is the body of an async function run in the real page,
// with password among its parameters where it logs in.
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// How long a wait may last: a minute, or WAIT_MS where a script sets it (the
// benchmarks, for a loaded machine).
const waitLimit = () => (typeof WAIT_MS === "number" ? WAIT_MS : 60000);
// Polls probe until it gives a value, and answers that value. It is called
// again and again on timers, not on animation frames, which stop while the
// window is hidden or busy.
async function waitFor(what, probe, ms = waitLimit()) {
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

// The login card, settled: it opens in login mode with the only account's
// e-mail filled in. Answers its submit button.
const loginCard = () =>
  waitFor("the login card", () => {
    const button = document.querySelector(".auth-submit");
    return button && !button.disabled && button.textContent === "Entrar" ? button : null;
  });
// Logs in as a user would, with the script's password.
async function logIn() {
  const submit = await loginCard();
  type(document.querySelector('.auth-form input[type="password"]'), password);
  await pause(0);
  submit.click();
}
const dashboardShown = () =>
  document.querySelector(".dashboard-page") && !document.body.textContent.includes("Carregando banco local");
// Every thumbnail in sight has loaded or failed.
const thumbnailsInSightDone = () =>
  Array.from(document.querySelectorAll(".photo-grid img")).every((image) => {
    const box = image.getBoundingClientRect();
    return image.complete || box.bottom < 0 || box.top > innerHeight;
  });
