// Resolves once the page's latest change has reached the screen: a page starts
// its next frame only after the one before was drawn, so the second animation
// frame from now comes after the frame that holds the change. A page out of
// sight draws no frames, so the wait also ends after limitMs.
export function frameShown(limitMs = 100): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, limitMs);
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        clearTimeout(timer);
        resolve();
      }),
    );
  });
}
