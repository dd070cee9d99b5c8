// The page's service worker: it keeps a copy of every file of the page, so
// that after one visit the page opens and plays with the network gone.
//
// offline-files.js (written by tools/web-page.sh) lists the files. On
// installing, the worker copies them into its cache, taking the browser's
// copy where the visit just loaded one, so that nothing is downloaded twice.
// Afterwards each request goes to the network first, which keeps the page
// as fresh as the server's, and the answer refreshes the copy; without
// network the copy answers.
'use strict';
importScripts('offline-files.js');

const CACHE = 'quorvel-page';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(self.OFFLINE_FILES.map((file) => new Request(file, {cache: 'force-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

async function answer(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const copy = await cache.match(request, {ignoreSearch: true});
    if (copy) return copy;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
