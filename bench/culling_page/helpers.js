// What every script starts with, after LEVEL, PRESS_LEVEL, WAIT_MS and tests/support/page_helpers.js.
// A tile's parts in the view's device pixels.
const box = (element) => {
  const r = element.getBoundingClientRect(), k = devicePixelRatio;
  return { x: Math.round(r.left * k), y: Math.round(r.top * k), width: Math.round(r.width * k), height: Math.round(r.height * k) };
};
const tileParts = (tile) => {
  const range = tile.querySelector('input[type="range"]');
  const track = range.getBoundingClientRect();
  // The thumb is 14 px wide: the x of a level's thumb centre.
  const levelX = (level) => Math.round((track.left + 7 + (track.width - 14) * level / 100) * devicePixelRatio);
  return {
    tile: box(tile), badge: box(tile.querySelector(".status-badge")), level: box(tile.querySelector(".level-control")),
    select: box(tile.querySelector('button[title="Selecionar"]')), reject: box(tile.querySelector('button[title="Rejeitar"]')),
    range: box(range), pressX: levelX(PRESS_LEVEL), levelX: levelX(LEVEL),
  };
};
// When the page heard each press and when the first tile's badge text changed (epoch ms).
const watchFirstTile = (tile) => {
  const log = (window.__culling = { downs: [], ups: [], badges: [], frames: [], frameWorkDone: [], levels: [], thumbnails: [] });
  const stamp = () => performance.timeOrigin + performance.now();
  document.addEventListener("pointerdown", () => log.downs.push(stamp()), true);
  document.addEventListener("pointerup", () => log.ups.push(stamp()), true);
  document.addEventListener("load", (event) => { if (event.target.tagName === "IMG") log.thumbnails.push(stamp()); }, true);
  new MutationObserver(() => {
    const badge = tile.querySelector(".status-badge")?.textContent;
    const level = tile.querySelector("output")?.textContent;
    if (badge !== log.lastBadge) {
      log.badges.push(stamp());
      requestAnimationFrame(() => {
        log.frames.push(stamp());
        // A message sent from the frame's callback runs once the page's thread is
        // done with that frame's rendering work (style, layout, paint, the layers).
        const channel = new MessageChannel();
        channel.port1.onmessage = () => log.frameWorkDone.push(stamp());
        channel.port2.postMessage(0);
      });
    }
    if (level !== log.lastLevel) log.levels.push(stamp());
    [log.lastBadge, log.lastLevel] = [badge, level];
  }).observe(tile, { subtree: true, childList: true, characterData: true, attributes: true });
  log.lastBadge = tile.querySelector(".status-badge").textContent;
  log.lastLevel = tile.querySelector("output").textContent;
};
