// Made for fingers, in Debian's chromium with a touch phone profile: the
// sizes of the controls, the forgiving touch, the loupe, the shuffle, and
// the page's rough edges (a white advert strip, music offline after a visit
// that stopped at the title, the first tap's click, a pack that never comes).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { Site, ROOT } = require('./harness');

const site = new Site();
test.before(() => site.open());
test.after(() => site.close());

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SHOTS = process.env.AVATAR_SHOTS;  // a folder to keep screenshots in, if set

async function toDresses(app) {
  await app.dressUp('touch');
  await app.tap('catbtnclothes', 'touch');
  await app.tap('clothingbuttons.dresstab', 'touch');
}

// Finger down, rest or slide, and up, through the browser's own touch input.
async function finger(app) {
  const cdp = await app.context.newCDPSession(app.page);
  return {
    down: (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }),
    move: (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] }),
    up: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  };
}

// Per phone, through the page's mirror rectangles (one per control, laid
// over it in CSS px): every control a finger taps at least 44 px (48 on the
// tablet), none within 8 px of the advert strip, all inside the viewport; and
// the labels 14 px, a text's size in the pack times its scale on the page.
const PROFILES = [
  { phone: '844x390', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, finger: 44 },
  { phone: '640x360', viewport: { width: 640, height: 360 }, deviceScaleFactor: 2, finger: 44 },
  { phone: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, finger: 44 },
  { phone: '1024x768 tablet', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, finger: 48 },
];

async function mirrorRects(app) {
  return app.page.evaluate(() => [...document.querySelectorAll('#mirror button')].map((b) => {
    const r = b.getBoundingClientRect();
    return { name: b.textContent, x: r.left, y: r.top, w: r.width, h: r.height };
  }));
}

function apart(a, b) {
  const dx = Math.max(0, b.x - (a.x + a.w), a.x - (b.x + b.w)), dy = Math.max(0, b.y - (a.y + a.h), a.y - (b.y + b.h));
  return Math.hypot(dx, dy);
}

test('every control is a finger\'s size and every label 14 px, on each phone', async () => {
  const pack = JSON.parse(require('fs').readFileSync(path.join(ROOT, 'build', 'content', 'pack.json'), 'utf8'));
  const table = [];
  for (const p of PROFILES) {
    const app = await site.app({ viewport: p.viewport, deviceScaleFactor: p.deviceScaleFactor, isMobile: true, hasTouch: true });
    try {
      let smallest = { name: '', w: Infinity, h: Infinity }, nearest = Infinity;
      const check = async (where) => {
        const strip = await app.page.evaluate(() => {
          const f = document.querySelector('iframe.advert');
          if (!f || f.style.display === 'none') return null;
          const r = f.getBoundingClientRect();
          return { x: r.left, y: r.top, w: r.width, h: r.height };
        });
        for (const c of await mirrorRects(app)) {
          assert.ok(c.w >= p.finger - 0.05 && c.h >= p.finger - 0.05, `${p.phone}, ${where}: ${c.name} is ${c.w} x ${c.h}`);
          assert.ok(c.x >= -0.5 && c.y >= -0.5 && c.x + c.w <= p.viewport.width + 0.5 && c.y + c.h <= p.viewport.height + 0.5,
                    `${p.phone}, ${where}: ${c.name} leaves the screen`);
          if (strip) {
            nearest = Math.min(nearest, apart(c, strip));
            assert.ok(apart(c, strip) >= 8, `${p.phone}, ${where}: ${c.name} is ${apart(c, strip)} px from the strip`);
          }
          if (Math.min(c.w, c.h) < Math.min(smallest.w, smallest.h)) smallest = c;
        }
      };
      await check('title');
      await app.tap('startbtn', 'touch');
      await check('themes');
      await app.tap('defaultbtn13', 'touch');
      await check('dress-up');
      await app.tap('catbtnclothes', 'touch');
      await app.tap('clothingbuttons.dresstab', 'touch');
      await check('dresses');
      await app.tap('catbtnbase', 'touch');
      await app.tap('bodybuttons.hairtab', 'touch');
      await check('hair');
      // Labels: each label control's text size times its scale on the page.
      const scale = await app.page.evaluate(() => Module.avatar.placed.scale);
      let label = Infinity;
      for (const path of ['catbtnbase', 'catbtnremoveall', 'sound_mc', 'bodybuttons.hairtab', 'hairpgbtns.hairpg2',
                          'pager.pagenext', 'saveavi', 'shufflebtn']) {
        const c = await app.probe(path);
        const sym = pack.symbols[`${path.includes('.') ? (path.startsWith('bodybuttons') ? 'tab' : 'control') : 'control'}/${path.split('.').pop()}`];
        assert.ok(sym, path);
        const size = Math.min(...sym.frames[0].items.filter((it) => it.kind === 'text').map((it) => it.size));
        const k = scale * c.w / (sym.frames[0].items[0].w);  // the control's scale on the page
        label = Math.min(label, size * k);
        assert.ok(size * k >= 14 - 1e-6, `${p.phone}: ${path}'s label is ${size * k} px`);
      }
      table.push(`${p.phone}: smallest control ${smallest.name} ${smallest.w.toFixed(1)} x ${smallest.h.toFixed(1)} px, ` +
                 `nearest the strip ${nearest.toFixed(1)} px, smallest label ${label.toFixed(1)} px`);
      if (SHOTS) await app.page.screenshot({ path: path.join(SHOTS, `phone-${p.phone.replace(/ .*/, '')}.png`) });
    } finally { await app.close(); }
  }
  console.log(table.join('\n'));
});

