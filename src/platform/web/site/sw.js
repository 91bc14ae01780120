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

// Our own files from the cache first; what is not there yet (the music,
// once the app asks for it) is fetched and kept. The page by name is the
// page at "./". Other origins (the advert) go to the network as is.
const PAGE = new URL('./', self.location.href).href;
self.addEventListener('fetch', (e) => {
  const req = e.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  const key = url.href.split(/[?#]/)[0] === PAGE + 'index.html' ? PAGE : req;
  e.respondWith(caches.open(VERSION).then((c) =>
    c.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(req).then((resp) => {
      if (resp.ok && resp.type === 'basic') c.put(key, resp.clone()).catch(tell);
      return resp;
    }))));
});
