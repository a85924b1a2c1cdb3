// The service worker: keeps the game's files so that it starts offline after its first load.
// Online it asks the network first (a new build replaces the kept files); offline it answers
// from what it kept. Every answer carries the cross-origin isolation headers the game's
// threads need, whoever serves the files.
var FILES = ['./', 'index.html', 'triform.js', 'triform.wasm', 'triform.data', 'triform.worker.js',
             'manifest.webmanifest', 'triform.svg', 'icon-192.png', 'icon-512.png', 'version.txt'];
var CACHE = 'triform';

function isolated(response) {
  if (!response || response.status === 0 || response.type === 'opaque') return response;
  var headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers: headers});
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return isolated(response);
  }, function () {
    return caches.open(CACHE).then(function (cache) {
      return cache.match(request, {ignoreSearch: true});
    }).then(function (kept) {
      return kept ? isolated(kept) : new Response('offline, and not kept', {status: 503});
    });
  }));
});