test('a finger just outside the outermost button wears it; the mouse there wears nothing', async () => {
  for (const [how, options] of [['mouse', {}], ['touch', PHONE]]) {
    const app = await site.app(options);
    try {
      await app.dressUp(how);
      await app.tap('catbtnclothes', how);
      await app.tap('clothingbuttons.dresstab', how);
      const c = await app.probe('dressbtns.buttonmaskdress1');
      const [x, y] = await app.cssPoint(c.x - 6, c.y + c.h / 2);
      if (how === 'touch') await app.page.touchscreen.tap(x, y);
      else await app.page.mouse.click(x, y);
      await app.frames(2);
      assert.equal((await app.probe('dress')).frame, how === 'touch' ? 2 : 1, how);
    } finally { await app.close(); }
  }
});

test('the loupe shows while a finger rests, and the lift taps', async () => {
  const app = await site.app(PHONE);
  try {
    await toDresses(app);
    const c = await app.probe('dressbtns.buttonmaskdress20');
    const [x, y] = await app.cssPoint(c.x + c.w / 2, c.y + c.h / 2);
    const f = await finger(app);
    await f.down(x, y);
    await app.frames(10);
    const l = await app.probe('@loupe');
    assert.equal(l.shown, true);
    assert.equal(l.button, 'dressbtns.buttonmaskdress20');
    assert.ok(l.w >= 2 * c.w && l.y + l.h < c.y + c.h / 2 - 20, JSON.stringify(l));
    assert.equal((await app.probe('dress')).frame, 1);
    if (SHOTS) await app.page.screenshot({ path: path.join(SHOTS, 'phone-loupe.png') });
    // Sliding to the next button moves the loupe there; the lift taps it.
    const d = await app.probe('dressbtns.buttonmaskdress21');
    const [x2, y2] = await app.cssPoint(d.x + d.w / 2, d.y + d.h / 2);
    await f.move(x2, y2);
    await app.frames(2);
    assert.equal((await app.probe('@loupe')).button, 'dressbtns.buttonmaskdress21');
    await f.up();
    await app.frames(2);
    assert.equal((await app.probe('@loupe')).shown, false);
    assert.equal((await app.probe('dress')).frame, 22);
    // Down on a button, off the panel, up: nothing.
    await f.down(x, y);
    await app.frames(8);
    const tab = await app.probe('clothingbuttons.skirtstab');
    const [tx, ty] = await app.cssPoint(tab.x + tab.w / 2, tab.y + tab.h / 2);
    await f.move(tx, ty);
    await f.up();
    await app.frames(2);
    assert.equal((await app.probe('dress')).frame, 22);
    assert.equal((await app.probe('dressbtns')).visible, true);
  } finally { await app.close(); }
});

