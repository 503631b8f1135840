// The page's service worker: it keeps the page, the program and the content package of one build in a
// cache of that build's own, so that a later visit starts with no server answering. A new build is a new
// worker (its version below changes); it fills a cache of its own, and once it takes over, the caches of
// the builds before it go.
'use strict';

const version = '@ROADWISE_WEB_VERSION@';
const cacheName = 'roadwise-' + version;
const files = ['./', 'roadwise.js', 'roadwise.wasm', 'roadwise.data', 'manifest.webmanifest', 'icon-192.png',
               'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('roadwise-') && name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The build's files come from its cache (the page whatever its query: the query holds the game's
// options); anything else, and a file the cache lacks, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(page ? './' : request, { ignoreSearch: page }))
    .then((kept) => kept || fetch(request)));
});
