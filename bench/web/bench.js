// Benchmarks of the web build in Debian's headless chromium on loopback:
// transfer size of a first visit (gzip), navigation to the first drawn title,
// pack load in wasm, a full redraw of the dressed figure on Canvas2D, and an
// idle frame; then a first visit on a slow phone (the CPU slowed 4x, a fast
// 3G link) through the browser's debugging protocol. Prints one line per figure.
'use strict';
const path = require('path');
const { Site } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'harness'));

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// The pack's load alone (read, checks, links: what the native figure is),
// and the whole start that holds it (the app built on the pack too).
function packLoad() {
  return { read: performance.getEntriesByName('avatar-pack-read')[0].duration,
           start: performance.getEntriesByName('avatar-pack-load')[0].duration };
}

async function firstVisit(site) {
  const sizes = [], titles = [], loads = [];
  for (let run = 0; run < 7; run++) {
    const before = site.server.served.bytes;
    const app = await site.app();
    // The service worker's install fetches the rest of what it caches.
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    await app.page.waitForTimeout(200);
    sizes.push(site.server.served.bytes - before);
    titles.push(await app.page.evaluate(() => performance.getEntriesByName('avatar-first-frame')[0].startTime));
    loads.push(await app.page.evaluate(packLoad));
    await app.close();
  }
  // Visits after the first start from the service worker's copy, with the
  // browser's cache of compiled wasm.
  const app = await site.app();
  const again = [], againTitles = [];
  await app.page.evaluate(() => navigator.serviceWorker.ready);
  for (let run = 0; run < 5; run++) {
    await app.page.waitForTimeout(1000);
    await app.page.reload();
    await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0);
    again.push(await app.page.evaluate(packLoad));
    againTitles.push(await app.page.evaluate(() => performance.getEntriesByName('avatar-first-frame')[0].startTime));
  }
  await app.close();
  const part = (xs, k) => median(xs.map((x) => x[k]));
  return { bytes: median(sizes), title: median(titles), load: part(loads, 'read'), again: part(again, 'read'),
           start: part(loads, 'start'), startAgain: part(again, 'start'), againTitle: median(againTitles) };
}

// When the title can be read: the page's own picture of it painted (element
// timing), or the live stage's first frame, whichever came first.
function titleTimes() {
  const live = performance.getEntriesByName('avatar-first-frame')[0];
  const shown = (window.__elementTimes || []).filter((e) => e.identifier === 'title').map((e) => e.renderTime || e.loadTime);
  const t = live ? live.startTime : Infinity;
  return { readable: Math.min(t, ...shown), live: t };
}

// A phone on a slow link: 844 x 390 at 3 device pixels, touch; the CPU 4x
// slower and a fast 3G link (150 ms, 1.6 Mbps down, 750 kbps up); a first
// visit each run, in a fresh context.
async function slowPhone(site, runs = 3) {
  const readable = [], live = [], bytes = [];
  for (let run = 0; run < runs; run++) {
    const context = await site.browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                                    isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.__elementTimes = [];
      new PerformanceObserver((l) => window.__elementTimes.push(...l.getEntries().map((e) => ({
        identifier: e.identifier, renderTime: e.renderTime, loadTime: e.loadTime }))))
        .observe({ type: 'element', buffered: true });
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
      downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const before = site.server.served.bytes;
    await page.goto(site.server.url);
    await page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 60000 });
    const t = await page.evaluate(titleTimes);
    readable.push(t.readable);
    live.push(t.live);
    bytes.push(site.server.served.bytes - before);
    await context.close();
  }
  return { readable: median(readable), live: median(live), bytes: median(bytes) };
}

async function drawing(site) {
  const app = await site.app();
  await app.dressUp();
  for (const p of ['catbtnclothes', 'clothingbuttons.dresstab', 'dressbtns.buttonmaskdress5',
                   'clothingbuttons.jackettab', 'jacketbtns.buttonmaskjacket3', 'catbtnshoes', 'shoebuttons.shoetab']) {
    const c = await app.probe(p);
    if (c.found) await app.tap(p);
  }
  await app.frames(3);
  const r = await app.page.evaluate(() => {
    const ctx = document.getElementById('stage').getContext('2d');
    // Batches of n, so that the clock's coarse steps do not matter.
    const time = (fn, n, flush) => {
      const xs = [];
      for (let b = 0; b < 5; b++) {
        const t = performance.now();
        for (let i = 0; i < n; i++) {
          fn();
          if (flush) ctx.getImageData(0, 0, 1, 1);  // the drawing is done, not only queued
        }
        xs.push((performance.now() - t) / n);
      }
      xs.sort((a, b) => a - b);
      return xs[2];
    };
    Module.avatar.frames = -1e9;  // stop the page's own loop from counting
    // The saved picture's size: drawn into a bitmap, then the canvas's PNG encoder.
    const w = 320, h = 480, px = Module._malloc(w * h * 4);
    const shot = ctx.getImageData(0, 0, w, h).data;  // the dressed figure, as the save takes it
    for (let i = 0; i < w * h * 4; i += 4) {
      Module.HEAPU8[px + i] = shot[i + 2]; Module.HEAPU8[px + i + 1] = shot[i + 1];
      Module.HEAPU8[px + i + 2] = shot[i]; Module.HEAPU8[px + i + 3] = 255;
    }
    const sentBefore = Module.avatar.sent;
    Module._web_redraw();
    const transfer = Module.avatar.sent - sentBefore;
    const r = { transfer, redraw: time(() => Module._web_redraw(), 40, true), idle: time(() => Module._web_frame(), 400, false),
                png: time(() => Module.avatar.encodePng(px, w, h), 10, false) };
    Module._free(px);
    return r;
  });
  await app.close();
  return r;
}

if (require.main !== module) module.exports = { slowPhone, titleTimes, firstVisit };
else (async () => {
  const site = new Site();
  await site.open();
  try {
    const v = await firstVisit(site);
    const d = await drawing(site);
    const slow = await slowPhone(site);
    console.log(`first-visit transfer: ${(v.bytes / 1024).toFixed(0)} KiB gzip`);
    console.log(`navigation to first drawn title: ${v.title.toFixed(0)} ms (median of 7)`);
    console.log(`pack load in wasm: ${v.load.toFixed(1)} ms first visit, ${v.again.toFixed(1)} ms on later visits`);
    console.log(`start in wasm (the pack load and the app built on it): ${v.start.toFixed(1)} ms first visit, ` +
                `${v.startAgain.toFixed(1)} ms on later visits`);
    console.log(`navigation to first drawn title on later visits: ${v.againTitle.toFixed(0)} ms`);
    console.log(`full redraw of the dressed figure: ${d.redraw.toFixed(2)} ms`);
    console.log(`per-draw transfer to the canvas: ${d.transfer} bytes`);
    console.log(`idle frame: ${d.idle.toFixed(3)} ms`);
    console.log(`PNG of a 320 x 480 picture through the canvas: ${d.png.toFixed(1)} ms`);
    console.log(`slow phone (CPU 4x, fast 3G): title readable ${slow.readable.toFixed(0)} ms, live stage ` +
                `${slow.live.toFixed(0)} ms, ${(slow.bytes / 1024).toFixed(0)} KiB by then (median of 3)`);
  } finally {
    await site.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
