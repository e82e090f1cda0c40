// The browser test of the web build: serves the site folder on localhost and drives headless
// Chromium at a phone's viewport with touch. Checks that the page loads and frames advance at
// the canvas size the page asks for (also after turning the phone), that a touch drag reaches
// the engine's input where the finger is and starts the page's sound, that a hidden page pauses
// the game and suspends its sound, that a page
// without WebGL2 says so, that the loading line counts the download, that no console error
// appears, and that the canvas shows a picture; that the 3D frame renders at the page's render
// scale; that the big files arrive gzipped; and that the page, once visited, starts with the
// browser offline and picks up a new build on the next load. Prints the time to the first frame,
// the frame rate (with the time a frame spends in the game's code) and the bytes the first load
// transferred. Then plays the page with touch drags, saves a replay through the debug menu and
// replays the download with the native build: both end on the same state hash.
//
//   node browser_test.mjs SITE_DIR --native ROLLPAINT [--screenshot OUT.png] [--keep-replay OUT.rply]
// (--keep-replay keeps the saved replay: how tests/data/replays/browser-drags-level1.rply is made)
// Chromium is found on PATH (chromium, chromium-browser, google-chrome) or in $CHROMIUM.
import { execFileSync, spawnSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { frameCode, timeFrameCode } from "./frame_code.mjs";
import { serve } from "./serve.mjs";

// playwright-core lives in the setup's cache; NODE_PATH points there.
const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const CssWidth = 390, CssHeight = 844, PixelRatio = 2; // 780 x 1688 device pixels

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // next
    }
  }
  throw new Error("no Chromium on PATH (install it, or set CHROMIUM to its path)");
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

/** Resolves once the page's game has run a frame; throws with what the page says if it fails. */
async function gameStarts(page, errors) {
  try {
    await page.waitForFunction(
      () => document.getElementById("status").className === "error" ||
        (typeof Module === "object" && Module.calledRun &&
          JSON.parse(Module.UTF8ToString(Module._rollpaint_status())).frames > 0),
      null,
      { polling: 10, timeout: 60000 },
    );
    if (await page.evaluate(() => document.getElementById("status").className === "error"))
      throw new Error("the page shows an error");
  } catch (e) {
    throw new Error(`no frame: the page says "${await page.textContent("#status")}"; ` +
      `console errors: ${errors.join(" | ") || "none"} (${e.message})`);
  }
}

async function status(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._rollpaint_status())));
}

/** Resolves once the game has run `count` more frames than now. */
async function frames(page, count) {
  const start = (await status(page)).frames;
  await page.waitForFunction(
    ([s, n]) => JSON.parse(Module.UTF8ToString(Module._rollpaint_status())).frames >= s + n,
    [start, count],
    { polling: 20, timeout: 30000 },
  );
}

/** Share of pixels of the most common colour, and how many colours, of a PNG (in the page). */
async function pictureStats(page, png) {
  return page.evaluate(async (dataUrl) => {
    const img = new Image();
    img.src = dataUrl;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { width: c.width, height: c.height, colours: counts.size, topShare: top / (px.length / 4) };
  }, "data:image/png;base64," + png.toString("base64"));
}

// ---- A replay saved in the browser plays natively to the same game ----

