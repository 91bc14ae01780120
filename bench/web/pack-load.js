// The pack load in Chromium alone (what bench.js reports among the rest):
// first visits in fresh contexts, then later visits served by the service
// worker with the browser's cache of compiled code. usage: node pack-load.js [RUNS]
'use strict';
const path = require('path');
const { Site } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'harness'));

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
// The pack's load alone (read, checks, links: what the native figure is)
// and the whole start it is part of (the app built on it too).
// Then navigation to the first drawn title, which holds all of it.
// (A site built before the pack load was timed apart gives NaN for it.)
// Last, the loader's warm-up on the small pack (NaN when the real pack came
// first, and the page went without).
const loadTime = () => ['avatar-pack-read', 'avatar-pack-load'].map((n) => (performance.getEntriesByName(n)[0] || { duration: NaN }).duration)
  .concat([performance.getEntriesByName('avatar-first-frame')[0].startTime,
    (performance.getEntriesByName('avatar-warm-up')[0] || { duration: NaN }).duration]);

(async () => {
  const runs = Number(process.argv[2] || 9);
  const site = new Site();
  await site.open();
  try {
    const first = [];
    for (let run = 0; run < runs; run++) {
      const app = await site.app();
      first.push(await app.page.evaluate(loadTime));
      await app.close();
    }
    const app = await site.app();
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    const later = [];
    for (let run = 0; run < runs; run++) {
      await app.page.waitForTimeout(1000);
      await app.page.reload();
      await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0);
      later.push(await app.page.evaluate(loadTime));
    }
    await app.close();
    const col = (xs, i) => xs.map((x) => x[i]);
    const line = (what, i) => console.log(`${what}: first visit ${median(col(first, i)).toFixed(1)} ms, later visits ` +
      `${median(col(later, i)).toFixed(1)} ms (medians of ${runs}; first ${col(first, i).map((x) => x.toFixed(0)).join(' ')}; ` +
      `later ${col(later, i).map((x) => x.toFixed(0)).join(' ')})`);
    line('pack load in Chromium', 0);
    line('start in Chromium (the pack load and the app built on it)', 1);
    line('navigation to the first drawn title', 2);
    const warmed = (xs) => xs.filter((x) => !Number.isNaN(x[3])).map((x) => x[3].toFixed(1));
    console.log(`the loader warmed up on its small pack: first visits ${warmed(first).length} of ${runs} ` +
      `(${warmed(first).join(' ')} ms), later visits ${warmed(later).length} of ${runs} (${warmed(later).join(' ')} ms)`);
  } finally {
    await site.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
