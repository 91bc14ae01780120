// Caches the site so that the app starts offline after the first visit.
// The build fills in the version and the files.
const VERSION = 'avatar-@VERSION@';
const FILES = [
  @FILES@
];

// Says to the pages why the offline copy could not be stored.
function tell(err) {
  const why = (err && err.name === 'QuotaExceededError') ? 'the browser\'s storage is full' : String(err && err.message || err);
  return self.clients.matchAll({ includeUncontrolled: true }).then((all) => all.forEach((c) => c.postMessage({ offlineFailed: why })));
}

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(VERSION).then((c) => c.addAll(FILES)).then(() => self.skipWaiting())
    .catch((err) => tell(err).then(() => { throw err; })));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Our own files from the cache first; what is not there yet (a large sound)
// is fetched and kept. Other origins (the advert) go to the network as is.
self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(VERSION).then((c) =>
    c.match(req, { ignoreSearch: true }).then((hit) => hit || fetch(req).then((resp) => {
      if (resp.ok && resp.type === 'basic') c.put(req, resp.clone());
      return resp;
    }))));
});

// The page names files to keep (the sounds, in idle time after the title):
// each is fetched and cached unless it is there already.
self.addEventListener('message', (e) => {
  const urls = e.data && Array.isArray(e.data.keep) ? e.data.keep : [];
  const ours = urls.filter((u) => typeof u === 'string' && new URL(u, self.location.href).origin === self.location.origin);
  e.waitUntil(caches.open(VERSION).then((c) => Promise.all(ours.map((u) =>
    c.match(u, { ignoreSearch: true }).then((hit) => hit || fetch(u).then((resp) => {
      if (resp.ok && resp.type === 'basic') return c.put(u, resp).catch(tell);
    }, () => {}))))));
});
