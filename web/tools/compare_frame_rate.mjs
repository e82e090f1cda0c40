// Compares the frame rate of site folders (web builds) in headless Chromium at the browser
// test's phone viewport, 390 x 844 CSS pixels at 2 device pixels each: rounds of one fresh
// browser per site, the sites taken in turn, so that a machine's changing load falls on all of
// them alike. Per run it prints the frames per second after a settling time, the time a frame
// spends in the game's code (its animation-frame callback) and the 3D frame's size; then each
// site's median and its ratio to the first site's. Run it on the cores to compare on, e.g.
//
//   NODE_PATH=$ROLLPAINT_WEB_CACHE/node/node_modules taskset -c 0,1 \
//     node web/tools/compare_frame_rate.mjs before=OLD/build/web/site after=build/web/site
//
// Options: --rounds N (3), --seconds S measured per run (8), --settle S before measuring (3),
// --query "?scale=0.5" (added to the page's address).
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { frameCode, timeFrameCode } from "./frame_code.mjs";
import { serve } from "./serve.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const args = process.argv.slice(2);
function option(name, fallback) {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const [, value] = args.splice(at, 2);
  return value;
}
const rounds = Number(option("--rounds", "3"));
const seconds = Number(option("--seconds", "8"));
const settle = Number(option("--settle", "3"));
const query = option("--query", "");
const sites = args.map((a) => {
  const at = a.indexOf("=");
  return at > 0 ? { label: a.slice(0, at), dir: a.slice(at + 1) } : { label: a, dir: a };
});
if (!sites.length) {
  console.error("usage: node compare_frame_rate.mjs LABEL=SITE_DIR... [--rounds N] [--seconds S] [--settle S] [--query Q]");
  process.exit(2);
}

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

const status = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._rollpaint_status())));

async function measure(url) {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    // The browser test's flags: WebGL2 on SwiftShader.
    args: ["--enable-unsafe-swiftshader", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
      serviceWorkers: "block",
    });
    const page = await context.newPage();
    await timeFrameCode(page);
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => typeof Module === "object" && Module.calledRun &&
      JSON.parse(Module.UTF8ToString(Module._rollpaint_status())).frames > 0, null, { polling: 10, timeout: 90000 });
    await page.waitForTimeout(settle * 1000);
    const code = () => frameCode(page);
    const s0 = await status(page), c0 = await code(), t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const s1 = await status(page), c1 = await code(), t1 = Date.now();
    const fps = ((s1.frames - s0.frames) * 1000) / (t1 - t0);
    return { fps, codeMs: (c1.ms - c0.ms) / Math.max(1, c1.calls - c0.calls), render: s1.render, screen: s1.screen };
  } finally {
    await browser.close();
  }
}

const servers = [];
try {
  for (const site of sites) {
    const server = await serve(site.dir, {});
    servers.push(server);
    site.url = `http://127.0.0.1:${server.address().port}/${query}`;
    site.runs = [];
  }
  for (let round = 1; round <= rounds; ++round) {
    for (const site of sites) {
      const r = await measure(site.url);
      site.runs.push(r.fps);
      console.log(`${site.label} round ${round}: ${r.fps.toFixed(1)} fps, ${(1000 / r.fps).toFixed(1)} ms a frame, ` +
        `${r.codeMs.toFixed(1)} ms of it in the game's code; screen ${r.screen.join("x")}, 3D at ${r.render.join("x")}`);
    }
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const first = median(sites[0].runs);
  for (const site of sites)
    console.log(`${site.label}: median ${median(site.runs).toFixed(1)} fps (${site.runs.map((f) => f.toFixed(1)).join(", ")}), ` +
      `${(median(site.runs) / first).toFixed(2)}x ${sites[0].label}`);
} finally {
  for (const server of servers) server.close();
}
