// The page's service worker: keeps what the game needs so that it starts without a network
// after the first visit, and lets a new build in on the next load.
//  - The page and its small files (index.html, build.json, the manifest, the icons) come from
//    the network when there is one, and from the "rollpaint-page" cache when there is none.
//  - The game's files are asked for with the build's version (rollpaint.wasm?v=VERSION, the
//    version from build.json) and kept in the cache "rollpaint-build-VERSION": once there, they
//    are never fetched again. The page names the build it runs once the game starts, and the
//    caches of every other build are dropped then.
"use strict";
const PageCache = "rollpaint-page";
const BuildCache = "rollpaint-build-";
const PageFiles = ["./", "build.json", "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"];

self.addEventListener("install", (event) => {
  // The page itself, for a start offline: the first visit's page loaded before this worker ran.
  event.waitUntil(caches.open(PageCache).then((cache) => cache.addAll(PageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  // The page that registered this worker waits for it before it downloads the game.
  event.waitUntil(self.clients.claim());
});

async function fromNetworkFirst(request) {
  const cache = await caches.open(PageCache);
  try {
    const response = await fetch(request, { cache: "no-store" });
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (e) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw e;
  }
}

async function fromBuild(request, version) {
  const cache = await caches.open(BuildCache + version);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  const version = url.searchParams.get("v");
  event.respondWith(version ? fromBuild(request, version) : fromNetworkFirst(request));
});

self.addEventListener("message", (event) => {
  const keep = event.data && event.data.keepBuild;
  if (!keep) return;
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(BuildCache) && n !== BuildCache + keep).map((n) => caches.delete(n)))));
});
