// What a page at rest costs the phone: the whole browser's CPU seconds
// (every chromium process, from /proc) over a span with nobody touching it,
// for the app on its dress-up screen, a static page and a page that asks
// for animation frames forever (the references), each in turn, in rounds.
// usage: node rest.js [SECONDS]   (30 unless told; AVATAR_SITE names another built site)
'use strict';
const fs = require('fs');
const path = require('path');
const { Site } = require(path.join(__dirname, '..', '..', 'tests', 'web', 'harness'));

const seconds = Number(process.argv[2]) > 0 ? Number(process.argv[2]) : 30;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// The processes below this one (the browser and all it started).
function descendants(root) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) {}
  }
  const out = [];
  const walk = (p) => { for (const [c, pp] of parent) if (pp === p) { out.push(c); walk(c); } };
  walk(root);
  return out;
}

// CPU seconds of each process so far (user and system, with its dead threads).
function cpu() {
  const tick = 100;  // USER_HZ on Linux
  const m = new Map();
  for (const pid of descendants(process.pid)) {
    try {
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').slice(0).split(') ')[1].split(' ');
      m.set(pid, (Number(f[11]) + Number(f[12])) / tick);
    } catch (e) {}
  }
  return m;
}

// What the processes alive at both ends used between them, plus all of a
// process that started inside the span.
function used(before, after) {
  let s = 0;
  for (const [pid, t] of after) s += t - (before.get(pid) || 0);
  return s;
}

async function rest(page) {
  await page.waitForTimeout(2000);  // what a start or a tap set going ends
  const before = cpu();
  await page.waitForTimeout(seconds * 1000);
  return used(before, cpu());
}

(async () => {
  const site = new Site();
  await site.open();
  const apps = [], statics = [], loops = [];
  try {
    for (let round = 0; round < 3; round++) {
      const app = await site.app();
      await app.dressUp();
      apps.push(await rest(app.page));
      await app.close();

      for (const [list, html] of [[statics, '<p>A page that does nothing.</p>'],
                                  [loops, '<script>requestAnimationFrame(function f() { requestAnimationFrame(f); });</script>']]) {
        const context = await site.browser.newContext({ viewport: { width: 854, height: 480 } });
        const page = await context.newPage();
        await page.setContent(html);
        list.push(await rest(page));
        await context.close();
      }
    }
  } finally {
    await site.close();
  }
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`at rest, ${seconds} s, whole browser (median of 3): dress-up screen ${median(apps).toFixed(2)} CPU-s, ` +
              `static page ${median(statics).toFixed(2)}, endless animation frames ${median(loops).toFixed(2)}; ` +
              `app / static ${(median(apps) / median(statics)).toFixed(2)} (load ${load})`);
})().catch((e) => { console.error(e); process.exit(1); });
