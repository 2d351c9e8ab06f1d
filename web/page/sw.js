// SPDX-License-Identifier: MIT
// Keeps the page's files, so the calculator opens without a network. The
// cache is named after the release: a new release's worker fetches all of
// its files first, then takes over and removes the old copy.
'use strict';

const CACHE = '{{cache}}';
const FILES = {{files}};

// Past the browser's HTTP cache: a host's old files can be fresh there for
// days (a Last-Modified long ago and no Cache-Control), and a release kept
// from them would be the old one.
self.addEventListener('install', (event) => {
  event.waitUntil(Promise.all([
    caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))),
    answerFromCacheAlone(event),
  ]).then(() => self.skipWaiting()));
});

// Where the browser can (Chromium's static routes), it answers the page and
// the files named with this release from the release's cache itself,
// without a trip to this worker and a look-up in script for each request.
// Everything else (the page's address with a query, the manifest's icons)
// still comes through the fetch handler below; a file the cache has lost
// comes from the network.
function answerFromCacheAlone(event) {
  if (!event.addRoutes) return Promise.resolve();
  // The scope's path with URLPattern's special characters taken as they are.
  const scope = new URL(self.registration.scope).pathname.replace(/[:*?+(){}\\]/g, '\\$&');
  const release = CACHE.slice(CACHE.lastIndexOf('-') + 1);
  return event.addRoutes([
    { pathname: scope, search: '' },
    { pathname: `${scope}index.html`, search: '' },
    { pathname: `${scope}*`, search: `v=${release}` },
  ]
    .map((urlPattern) => ({ condition: { urlPattern }, source: { cacheName: CACHE } })))
    .catch((error) => console.warn('every file through the worker:', error));
}

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy first: the files change only together, with a new worker.
// The page's files carry their release in their addresses; the page itself
// is kept whatever follows its address. One look-up in the release's cache
// per request: the page asks for its files all at once.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.match(event.request, { cacheName: CACHE, ignoreSearch: event.request.mode === 'navigate' })
    .then((kept) => kept || fetch(event.request)));
});