/** The hidden tap sequence that opens the debug menu: the scene's HiddenCommand password. */
function debugMenuPassword() {
  const scene = JSON.parse(readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../content/Scene.json"), "utf8"));
  const find = (o) => {
    if (!o || typeof o !== "object") return null;
    if (o.type === "HiddenCommand" && typeof o.password === "string") return o.password;
    for (const v of Object.values(o)) {
      const found = find(v);
      if (found) return found;
    }
    return null;
  };
  const password = find(scene);
  if (!password) throw new Error("content/Scene.json has no HiddenCommand password");
  return password;
}

/** Where a piece of the game's UI shows: {x, y, width, height} in pixels from the bottom left, or null. */
async function uiRect(page, name) {
  return page.evaluate((n) => {
    const at = Module._rollpaint_probe_name();
    const bytes = new TextEncoder().encode(n);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    return JSON.parse(Module.UTF8ToString(Module._rollpaint_ui_rect(at)));
  }, name);
}

/**
 * Plays the page as a player: drags that steer the ball, the debug menu opened by its hidden
 * taps, "Save replay" pressed. The download's name and size are the ones the page logs; the
 * native build replays it (the browser's real frame times in it) and ends on the frames and the
 * state hash the page logged at the save. Prints the replay's size.
 */
async function savedReplayPlaysNatively(browser, url, native, keepAt) {
  const context = await browser.newContext({
    viewport: { width: CssWidth, height: CssHeight }, deviceScaleFactor: PixelRatio, isMobile: true, hasTouch: true,
    acceptDownloads: true,
  });
  // Paint stamps reach the ball's texture by a copy on the GPU; a read-back of texels would
  // stall a phone's GPU. Counted in the page itself: headless Chromium's software compositing
  // reads every canvas back and logs its own "GPU stall due to ReadPixels", so its console says
  // nothing of the game's calls.
  await context.addInitScript(() => {
    window.rollpaintGlCalls = { readPixels: 0, copyTexSubImage2D: 0 };
    for (const name of Object.keys(window.rollpaintGlCalls)) {
      const original = WebGL2RenderingContext.prototype[name];
      WebGL2RenderingContext.prototype[name] = function (...args) {
        ++window.rollpaintGlCalls[name];
        return original.apply(this, args);
      };
    }
  });
  const work = mkdtempSync(join(tmpdir(), "rollpaint-replay-"));
  try {
    const page = await context.newPage();
    const errors = [], logged = [];
    page.on("console", (m) => {
      logged.push(m.text());
      if (m.type() === "error") errors.push(m.text());
    });
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await gameStarts(page, errors);
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) =>
      cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    const tap = async (x, y) => {
      await touch("touchStart", x, y);
      await frames(page, 2);
      await touch("touchEnd");
      await frames(page, 2);
    };

    // Play: three drags that steer the ball left, right and on, over a few seconds.
    for (const [dx, steps] of [[-6, 30], [8, 40], [-2, 30]]) {
      await touch("touchStart", 195, 620);
      for (let i = 1; i <= steps; ++i) {
        await touch("touchMove", 195 + dx * i * 0.5, 620 - i);
        await frames(page, 1);
      }
      await touch("touchEnd");
      await frames(page, 5);
    }

    const gl = await page.evaluate(() => window.rollpaintGlCalls);
    check(gl.copyTexSubImage2D > 0 && gl.readPixels === 0,
      `the level's kills stamp paint with no read-back: ${gl.copyTexSubImage2D} copies on the GPU, ` +
        `${gl.readPixels} readPixels`);

    // The debug menu: the password's digits tapped in the screen's 3 x 3 grid (1 2 3 along the
    // bottom row), then "Save replay" tapped where it shows.
    for (const digit of debugMenuPassword()) {
      const d = Number(digit) - 1;
      await tap(((d % 3) + 0.5) * (CssWidth / 3), CssHeight - (Math.floor(d / 3) + 0.5) * (CssHeight / 3));
    }
    let button = null;
    for (let i = 0; i < 50 && !button; ++i) {
      button = await uiRect(page, "Save Replay Button");
      if (!button) await frames(page, 1);
    }
    check(button !== null, `the hidden taps open the debug menu with its Save replay button: ${JSON.stringify(button)}`);
    if (!button) return;
    const downloading = page.waitForEvent("download", { timeout: 20000 });
    const screenHeight = (await status(page)).screen[1];
    await tap((button.x + button.width / 2) / PixelRatio, (screenHeight - button.y - button.height / 2) / PixelRatio);
    const download = await downloading.catch(() => null);
    check(download !== null, "Save replay offers a download");
    if (!download) return;
    const file = join(work, download.suggestedFilename());
    await download.saveAs(file);
    const bytes = statSync(file).size;
    if (keepAt) cpSync(file, keepAt);
    let saved = null;
    for (let i = 0; i < 250 && !saved; ++i) {
      saved = logged.map((l) => /\[Replay\] saved (\S+) \((\d+) bytes\), (\d+) frames, (won \d+, lost \d+, state hash [0-9a-f]+)/.exec(l))
        .find(Boolean);
      if (!saved) await page.waitForTimeout(20);
    }
    check(saved !== null && saved[1] === download.suggestedFilename() && Number(saved[2]) === bytes &&
      /^replay-\d{8}-\d{6}-Level\d+\.rply$/.test(saved[1]),
      `the page logs the download it offers: ${saved ? saved[0] : "no [Replay] saved line"} (${download.suggestedFilename()}, ${bytes} bytes)`);
    check(errors.length === 0, `no console errors while saving${errors.length ? ": " + errors.join(" | ") : ""}`);
    if (!saved) return;

    const run = spawnSync(native, ["--replay", file, "--mute"], { encoding: "utf8", timeout: 120000 });
    const line = /\[Autoplay\] (won \d+, lost \d+, state hash [0-9a-f]+)/.exec(run.stdout || "");
    const ran = /\[Headless\] (\d+) frames/.exec(run.stderr || "");
    check(run.status === 0 && line && line[1] === saved[4] && ran && ran[1] === saved[3],
      `replayed natively, the download ends where the page was: ${ran ? ran[1] : "?"} frames, ` +
        `${line ? line[1] : "no closing line"} (the page: ${saved[3]} frames, ${saved[4]})` +
        (run.status === 0 ? "" : `; exit ${run.status}: ${(run.stderr || "").trim().split("\n").slice(-3).join(" | ")}`));
    console.log(`browser replay: ${saved[3]} frames in ${bytes} bytes`);
  } finally {
    await context.close();
    rmSync(work, { recursive: true, force: true });
  }
}

