// The time the browser spends in the game's animation-frame callback (its simulation and GL
// calls); the rest of a frame is the browser's own (WebGL's execution, compositing). Shared by
// the browser test and the frame-rate comparison.

/** Wraps the page's requestAnimationFrame before its scripts run, to time each callback. */
export function timeFrameCode(page) {
  return page.addInitScript(() => {
    const request = window.requestAnimationFrame.bind(window);
    window.rollpaintFrameCode = { ms: 0, calls: 0 };
    window.requestAnimationFrame = (callback) => request((t) => {
      const start = performance.now();
      try {
        callback(t);
      } finally {
        window.rollpaintFrameCode.ms += performance.now() - start;
        ++window.rollpaintFrameCode.calls;
      }
    });
  });
}

/** The callbacks' time and count so far. */
export function frameCode(page) {
  return page.evaluate(() => ({ ...window.rollpaintFrameCode }));
}
