// The page offline after one visit: its files are kept at install under a cache named by the build's version and
// their content (the build writes both lines below), served from there first, and older caches go once this one
// is active. The demo save is kept with them where the page is served with its demo folder (the web zip's); served
// without it, the page still works offline and offers no demo there. A new version waits for the page's word (it asks only when no change is unsaved). It also takes the
// files shared to the page and hands them over once the page has opened.
"use strict";

const CACHE = "@CACHE@";
const FILES = ["@FILES@"];

self.addEventListener("install", (event) => {
  // From the server, not the browser's HTTP cache, so that the files are the ones the cache's name was made of.
  const fresh = (file) => new Request(file, { cache: "reload" });
  const demo = (file) => file.startsWith("demo/");
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      Promise.all([
        cache.addAll(FILES.filter((file) => !demo(file)).map(fresh)),
        ...FILES.filter(demo).map((file) => cache.add(fresh(file)).catch(() => {})),
      ])
    )
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => names.filter((name) => name.startsWith("sorvane-") && name !== CACHE))
      .then((old) => Promise.all(old.map((name) => caches.delete(name))))
  );
});

// Files shared to the page, until the page opened by the share asks for them.
let shared = [];
let handedOver = null;

async function takeShare(request) {
  const data = await request.formData().catch(() => null);
  shared = data ? data.getAll("files").filter((file) => typeof file !== "string") : [];
  return Response.redirect(new URL("./?shared", self.registration.scope).href, 303);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.method === "POST" && url.href === new URL("./share", self.registration.scope).href) {
    event.respondWith(takeShare(request));
    // Kept running until the page has the files, or for half a minute.
    event.waitUntil(new Promise((resolve) => ((handedOver = resolve), setTimeout(resolve, 30000))));
    return;
  }
  if (request.method !== "GET") return;
  // The page is the scope's own address too (start_url, a launch, a share's redirect).
  const page = url.origin + url.pathname === self.registration.scope;
  const key = page ? new URL("index.html", self.registration.scope).href : request;
  event.respondWith(caches.match(key, { cacheName: CACHE, ignoreSearch: true }).then((kept) => kept || fetch(request)));
});

self.addEventListener("message", (event) => {
  if (event.data === "update") self.skipWaiting();
  else if (event.data === "shared") {
    event.source.postMessage({ shared });
    shared = [];
    if (handedOver) handedOver();
  }
});
