// Keeps one build of the game for play without a network. The build's files carry their content hash in
// their names, so a cached one never goes stale: they come from the cache first. The page itself is asked
// of the network first (briefly), so that a new build served starts at once; offline, the cached page
// starts the cached build. Only requests for the build's own files are answered here: the saved game lives
// in IndexedDB, which a worker neither sees nor touches.
var build = @QUARROW_BUILD@;
var kept = @QUARROW_KEPT@;
var prefix = 'quarrow-';
var cacheName = prefix + build;
// A page request slower than this on a bad network starts the cached build instead.
var pageTimeout = 3000;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(kept);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf(prefix) === 0 && n !== cacheName; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

function pageFromNetwork(request) {
  return new Promise(function (resolve, reject) {
    var timer = setTimeout(function () { reject(new Error('slow network')); }, pageTimeout);
    fetch(request).then(function (response) {
      clearTimeout(timer);
      if (response.ok) resolve(response);
      else reject(new Error('page: ' + response.status));
    }, function (e) {
      clearTimeout(timer);
      reject(e);
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope);
  if (url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length);

  if (request.mode === 'navigate' || name === '' || name === 'index.html') {
    event.respondWith(pageFromNetwork(request).catch(function () {
      return caches.open(cacheName).then(function (cache) { return cache.match('./'); })
        .then(function (cached) { return cached || fetch(request); });
    }));
    return;
  }
  if (kept.indexOf(name) < 0) return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(request).then(function (cached) {
      return cached || fetch(request);
    });
  }));
});
