// The last step of the browser build, run on its site folder (node finish_site.mjs SITE_DIR):
// writes build.json, which names this build (a hash of the site's files) and gives the sizes of
// the files the page downloads, and beside every text and binary file a gzipped NAME.gz that a
// server can send as it is (see serve.mjs and the README).
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, statSync, unlinkSync, writeFileSync } from "node:fs";
import { extname, join, relative, sep } from "node:path";
import { gzipSync, constants } from "node:zlib";

// What the page downloads before the game starts; build.json gives their sizes to its
// loading line, since a compressed response's length is not the size it arrives at.
const GameFiles = ["rollpaint.wasm", "rollpaint.js", "rollpaint.data"];
const Compressed = new Set([".html", ".js", ".wasm", ".data", ".json", ".webmanifest"]);

function walk(dir, out = []) {
  for (const entry of readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) walk(path, out);
    else if (entry.isFile()) out.push(path);
  }
  return out;
}

const site = process.argv[2];
if (!site) {
  console.error("usage: node finish_site.mjs SITE_DIR");
  process.exit(2);
}
for (const f of walk(site)) if (f.endsWith(".gz")) unlinkSync(f);
const files = walk(site).filter((f) => relative(site, f) !== "build.json");
const hash = createHash("sha256");
for (const f of files) {
  hash.update(relative(site, f).split(sep).join("/") + "\0");
  hash.update(readFileSync(f));
}
const build = { version: hash.digest("hex").slice(0, 16), files: {} };
for (const name of GameFiles) build.files[name] = statSync(join(site, name)).size;
writeFileSync(join(site, "build.json"), JSON.stringify(build) + "\n");
for (const f of [...files, join(site, "build.json")]) {
  if (!Compressed.has(extname(f))) continue;
  writeFileSync(f + ".gz", gzipSync(readFileSync(f), { level: constants.Z_BEST_COMPRESSION }));
}
