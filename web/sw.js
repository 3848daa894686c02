// The page's service worker: keeps every file of one build, so the page and
// its links work with the network off. The network comes first while there
// is one (a new build is never hidden behind an old copy); the kept copy
// answers when there is none. The finished site stamps the build's hash and
// its files below; a new build's worker keeps its own files and drops the
// caches of builds before it.
'use strict';

const build = '@BUILD@';
const files = ['@FILES@'];
const cacheName = `flightplan-${build}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('flightplan-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A page's address carries a plan's answers: any of them is the one page.
async function fromCache(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
  return kept ?? Response.error();
}

async function fresh(request) {
  try {
    return await fetch(request);
  } catch {
    return fromCache(request);
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fresh(request));
});
