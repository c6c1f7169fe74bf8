// The look agent's panel scrolled, when it is taller than the window: by
// AGENT_SCROLL pixels, or to its end when that is null.
const panel = document.querySelector(".ai-agent-panel");
const scroller = [panel, ...panel.querySelectorAll("*")].find(
  (element) => getComputedStyle(element).overflowY === "auto" && element.scrollHeight > element.clientHeight);
if (!scroller) throw new Error("the agent panel does not scroll in this window");
scroller.scrollTop = AGENT_SCROLL ?? scroller.scrollHeight;
await atFrame("the scrolled panel", () => true);
return JSON.stringify({ agentScrollTop: scroller.scrollTop });
