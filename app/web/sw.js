// The page's service worker: it keeps the game's files, so that the game starts without a network and a
// visit after the first downloads next to nothing.
//
// - The versioned files (haul.<hash>.js, .wasm, .data) never change under their names: they come from the
//   cache, and from the network only the first time.
// - The page and the other files under plain names come from the network when it answers within a few
//   seconds (a new build shows at the next start), else from the cache; what the network gives is kept.
// - A new build brings a new worker (this file changes with every build): it fetches the new build's files
//   while the old one serves, then takes over and drops the old build's cache.
//
// scripts/pack-web.mjs writes the build's version and its files between the marks below.

const build = /*haul-build*/{"version": "unpacked", "files": []}/*end*/;
const cacheName = "haul-" + build.version;
const networkWait = 4000;  // ms before a page load gives up on the network and takes the kept copy
const versioned = /^haul\.[0-9a-f]{12}\.(js|wasm|data)$/;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName)
                      // What the page has just downloaded is in the browser's cache: the versioned files
                      // are taken from there, the rest asked after (a 304 when unchanged).
                      .then((cache) => cache.addAll(build.files.map(
                                (f) => new Request(f, {cache: versioned.test(f) ? "default" : "no-cache"}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("haul-") && k !== cacheName)
                                                      .map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

function keep(request, response) {
  if (response.ok && response.status === 200) {
    const copy = response.clone();
    caches.open(cacheName).then((cache) => cache.put(request, copy)).catch(() => {});
  }
  return response;
}

// The network within networkWait; what it fails to give (or gives as a server error), the cache.
function networkFirst(request, key) {
  return new Promise((resolve, reject) => {
    let settled = false;
    const fromCache = () => caches.match(key, {ignoreSearch: true}).then((cached) => cached || null);
    const fallback = (networkResponse) => fromCache().then((cached) => {
      if (cached) resolve(cached);
      else if (networkResponse) resolve(networkResponse);
      else reject(new Error("offline, and " + key + " is not kept"));
    });
    const timer = setTimeout(() => {
      fromCache().then((cached) => {
        if (cached && !settled) {
          settled = true;
          resolve(cached);
        }
      });
    }, networkWait);
    fetch(request).then((response) => {
      clearTimeout(timer);
      if (settled) return;
      settled = true;
      if (response.status >= 500) fallback(response);
      else resolve(keep(key, response));
    }, () => {
      clearTimeout(timer);
      if (settled) return;
      settled = true;
      fallback(null);
    });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (name === "sw.js") return;  // the browser checks this one itself
  if (versioned.test(name)) {
    event.respondWith(caches.match(request, {ignoreSearch: true})
                          .then((cached) => cached || fetch(request).then((response) => keep(request, response))));
    return;
  }
  // The page itself is kept under "./", whichever of its addresses was asked for.
  const key = request.mode === "navigate" || name === "" || name === "index.html" ? new URL("./", scope).href : request;
  event.respondWith(networkFirst(request, key));
});
