// The page's service worker: keeps one build of the game (the page, its script, wasm and data, the
// manifest and icons) in a cache named after the build, and serves it from there, so the game
// loads and plays without the network. scripts/web-pack.sh fills in the build's name and files.
'use strict';
const BUILD = '__RICOCHET_BUILD__';
const CACHE = `ricochet-${BUILD}`;
const FILES = [__RICOCHET_FILES__];

// A new build fetches all of its files before it takes over, then removes every other build's
// cache: a page is served by one build's files only.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Through the browser's HTTP cache, which the server asks to revalidate every file: what the
    // page has just downloaded costs a 304 here, not a second download.
    await cache.addAll(FILES);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('ricochet-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Any address of the page (its query is the game's command line) is the cached page.
    const cached = request.mode === 'navigate'
                       ? await cache.match('index.html')
                       : await cache.match(request);
    return cached || fetch(request);
  })());
});
