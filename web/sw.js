// The page's service worker: keeps every file of one build, so the page and
// its links work with the network off. The network comes first while there
// is one (a new build is never hidden behind an old copy); the kept copy
// answers when there is none, and when the network has not answered within
// a short wait (a server that takes the connection and stays silent would
// leave the page blank); the network's answer, when it comes later, is kept
// for the next visit. The finished site stamps the build's hash and its
// files below; a new build's worker keeps its own files and drops the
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

const networkWaitMs = 1500;

// A page's address carries a plan's answers: any of them is the one page,
// kept under the address without them.
function keptAs(request) {
  if (request.mode !== 'navigate') return request.url;
  const url = new URL(request.url);
  url.search = '';
  return url.href;
}

async function kept(request) {
  const cache = await caches.open(cacheName);
  return cache.match(keptAs(request));
}

async function keep(request, response) {
  if (!response.ok || response.type !== 'basic') return;
  const cache = await caches.open(cacheName);
  await cache.put(keptAs(request), response);
}

async function fresh(event) {
  const { request } = event;
  const network = fetch(request);
  const late = new Promise((resolve) => setTimeout(resolve, networkWaitMs, null));
  let answer;
  try {
    answer = await Promise.race([network, late]);
  } catch {
    return (await kept(request)) ?? Response.error();
  }
  if (answer !== null) return answer;
  const copy = await kept(request);
  if (copy === undefined) return network;
  event.waitUntil(network.then((response) => keep(request, response)).catch(() => {}));
  return copy;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fresh(event));
});