test('the shuffle dresses the figure, and a second shuffle gives another outfit', async () => {
  const app = await site.app(PHONE);
  try {
    await app.dressUp('touch');
    const layers = ['hairs', 'eyes', 'mouths', 'dress', 'body', 'shirt1', 'shirt2', 'shirt3', 'skirts', 'pants', 'shoes'];
    const outfit = async () => Promise.all(layers.map(async (l) => (await app.probe(l)).frame));
    const bare = await outfit();
    await app.tap('shufflebtn', 'touch');
    const first = await outfit();
    assert.notDeepEqual(first, bare);
    // Something to wear on top and below, or a dress; and shoes.
    const worn = (o, name) => o[layers.indexOf(name)] !== bare[layers.indexOf(name)];
    assert.ok(worn(first, 'dress') || ['body', 'shirt1', 'shirt2', 'shirt3'].some((n) => worn(first, n)));
    assert.ok(worn(first, 'shoes'));
    if (SHOTS) await app.page.screenshot({ path: path.join(SHOTS, 'phone-shuffled.png') });
    await app.tap('shufflebtn', 'touch');
    assert.notDeepEqual(await outfit(), first);
  } finally { await app.close(); }
});

test('the advert strip is plain white while its host cannot be reached', async () => {
  const app = await site.app(PHONE);
  try {
    await app.tap('startbtn', 'touch');
    await app.waitForLog('cannot be reached');
    const strip = await app.page.evaluate(() => {
      const f = document.querySelector('iframe.advert');
      return { src: f.getAttribute('src'), shown: getComputedStyle(f).display, bg: getComputedStyle(f).backgroundColor,
               sandbox: f.getAttribute('sandbox') };
    });
    // Another origin keeps its own origin in its sandbox; it is not the site's.
    assert.deepEqual(strip, { src: null, shown: 'block', bg: 'rgb(255, 255, 255)',
                              sandbox: 'allow-scripts allow-popups allow-popups-to-escape-sandbox allow-same-origin' });
    if (SHOTS) await app.page.screenshot({ path: path.join(SHOTS, 'phone-themes-strip.png') });
  } finally { await app.close(); }
});

test('an advert of the site\'s own origin gets no rights of the site', async () => {
  const app = await site.app();
  try {
    await app.page.evaluate(() => {
      Module.avatar.advertRect(99, 0, 0, 10, 10);
      Module.avatar.advertLoad(99, location.origin + '/index.html');
    });
    const sandbox = await app.page.evaluate(() => document.querySelectorAll('iframe.advert')[0].getAttribute('sandbox'));
    assert.equal(sandbox, 'allow-scripts allow-popups allow-popups-to-escape-sandbox');
  } finally { await app.close(); }
});

test('the first tap resumes audio and is heard', async () => {
  const app = await site.app(PHONE);
  try {
    await app.page.waitForTimeout(500);  // the click's sound has arrived
    await app.tap('startbtn', 'touch');
    await app.page.waitForFunction(() => window.__sounds.some((s) => s[0] === 'start'), null, { timeout: 5000 });
  } finally { await app.close(); }
});

test('a first visit fetches what the first screens need, once; the music comes when the app asks for it', async () => {
  // What came over the network: a revalidation that costs a 304 is no fetch.
  const seen = () => site.server.served.requests.filter((r) => r.bytes > 0).map((r) => r.url);
  const before = seen().length;
  const app = await site.app(PHONE);
  try {
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    await app.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await app.page.waitForTimeout(500);
    const title = seen().slice(before);
    assert.ok(!title.some((u) => /superjump|screenshot-/.test(u)), 'not on the title: ' + title.join(' '));
    const pages = title.filter((u) => /^\/(index\.html)?(\?|$)/.test(u));
    assert.equal(pages.length, 1, 'the page once: ' + title.join(' '));
    // The dress-up screen makes the music: fetched then, and kept for offline.
    await app.dressUp('touch');
    await app.page.waitForFunction(async () => {
      const keys = await caches.keys();
      const c = await caches.open(keys[0]);
      return !!(await c.match(new URL('pack/sounds/superjump.mp3', location.href).href));
    }, null, { timeout: 20000, polling: 250 });
    await app.context.setOffline(true);
    await app.page.reload();
    await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 20000 });
    await app.dressUp('touch');
    await app.tap('sound_mc', 'touch');
    await app.page.waitForFunction(() => window.__sounds.some((s) => s[0] === 'start' && s[1] > 5), null, { timeout: 10000 });
    // The page by name is the page the worker holds.
    assert.equal((await app.page.goto(site.server.url + 'index.html')).ok(), true);
  } finally { await app.close(); }
});

test('a pack that does not arrive in 20 s says so and offers to try again', async () => {
  let hold = true;
  const app = await site.app(PHONE, null, undefined, {
    started: false,
    before: (context) => context.route('**/pack/files.json', (route) => (hold ? null : route.continue())),
  });
  try {
    await app.page.waitForSelector('#retry', { timeout: 30000 });
    assert.match(await app.page.innerText('#status'), /not arrived after 20 seconds/);
    hold = false;
    await app.page.click('#retry');
    await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 20000 });
  } finally { await app.close(); }
});

