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

test('every control is a finger\'s size, and every label 14 or more', async () => {
  const app = await site.app(PHONE);
  try {
    await app.dressUp('touch');
    const scale = await app.page.evaluate(() => Math.min(innerWidth / 854, innerHeight / 480));
    const sizes = {};
    const need = async (name, paths, w, h) => {
      for (const p of paths) {
        const c = await app.probe(p);
        assert.ok(c.found, p);
        assert.ok(c.w >= w - 1e-6 && c.h >= h - 1e-6, `${p}: ${c.w} x ${c.h} is under ${w} x ${h}`);
        sizes[name] = sizes[name] || { min: [Infinity, Infinity] };
        sizes[name].min = [Math.min(sizes[name].min[0], c.w), Math.min(sizes[name].min[1], c.h)];
      }
    };
    await need('item button', ['basebtns.buttonmaskbase1', 'dressbtns.buttonmaskdress69', 'hairbtns.buttonmaskhair78'], 40, 40);
    await need('tab', ['bodybuttons.hairtab', 'clothingbuttons.kneehighstab', 'accessorybuttons.glassestab'], 0, 36);
    await need('bar', ['catbtnbase', 'catbtnremoveall', 'themeswitchbtn', 'sound_mc'], 0, 40);
    await need('save and hair pages', ['saveavi', 'hairpgbtns.hairpg1', 'hairpgbtns.hairpg2'], 50, 50);
    // Whole cells: neighbours in a row touch, with no gap between them.
    const a = await app.probe('dressbtns.buttonmaskdress1'), b = await app.probe('dressbtns.buttonmaskdress2');
    assert.equal(b.x, a.x + a.w);
    // The largest panels fit on the stage above the strip, without paging.
    for (const p of ['dressbtns', 'hairbtns']) {
      const c = await app.probe(p);
      assert.ok(c.y + c.h <= 420, `${p} ends at ${c.y + c.h}`);
    }
    // The site serves the pack's binary form; its pack.json is the native build's.
    const pack = JSON.parse(require('fs').readFileSync(path.join(ROOT, 'build', 'content', 'pack.json'), 'utf8'));
    let smallest = Infinity;
    for (const [name, sym] of Object.entries(pack.symbols))
      if (/^(control|tab)\//.test(name) && !/^control\/(startbtn|defaultbtn)/.test(name))
        for (const f of sym.frames || []) for (const it of f.items || []) if (it.kind === 'text') smallest = Math.min(smallest, it.size);
    assert.ok(Number.isFinite(smallest) && smallest >= 14, `a label is ${smallest}`);
    console.log('sizes (stage units; CSS px at ' + scale.toFixed(4) + '):',
                JSON.stringify(Object.fromEntries(Object.entries(sizes).map(([k, v]) =>
                  [k, v.min.map((n) => `${n} (${(n * scale).toFixed(1)})`).join(' x ')]))), 'label', smallest,
                `(${(smallest * scale).toFixed(1)})`);
  } finally { await app.close(); }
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
