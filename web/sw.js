// The page's service worker: keeps one build's files for play offline.
// scripts/web/build.sh puts BUILD in front of this file:
//   const BUILD = { version: '<hash of the files>', files: { 'name': '<sha256>', ... } };
// Each build is kept whole in a cache of its own ("tidemarrow-<version>"),
// filled before the worker takes over, every file checked against its sha256
// (an HTTP cache or a server half-way through an upload cannot slip an old
// file into a new build); the old build's cache goes when the new worker takes
// over, so a page gets one build's code and data, never a mix. A new worker
// waits while a game of the old build is open (the page asks it to take over
// when it has not started yet). Anything else the page fetches from here (a
// demo or key script named in the URL) comes from the network, its last copy
// kept for offline.
/* global BUILD */
'use strict';
const CACHE = `tidemarrow-${BUILD.version}`;
const scope = new URL(self.registration.scope);
const pageFiles = new Set(Object.keys(BUILD.files).map((f) => new URL(f, scope).pathname));

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of the build, as the build made it: from the browser's HTTP cache
// when that still holds it, else from the server.
async function fetchChecked(name, sum) {
  for (const mode of ['no-cache', 'reload']) {
    const response = await fetch(new Request(new URL(name, scope), { cache: mode }));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const body = await response.arrayBuffer();
    if ((await sha256(body)) === sum) {
      return new Response(body, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    }
  }
  throw new Error(`${name}: not the file this build was made with`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, sum] of Object.entries(BUILD.files)) {
      await cache.put(new URL(name, scope).href, await fetchChecked(name, sum));
    }
    // The first build on this browser takes over at once; a later one waits.
    const old = (await caches.keys()).filter((k) => k.startsWith('tidemarrow-') && k !== CACHE);
    if (old.length === 0) await self.skipWaiting();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('tidemarrow-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin) return;
  // The page itself, whatever its query (?replay=..., ?seed=...).
  const path = request.mode === 'navigate' && url.pathname === scope.pathname
    ? new URL('index.html', scope).pathname : url.pathname;
  if (pageFiles.has(path)) {
    event.respondWith((async () => {
      const cache = await caches.open(CACHE);
      const kept = await cache.match(new URL(path, scope).href);
      return kept || fetch(request);
    })());
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (e) {
      const kept = await cache.match(request);
      if (kept) return kept;
      throw e;
    }
  })());
});
