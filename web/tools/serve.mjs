// A small static file server for the browser build's site folder: the right types for .wasm
// and .data, no directory listings, nothing outside the folder, and gzip for a browser that
// takes it (the build's precompressed NAME.gz beside a file when it is current, else compressed
// on the way). Used by the browser test and by `web/serve`
// (node web/tools/serve.mjs SITE_DIR [--port N] [--host ADDRESS]).
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { createGzip } from "node:zlib";

const Types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
// Already compressed: sent as they are.
const Packed = new Set([".png"]);

/** Whether an Accept-Encoding header takes gzip (a q=0 refuses it). */
function takesGzip(header) {
  return (header || "").split(",").some((part) => {
    const [name, ...params] = part.trim().split(";");
    if (name.trim() !== "gzip" && name.trim() !== "*") return false;
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    return !q || Number(q[1]) > 0;
  });
}

function fileStat(path) {
  try {
    const st = statSync(path);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

/** Starts serving `root`; resolves to the server once it listens (port 0: any free port).
 * `onRequest(path)` sees the path of every request that reaches it, `onSent(path, bytes)` the
 * body bytes of every file sent. */
export function serve(root, { port = 0, host = "127.0.0.1", onRequest = null, onSent = null } = {}) {
  const base = resolve(root);
  const server = createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    if (onRequest) onRequest(path);
    const file = resolve(join(base, path));
    const st = file.startsWith(base + sep) ? fileStat(file) : null;
    if (!st) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const type = extname(file);
    const headers = {
      "Content-Type": Types[type] || "application/octet-stream",
      "Cache-Control": "no-cache",
      Vary: "Accept-Encoding",
    };
    const gzip = !Packed.has(type) && type !== ".gz" && takesGzip(req.headers["accept-encoding"]);
    // A .gz older than its file is left over from an earlier build.
    const packed = gzip ? fileStat(file + ".gz") : null;
    let body = file, size = st.size, compress = false;
    if (packed && packed.mtimeMs >= st.mtimeMs) {
      body = file + ".gz";
      size = packed.size;
    } else if (gzip) {
      compress = true;
    }
    if (gzip) headers["Content-Encoding"] = "gzip";
    if (!compress) headers["Content-Length"] = size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    const stream = compress ? createReadStream(body).pipe(createGzip({ level: 6 })) : createReadStream(body);
    let sent = 0;
    stream.on("data", (chunk) => (sent += chunk.length));
    stream.on("end", () => onSent && onSent(path, sent));
    stream.pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = args[0];
  if (!root || root.startsWith("--")) {
    console.error("usage: node serve.mjs SITE_DIR [--port N] [--host ADDRESS]");
    process.exit(2);
  }
  const port = Number(option("--port", "8080"));
  const host = option("--host", "127.0.0.1");
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: --port needs a port number, not "${option("--port")}"`);
    process.exit(2);
  }
  serve(root, { port, host }).then(
    (server) => {
      const { port: p } = server.address();
      console.log(`Serving ${resolve(root)} at http://${host === "0.0.0.0" ? "localhost" : host}:${p}/ (Ctrl+C stops)`);
    },
    (e) => {
      console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
      process.exit(1);
    },
  );
}