test('on a slow phone (4x CPU, fast 3G) a tap the moment the title picture shows is kept', async () => {
  // Where Start is, from a run at full speed.
  let app = await site.app(PHONE);
  const c = await app.probe('startbtn');
  const [x, y] = await app.cssPoint(c.x + c.w / 2, c.y + c.h / 2);
  await app.close();
  const context = await site.browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 562.5, downloadThroughput: 180 * 1024, uploadThroughput: 84 * 1024 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(site.server.url, { waitUntil: 'commit' });
    await page.waitForFunction(() => { const t = document.getElementById('title'); return t && t.complete && t.naturalWidth > 0; },
                               null, { timeout: 20000, polling: 10 });
    const early = await page.evaluate(() => !(window.Module && Module.avatar && Module.avatar.frames > 0));
    assert.ok(early, 'the app was up before the title picture showed');
    await page.touchscreen.tap(x, y);
    await page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 40000 });
    await page.waitForFunction(() => JSON.parse(Module.ccall('web_probe', 'string', ['string'], ['root'])).frame === 2,
                               null, { timeout: 5000 });
  } finally { await context.close(); }
});

test('the title picture the page shows first is where the live title takes its place, in either orientation', async () => {
  for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }, { width: 1024, height: 768 }]) {
    let release;
    const held = new Promise((r) => { release = r; });
    const app = await site.app({ viewport, deviceScaleFactor: 1, isMobile: true, hasTouch: true }, null, undefined, {
      started: false,
      before: (context) => context.route('**/avatar.wasm', async (route) => { await held; await route.continue(); }),
    });
    try {
      await app.page.waitForFunction(() => { const t = document.getElementById('title'); return t.complete && t.naturalWidth > 0; });
      const picture = (await app.page.screenshot()).toString('base64');
      release();
      await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 20000 });
      await app.frames(2);
      const live = (await app.page.screenshot()).toString('base64');
      // The share of pixels that differ more than the picture's compression and scaling do at edges
      // (about 2 %; the stage as placed, shown in a phone's arrangement, moved 20 %).
      const moved = await app.page.evaluate(async ([a, b]) => {
        const pixels = async (src) => {
          const img = new Image();
          img.src = 'data:image/png;base64,' + src;
          await img.decode();
          const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          return g.getImageData(0, 0, img.width, img.height).data;
        };
        const p = await pixels(a), q = await pixels(b);
        let off = 0;
        for (let i = 0; i < p.length; i += 4)
          if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 90) off++;
        return off / (p.length / 4);
      }, [picture, live]);
      assert.ok(moved < 0.05, `${viewport.width}x${viewport.height}: ${(moved * 100).toFixed(1)} % of the screen changes at the handover`);
    } finally { release(); await app.close(); }
  }
});

// Every frame the browser shows, how near a control comes to the strip.
function watchStrip() {
  window.__near = [];
  const step = () => {
    const f = document.querySelector('iframe.advert');
    if (f && getComputedStyle(f).display !== 'none') {
      const s = f.getBoundingClientRect();
      for (const b of document.querySelectorAll('#mirror button')) {
        const r = b.getBoundingClientRect();
        const d = Math.hypot(Math.max(0, s.left - r.right, r.left - s.right), Math.max(0, s.top - r.bottom, r.top - s.bottom));
        if (d < 8) window.__near.push(`${b.textContent} ${d.toFixed(1)} px`);
      }
    }
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

test('turned and turned back, no frame shows a control within 8 px of the strip', async () => {
  for (const [w, h, r] of [[844, 390, 3], [1024, 768, 2]]) {
    const app = await site.app({ viewport: { width: w, height: h }, deviceScaleFactor: r, isMobile: true, hasTouch: true }, watchStrip);
    try {
      await app.dressUp('touch');
      await app.tap('catbtnbase', 'touch');
      for (const [vw, vh] of [[h, w], [w, h], [h, w], [w, h]]) {
        await app.page.setViewportSize({ width: vw, height: vh });
        await app.page.waitForTimeout(600);
      }
      assert.deepEqual(await app.page.evaluate(() => window.__near), [], `${w}x${h}`);
    } finally { await app.close(); }
  }
});