async function main() {
  const args = process.argv.slice(2);
  const site = args[0];
  const usage = "usage: node browser_test.mjs SITE_DIR --native ROLLPAINT [--screenshot OUT.png] [--keep-replay OUT.rply]";
  if (!site) throw new Error(usage);
  const shotAt = args.indexOf("--screenshot");
  const shotPath = shotAt >= 0 ? args[shotAt + 1] : null;
  const nativeAt = args.indexOf("--native");
  const native = nativeAt >= 0 ? args[nativeAt + 1] : null;
  if (!native) throw new Error(`the native build to replay with is not given\n${usage}`);
  const keepAt = args.indexOf("--keep-replay") >= 0 ? args[args.indexOf("--keep-replay") + 1] : null;

  // A copy of the site, so that the test can serve a new build at the same address.
  const served = mkdtempSync(join(tmpdir(), "rollpaint-site-"));
  cpSync(site, served, { recursive: true });
  let hits = 0, sent = 0;
  const server = await serve(served, { onRequest: () => ++hits, onSent: (_, bytes) => (sent += bytes) });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const root = process.getuid?.() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Chromium will not start its sandbox as root; everyone else keeps it.
    chromiumSandbox: !root,
    args: [
      "--enable-unsafe-swiftshader", // WebGL2 on the CPU where there is no GPU
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  try {
    const context = await browser.newContext({
      viewport: { width: CssWidth, height: CssHeight },
      deviceScaleFactor: PixelRatio,
      isMobile: true,
      hasTouch: true,
    });
    const page = await context.newPage();
    // A phone's browser starts a page's audio suspended until a touch; headless Chromium lets it
    // run at once. As on a phone, every audio context here starts suspended.
    await page.addInitScript(() => {
      const Real = window.AudioContext || window.webkitAudioContext;
      if (!Real) return;
      class HeldUntilTouched extends Real {
        constructor(...args) {
          super(...args);
          this.suspend();
        }
      }
      window.AudioContext = HeldUntilTouched;
      window.webkitAudioContext = HeldUntilTouched;
    });
    await timeFrameCode(page);
    const errors = [];
    page.on("console", (m) => {
      if (m.type() === "error") errors.push(m.text());
    });
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("response", (r) => {
      if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`);
    });
    const encodings = {};
    page.on("response", async (r) => {
      const name = /\/(rollpaint\.(?:wasm|js|data))(\?|$)/.exec(r.url());
      if (name) encodings[name[1]] = (await r.allHeaders())["content-encoding"] || "none";
    });

    // Load: the loading line first, then the first frame.
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const loadingLine = await page.textContent("#status");
    check(/Loading|Starting/.test(loadingLine || ""), `the page shows a loading line ("${loadingLine}")`);
    await gameStarts(page, errors);
    const transferred = sent;
    const firstFrameMs = await page.evaluate(() => performance.now());
    check(true, `first frame ${Math.round(firstFrameMs)} ms after navigation`);
    check(await page.isHidden("#status"), "the loading line is gone once the game runs");

    let s = await status(page);
    check(s.running && !s.paused, "the game loop runs, not paused");
    check(s.screen[0] === CssWidth * PixelRatio && s.screen[1] === CssHeight * PixelRatio,
      `the screen is the page times the pixel ratio: ${s.screen.join("x")}`);
    const canvasSize = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvasSize[0] === s.screen[0] && canvasSize[1] === s.screen[1],
      `the canvas has the screen's pixels: ${canvasSize.join("x")}`);
    check(s.render[0] === s.screen[0] / 2 && s.render[1] === s.screen[1] / 2,
      `at two pixels per CSS pixel the 3D frame renders at half of them: ${s.render.join("x")}`);
    const packed = ["rollpaint.wasm", "rollpaint.js", "rollpaint.data"].filter((f) => encodings[f] !== "gzip");
    check(packed.length === 0, `the game's files arrive gzipped: ${JSON.stringify(encodings)}`);

    // Turned sideways, the canvas follows the page.
    await page.setViewportSize({ width: CssHeight, height: CssWidth });
    await frames(page, 2);
    s = await status(page);
    check(s.screen[0] === CssHeight * PixelRatio && s.screen[1] === CssWidth * PixelRatio,
      `turned sideways, the screen follows the page: ${s.screen.join("x")}`);
    check(s.render[0] === s.screen[0] / 2 && s.render[1] === s.screen[1] / 2,
      `turned sideways, the 3D frame follows at its scale: ${s.render.join("x")}`);
    await page.setViewportSize({ width: CssWidth, height: CssHeight });
    await frames(page, 2);

    // Frame rate over three seconds of real time, and the share of a frame in the game's code.
    const f0 = (await status(page)).frames, t0 = Date.now(), c0 = await frameCode(page);
    await page.waitForTimeout(3000);
    const f1 = (await status(page)).frames, fps = ((f1 - f0) * 1000) / (Date.now() - t0), c1 = await frameCode(page);
    const frameMs = 1000 / fps, codeMs = (c1.ms - c0.ms) / Math.max(1, c1.calls - c0.calls);
    const frameSplit = `${frameMs.toFixed(1)} ms a frame, ${codeMs.toFixed(1)} ms of it in the game's code, ` +
      `the 3D at ${(await status(page)).render.join("x")}`;
    check(f1 - f0 >= 3, `frames advance: ${f1 - f0} in 3 s, ${fps.toFixed(1)} fps (${frameSplit})`);


    const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext
      ? Module.SDL2.audioContext.state : "no audio context"));
    const audioBecomes = async (state) => {
      for (let i = 0; i < 50 && (await audioState()) !== state; ++i) await page.waitForTimeout(20);
      return audioState();
    };
    const beforeTap = await audioState();
    check(beforeTap === "suspended", `before a touch the page's audio context waits: ${beforeTap}`);

    // A touch drag: the engine holds one touch, where the finger is (pixels, origin bottom-left).
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) =>
      cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    await touch("touchStart", 195, 600);
    await frames(page, 2);
    for (let i = 1; i <= 5; ++i) {
      await touch("touchMove", 195 + 20 * i, 600 - 20 * i);
      await frames(page, 1);
    }
    await frames(page, 1);
    s = await status(page);
    const want = [295 * PixelRatio, (CssHeight - 500) * PixelRatio];
    check(s.touches.length === 1 &&
      Math.abs(s.touches[0][1] - want[0]) <= 2 && Math.abs(s.touches[0][2] - want[1]) <= 2,
      `a dragged finger reaches the input at ${want.join(",")}: ${JSON.stringify(s.touches)}`);
    await touch("touchEnd");
    await frames(page, 3);
    s = await status(page);
    check(s.touches.length === 0, "the lifted finger leaves the input");
    const afterTap = await audioBecomes("running");
    check(afterTap === "running", `after a touch the page's audio context runs: ${afterTap}`);

    // The page hidden (a background tab, the phone locked) pauses; shown again, it resumes.
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { value: h, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await setHidden(true);
    await frames(page, 1);
    check((await status(page)).paused, "a hidden page pauses the game");
    const hiddenAudio = await audioBecomes("suspended");
    check(hiddenAudio === "suspended", `a hidden page suspends its audio context: ${hiddenAudio}`);
    await setHidden(false);
    await frames(page, 1);
    check(!(await status(page)).paused, "shown again, the game resumes");
    const shownAudio = await audioBecomes("running");
    check(shownAudio === "running", `shown again, its audio context runs: ${shownAudio}`);

    // The picture: not one flat colour.
    const png = await page.locator("canvas").screenshot();
    if (shotPath) writeFileSync(shotPath, png);
    const pic = await pictureStats(page, png);
    check(pic.colours >= 16 && pic.topShare < 0.9,
      `the canvas shows a picture: ${pic.width}x${pic.height}, ${pic.colours} colours, ` +
        `${Math.round(pic.topShare * 100)}% in the commonest`);
    check(errors.length === 0, `no console errors${errors.length ? ": " + errors.join(" | ") : ""}`);
    await context.close();

    // Without WebGL2 the page says so and downloads nothing.
    const bare = await browser.newContext({ viewport: { width: CssWidth, height: CssHeight }, hasTouch: true });
    const page2 = await bare.newPage();
    await page2.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : get.call(this, kind, ...rest);
      };
    });
    const requested = [];
    page2.on("request", (r) => requested.push(r.url()));
    await page2.goto(url, { waitUntil: "load" });
    const message = await page2.textContent("#status");
    check(/WebGL2/.test(message || "") && !requested.some((u) => /rollpaint\.(wasm|data|js)$/.test(u)),
      `without WebGL2 the page says so: "${message}"`);
    await bare.close();

    // On a slow line the loading line counts the download.
    // Without the service worker: the line's speed is emulated for the page's own requests only.
    const slow = await browser.newContext({
      viewport: { width: CssWidth, height: CssHeight }, hasTouch: true, serviceWorkers: "block",
    });
    const page3 = await slow.newPage();
    const net = await slow.newCDPSession(page3);
    await net.send("Network.enable");
    await net.send("Network.emulateNetworkConditions",
      { offline: false, latency: 20, downloadThroughput: 2 * 1048576, uploadThroughput: 1048576 });
    await page3.goto(url, { waitUntil: "domcontentloaded" });
    const counted = await page3.waitForFunction(() => {
      const m = /Loading… (\d+\.\d) of (\d+\.\d) MB/.exec(document.getElementById("text").textContent);
      return m && Number(m[1]) > 0 && Number(m[1]) < Number(m[2]) ? m[0] : null;
    }, null, { polling: 20, timeout: 20000 }).then((h) => h.jsonValue(), () => null);
    check(counted !== null, `the loading line counts the download ("${counted}")`);
    await slow.close();

    // Kept by the phone: once visited, the page starts with the browser offline.
    const kept = await browser.newContext({
      viewport: { width: CssWidth, height: CssHeight }, deviceScaleFactor: PixelRatio, isMobile: true, hasTouch: true,
    });
    const page4 = await kept.newPage();
    const errors4 = [];
    page4.on("pageerror", (e) => errors4.push(String(e)));
    await page4.goto(url, { waitUntil: "domcontentloaded" });
    await gameStarts(page4, errors4);
    const first = await page4.evaluate(() => window.rollpaintBuild);
    const cachedBuild = (version) => page4.waitForFunction(async (v) => {
      const cache = (await caches.keys()).includes("rollpaint-build-" + v) && (await caches.open("rollpaint-build-" + v));
      return cache && (await cache.keys()).length >= 3;
    }, version, { polling: 50, timeout: 20000 }).then(() => true, () => false);
    check(await page4.evaluate(() => !!navigator.serviceWorker.controller) && (await cachedBuild(first)),
      `the service worker keeps the build ${first}`);
    await kept.setOffline(true);
    const hitsBefore = hits;
    await page4.reload({ waitUntil: "domcontentloaded" });
    let offline = "";
    await gameStarts(page4, errors4).catch((e) => { offline = e.message; });
    check(!offline && hits === hitsBefore,
      `offline, a reload starts the game: ${offline || "it runs"}, ${hits - hitsBefore} request(s) reached the server`);
    await kept.setOffline(false);

    // A new build served: the next load runs it, and the old build's files are dropped.
    appendFileSync(join(served, "rollpaint.js"), '\n;globalThis.rollpaintMark = "the new build";\n');
    execFileSync(process.execPath, [join(dirname(fileURLToPath(import.meta.url)), "finish_site.mjs"), served]);
    await page4.reload({ waitUntil: "domcontentloaded" });
    await gameStarts(page4, errors4);
    const [second, mark] = await page4.evaluate(() => [window.rollpaintBuild, globalThis.rollpaintMark]);
    const dropped = await page4.waitForFunction((v) => caches.keys().then((k) => !k.includes("rollpaint-build-" + v)),
      first, { polling: 50, timeout: 10000 }).then(() => true, () => false);
    check(second !== first && mark === "the new build" && dropped,
      `the load after a new build runs it: build ${second} (was ${first}), its code ${mark ? "ran" : "did not run"}, ` +
        `the old build's files ${dropped ? "dropped" : "kept"}`);
    check(errors4.length === 0, `no page errors in the kept page${errors4.length ? ": " + errors4.join(" | ") : ""}`);
    await kept.close();

    await savedReplayPlaysNatively(browser, url, native, keepAt);

    console.log(`browser: first frame ${Math.round(firstFrameMs)} ms, ${fps.toFixed(1)} fps at ` +
      `${CssWidth * PixelRatio}x${CssHeight * PixelRatio} (${frameSplit}; ${await browser.version()}); ` +
      `the first load sent ${(transferred / 1048576).toFixed(2)} MB`);
  } finally {
    await browser.close();
    server.close();
    rmSync(served, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error(`browser test: ${failures.length} check(s) failed`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
