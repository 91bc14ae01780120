// The web build end to end in Debian's chromium: real taps (mouse and touch),
// saving, sounds, the promotion link, lifecycle, the offline start.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const { Site, pngSize, SITE } = require('./harness');

const site = new Site();
test.before(() => site.open());
test.after(() => site.close());

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('screen flow by real taps', async (t) => {
  for (const [how, options] of [['mouse', {}], ['touch', PHONE]]) {
    await t.test(how, async () => {
      const app = await site.app(options);
      try {
        assert.equal(await app.screen(), 1);
        await app.tap('startbtn', how);
        assert.equal(await app.screen(), 2);
        await app.tap('defaultbtn13', how);
        assert.equal(await app.screen(), 3);
        assert.equal((await app.probe('bg')).frame, 13);
      } finally { await app.close(); }
    });
  }
});

test('a press and release on different controls is no tap', async () => {
  const app = await site.app();
  try {
    const b = await app.probe('startbtn');
    const [x, y] = await app.cssPoint(b.x + b.w / 2, b.y + b.h / 2);
    await app.page.mouse.move(x, y);
    await app.page.mouse.down();
    await app.page.mouse.move(5, 5);
    await app.page.mouse.up();
    await app.frames(3);
    assert.equal(await app.screen(), 1);
  } finally { await app.close(); }
});

test('dressing: an item on and off, the category cascade, the hair pages', async (t) => {
  const app = await site.app(PHONE);
  try {
    await app.dressUp('touch');
    await t.test('item on and off', async () => {
      await app.tap('catbtnclothes', 'touch');
      await app.tap('clothingbuttons.dresstab', 'touch');
      await app.tap('dressbtns.buttonmaskdress5', 'touch');
      assert.equal((await app.probe('dress')).frame, 6);
      await app.tap('dressbtns.buttonmaskdress5', 'touch');
      assert.equal((await app.probe('dress')).frame, 1);
    });
    await t.test('category switch hides the other panels', async () => {
      await app.tap('catbtnbase', 'touch');
      assert.equal((await app.probe('bodybuttons')).visible, true);
      assert.equal((await app.probe('clothingbuttons')).visible, false);
      assert.equal((await app.probe('dressbtns')).visible, false);
    });
    await t.test('hair pages', async () => {
      await app.tap('bodybuttons.hairtab', 'touch');
      assert.equal((await app.probe('hairbtns')).visible, true);
      await app.tap('hairpgbtns.hairpg2', 'touch');
      assert.equal((await app.probe('hairbtns2')).visible, true);
      assert.equal((await app.probe('hairbtns')).visible, false);
      await app.tap('hairpgbtns.hairpg1', 'touch');
      assert.equal((await app.probe('hairbtns')).visible, true);
      assert.equal((await app.probe('hairbtns2')).visible, false);
    });
  } finally { await app.close(); }
});

const music = (app) => app.page.evaluate(() => window.__sounds.filter((s) => s[1] > 5).map((s) => s[0]));

test('the music switch, and music stopped by a hidden page', async () => {
  const app = await site.app();
  try {
    await app.dressUp();
    await app.tap('sound_mc');
    await app.page.waitForFunction(() => window.__sounds.some((s) => s[0] === 'start' && s[1] > 5), null, { timeout: 10000 });
    await app.tap('sound_mc');
    assert.deepEqual(await music(app), ['start', 'stop']);
    await app.tap('sound_mc');
    await app.page.waitForFunction(() => window.__sounds.filter((s) => s[1] > 5).length === 3);
    // The page goes to the back: deactivation stops the music, and frames stop.
    await app.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await app.page.waitForFunction(() => window.__sounds.filter((s) => s[1] > 5).length === 4, null, { timeout: 5000 });
    assert.deepEqual(await music(app), ['start', 'stop', 'start', 'stop']);
    const before = await app.page.evaluate(() => Module.avatar.frames);
    await app.page.waitForTimeout(300);
    assert.equal(await app.page.evaluate(() => Module.avatar.frames), before);
  } finally { await app.close(); }
});

// Saving: the picture is the size of the "space" clip's bounds.
async function pictureSize(app) {
  const s = await app.probe('space');
  return { w: Math.floor(s.w), h: Math.floor(s.h) };
}

test('save through a download', async () => {
  const app = await site.app({}, () => { delete window.showSaveFilePicker; });
  try {
    await app.dressUp();
    const expected = await pictureSize(app);
    const download = app.page.waitForEvent('download');
    await app.tap('saveavi');
    const d = await download;
    assert.match(d.suggestedFilename(), /^\d+\.png$/);
    const bytes = fs.readFileSync(await d.path());
    assert.deepEqual(pngSize(bytes), expected);
    // What happened, in the report (and read out): a download, by its name.
    await app.waitForLog('completeHandler: The picture is downloaded as ' + d.suggestedFilename() + '.');
  } finally { await app.close(); }
});

test('at rest the page asks for no frames; the save banner plays to its end', async () => {
  const app = await site.app({}, () => {
    delete window.showSaveFilePicker;
    window.__frameAsks = 0;
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => { window.__frameAsks++; return ask(f); };
  });
  try {
    await app.dressUp();
    await app.page.waitForFunction(() => Module.avatar.resting, null, { timeout: 5000 });
    const asks = await app.page.evaluate(() => window.__frameAsks);
    await app.page.waitForTimeout(1000);
    assert.equal(await app.page.evaluate(() => window.__frameAsks), asks, 'no frame asked for at rest');

    const start = await app.page.evaluate(() => Module.avatar.frames);
    const download = app.page.waitForEvent('download');
    await app.tap('saveavi');
    await download;
    await app.waitForLog('completeHandler: The picture is downloaded as ');
    await app.page.waitForFunction(() => Module.avatar.resting, null, { timeout: 5000 });
    const banner = await app.probe('saving');
    assert.equal(banner.frame, 1, 'the banner went back to its idle frame by itself');
    assert.equal(banner.playing, false);
    assert.ok(await app.page.evaluate(() => Module.avatar.frames) - start >= 22, 'its frames ran');
  } finally { await app.close(); }
});

test('the audio context rests while nothing plays and wakes for the next sound', async () => {
  const app = await site.app();
  try {
    await app.dressUp();
    await app.page.waitForFunction(() => Module.avatar.audioState() === 'suspended', null, { timeout: 5000 });
    await app.tap('sound_mc');
    await app.page.waitForFunction(() => window.__sounds.some((s) => s[0] === 'start' && s[1] > 5), null, { timeout: 10000 });
    assert.equal(await app.page.evaluate(() => Module.avatar.audioState()), 'running');
    await app.page.waitForTimeout(1500);
    assert.equal(await app.page.evaluate(() => Module.avatar.audioState()), 'running', 'the music plays on');
    await app.tap('sound_mc');
    await app.page.waitForFunction(() => Module.avatar.audioState() === 'suspended', null, { timeout: 5000 });
  } finally { await app.close(); }
});

test('save through the save picker', async (t) => {
  const cases = [
    { name: 'written', pick: 'write', log: 'completeHandler: The picture is saved as ', written: true },
    { name: 'dismissed', pick: 'abort', log: 'cancelHandler: cancel', written: false },
    { name: 'refused', pick: 'refuse', log: 'securityErrorHandler', written: false },
    { name: 'write fails', pick: 'fail-write', log: 'ioErrorHandler', written: false },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const app = await site.app({}, (pick) => {
        window.__picked = [];
        window.showSaveFilePicker = async (opts) => {
          window.__picked.push({ name: opts.suggestedName });
          if (pick === 'abort') throw new DOMException('dismissed', 'AbortError');
          if (pick === 'refuse') throw new DOMException('no activation', 'SecurityError');
          return { createWritable: async () => ({
            write: async (blob) => {
              if (pick === 'fail-write') throw new DOMException('disk full', 'QuotaExceededError');
              window.__picked.push({ bytes: Array.from(new Uint8Array(await blob.arrayBuffer())) });
            },
            close: async () => {},
          }) };
        };
      }, c.pick);
      try {
        await app.dressUp();
        const expected = await pictureSize(app);
        await app.tap('saveavi');
        await app.waitForLog(c.log);
        const picked = await app.page.evaluate(() => window.__picked);
        assert.match(picked[0].name, /^\d+\.png$/);
        assert.equal(picked.length > 1, c.written);
        if (c.written) assert.deepEqual(pngSize(Buffer.from(picked[1].bytes)), expected);
        // The screen is not left locked: the save button is back.
        await app.frames(2);
        assert.equal((await app.probe('saveavi')).visible, true);
      } finally { await app.close(); }
    });
  }
});

test('the promotion link opens the store address', async () => {
  const app = await site.app();
  try {
    await app.dressUp();
    await app.tap('advertforapp');
    const opened = await app.page.evaluate(() => window.__opened);
    assert.equal(opened.length, 1);
    assert.match(opened[0][0], /^market:\/\/details\?id=/);
  } finally { await app.close(); }
});

test('Escape is the back key and the page shows it closed', async () => {
  const app = await site.app();
  try {
    await app.page.keyboard.press('Escape');
    await app.page.waitForSelector('#closed', { state: 'visible', timeout: 5000 });
  } finally { await app.close(); }
});

// Portrait is an arrangement of its own: no offer to turn the phone, the
// figure at least 45 % of the screen's height, the controls below it.
test('portrait phone: its own arrangement, no rotate hint', async () => {
  const app = await site.app({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    assert.equal(await app.page.locator('#turn').count(), 0);
    const size = await app.page.evaluate(() => [document.getElementById('stage').width, document.getElementById('stage').height]);
    assert.deepEqual(size, [390 * 3, 844 * 3]);
    await app.tap('startbtn', 'touch');
    assert.equal(await app.screen(), 2);
    await app.tap('defaultbtn3', 'touch');
    const scale = await app.page.evaluate(() => Module.avatar.placed.scale);
    const space = await app.probe('space'), bar = await app.probe('catbtnbase'), tab = await app.probe('bodybuttons.facetab');
    assert.ok(space.h * scale >= 0.45 * 844, `the figure is ${space.h * scale} of 844 px`);
    assert.ok(tab.y >= space.y + space.h, 'the tabs are below the figure');
    assert.ok(bar.x + bar.w <= space.x || bar.x >= space.x + space.w, 'the bar is beside the figure');
    const manifest = JSON.parse(require('fs').readFileSync(require('path').join(SITE, 'manifest.webmanifest'), 'utf8'));
    assert.notEqual(manifest.orientation, 'landscape');
  } finally { await app.close(); }
});

test('offline start from the service worker', async () => {
  const app = await site.app();
  try {
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    await app.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await app.context.setOffline(true);
    await app.page.reload();
    await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 20000 });
    assert.equal(await app.screen(), 1);
    await app.tap('startbtn');
    assert.equal(await app.screen(), 2);
  } finally { await app.close(); }
});

// Storage too small for the site (as a full disk leaves it): the page says
// the offline copy could not be stored, instead of a later offline start
// failing unannounced.
test('the page says when the offline copy could not be stored', async () => {
  const app = await site.app({}, null, undefined, {
    onPage: async (page) => {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(site.server.url).origin, quotaSize: 4096 });
    },
  });
  try {
    await app.page.waitForSelector('#offline', { state: 'visible', timeout: 20000 });
    assert.match(await app.page.textContent('#offline'), /The offline copy could not be stored \(.+\): the next start needs the network\./);
    assert.equal(await app.screen(), 1, 'the app runs on');
  } finally { await app.close(); }
});

// The advert page is outside input: routed here to pages of our own.
async function advertApp(page) {
  const app = await site.app();
  await app.context.route('http://ads.avatar-creator.invalid/**', (route) => {
    const url = route.request().url();
    const body = url.includes('next') ? '<p>next page</p>' : page;
    return route.fulfill({ status: 200, contentType: 'text/html', body });
  });
  await app.tap('startbtn');
  await app.page.waitForSelector('iframe.advert', { state: 'visible' });
  return app;
}

test('advert strip: location changes', async (t) => {
  await t.test('an address sent by the page is opened outside and the strip closes', async () => {
    const app = await advertApp('<script>setTimeout(() => parent.postMessage({ location: "https://shop.example/offer" }, "*"), 300)</script>');
    try {
      await app.page.waitForFunction(() => window.__opened.length > 0, null, { timeout: 10000 });
      assert.deepEqual(await app.page.evaluate(() => window.__opened), [['https://shop.example/offer', '_blank']]);
      await app.page.waitForSelector('iframe.advert', { state: 'detached' });
    } finally { await app.close(); }
  });
  await t.test('a followed link that opens a new browsing context opens outside the app and closes the strip', async () => {
    const app = await advertApp('<base target="_blank"><body style="margin:0"><a href="https://shop.example/offer" ' +
                                'style="display:block;height:60px;background:#f00">Offer</a>');
    try {
      await app.context.route('https://shop.example/**', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: 'shop' }));
      const opened = app.context.waitForEvent('page');
      await app.page.frameLocator('iframe.advert').locator('a').click();
      const shop = await opened;
      await shop.waitForLoadState();
      assert.equal(shop.url(), 'https://shop.example/offer');
      // Free of the frame's sandbox: scripts of its own, and no way back to the app.
      assert.equal(await shop.evaluate(() => window.opener), null);
      // Out of sight as the new tab comes up (headless browsers leave it visible).
      if (await app.page.evaluate(() => document.visibilityState) === 'visible') {
        await app.page.evaluate(() => {
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        });
      }
      await app.page.waitForSelector('iframe.advert', { state: 'detached' });
      assert.deepEqual(await app.page.evaluate(() => window.__opened), [], 'opened a second time');
      assert.equal(new URL(app.page.url()).hostname, '127.0.0.1');
    } finally { await app.close(); }
  });
  await t.test('the page going out of sight with no tap on the strip leaves it', async () => {
    const app = await advertApp('<p>ad</p>');
    try {
      await app.page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await app.page.waitForTimeout(300);
      assert.equal(await app.page.locator('iframe.advert').count(), 1);
    } finally { await app.close(); }
  });
  await t.test('a load whose address cannot be read closes the strip and opens nothing', async () => {
    const app = await advertApp('<script>setTimeout(() => { location.href = "next.html" }, 300)</script>');
    try {
      await app.waitForLog('advert: not opening about:unreadable');
      await app.page.waitForSelector('iframe.advert', { state: 'detached' });
      assert.deepEqual(await app.page.evaluate(() => window.__opened), []);
    } finally { await app.close(); }
  });
  await t.test('the strip may not navigate the app', async () => {
    const app = await advertApp('<script>setTimeout(() => { try { top.location.href = "http://ads.avatar-creator.invalid/next" } catch (e) {} }, 200)</script>');
    try {
      await app.page.waitForTimeout(800);
      assert.equal(new URL(app.page.url()).hostname, '127.0.0.1');
      assert.equal(await app.screen(), 2);
    } finally { await app.close(); }
  });
});

// While the wasm is held back the page shows its picture of the title; a
// tap on the picture's Start is kept and acted on once the app is ready.
test('the title shows before the app is ready and a tap on it is kept', async () => {
  const probe = await site.app(PHONE);
  const b = await probe.probe('startbtn');
  const [x, y] = await probe.cssPoint(b.x + b.w / 2, b.y + b.h / 2);
  await probe.close();
  let release;
  const held = new Promise((r) => { release = r; });
  const app = await site.app(PHONE, null, undefined, {
    started: false,
    before: (context) => context.route('**/avatar.wasm', async (route) => { await held; await route.continue(); }),
  });
  try {
    assert.equal(await app.page.isVisible('#title'), true);
    // At scale 1, and wider than the stage: it holds every arrangement's title screen.
    const title = await app.page.evaluate(() => document.getElementById('title').naturalWidth);
    assert.ok(title > 854, String(title));
    await app.page.touchscreen.tap(x, y);
    release();
    await app.page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 20000 });
    await app.frames(2);
    assert.equal(await app.page.isVisible('#title'), false);
    assert.equal(await app.screen(), 2);
  } finally { await app.close(); }
});

// The runtime is up before the pack on a slow link: the wait compiles the
// loader on a small pack of its own, and the real start still follows.
test('a pack that arrives after the runtime still starts the app', async () => {
  let release;
  const held = new Promise((r) => { release = r; });
  const app = await site.app({}, null, undefined, {
    started: false,
    before: (context) => context.route('**/pack/pack.bin', async (route) => { await held; await route.continue(); }),
  });
  try {
    await app.page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 20000 });
    assert.equal(await app.page.evaluate(() => Module.avatar.frames), undefined);
    assert.equal(await app.page.evaluate(() => Module._web_warm()), 1);
    release();
    await app.page.waitForFunction(() => Module.avatar.frames > 0, null, { timeout: 20000 });
    await app.tap('startbtn');
    assert.equal(await app.screen(), 2);
    assert.deepEqual(app.log.filter((l) => /warm-up|pageerror/.test(l)), []);
  } finally { await app.close(); }
});

// The site serves the pack's binary form; a damaged one is outside input
// like any other, and the loader says what is wrong with it.
test('a broken pack is listed on the page, and nothing runs', async () => {
  const good = fs.readFileSync(require('path').join(require('./harness').SITE, 'pack', 'pack.bin'));
  const app = await site.app({}, null, undefined, {
    started: false,
    before: (context) => context.route('**/pack/pack.bin', (route) =>
      route.fulfill({ status: 200, contentType: 'application/octet-stream', body: good.subarray(0, good.length >> 1) })),
  });
  try {
    await app.page.waitForFunction(() => /content pack is broken/.test(document.getElementById('status').innerText), null, { timeout: 20000 });
    const text = await app.page.innerText('#status');
    assert.match(text, /pack\.bin: cut short/);
    assert.equal(await app.page.evaluate(() => Module.avatar.frames), undefined);
  } finally { await app.close(); }
});

test('no audio in the browser is silence, never a failure', async () => {
  const app = await site.app({}, () => { delete window.AudioContext; delete window.webkitAudioContext; });
  try {
    await app.dressUp();
    await app.tap('sound_mc');
    await app.tap('catbtnclothes');
    assert.equal((await app.probe('clothingbuttons')).visible, true);
    assert.deepEqual(app.log.filter((l) => l.startsWith('pageerror')), []);
  } finally { await app.close(); }
});

test('save through the share sheet on phones that offer it', async (t) => {
  for (const c of [{ name: 'shared', fails: null, log: 'went to the share sheet.' },
                   { name: 'dismissed', fails: 'AbortError', log: 'cancelHandler: cancel' }]) {
    await t.test(c.name, async () => {
      const app = await site.app(PHONE, (fails) => {
        delete window.showSaveFilePicker;
        window.__shared = [];
        navigator.canShare = (data) => !!(data && data.files && data.files.length);
        navigator.share = async (data) => {
          window.__shared.push({ name: data.files[0].name, bytes: Array.from(new Uint8Array(await data.files[0].arrayBuffer())) });
          if (fails) throw new DOMException('no', fails);
        };
      }, c.fails);
      try {
        await app.dressUp('touch');
        const expected = await pictureSize(app);
        await app.tap('saveavi', 'touch');
        await app.waitForLog(c.log);
        const shared = await app.page.evaluate(() => window.__shared);
        assert.match(shared[0].name, /^\d+\.png$/);
        assert.deepEqual(pngSize(Buffer.from(shared[0].bytes)), expected);
      } finally { await app.close(); }
    });
  }
});

test('the screen wake lock is asked for, and again when the page comes back', async () => {
  const app = await site.app({}, () => {
    window.__locks = 0;
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
      request: async () => {
        window.__locks++;
        const l = new EventTarget();
        l.release = async () => l.dispatchEvent(new Event('release'));
        window.__lock = l;
        return l;
      },
    } });
  });
  try {
    await app.page.waitForFunction(() => window.__locks === 1);
    // The browser drops the lock while the page is hidden.
    await app.page.evaluate(() => {
      window.__lock.release();
      for (const [hidden, state] of [[true, 'hidden'], [false, 'visible']]) {
        Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }
    });
    await app.page.waitForFunction(() => window.__locks === 2, null, { timeout: 5000 });
    await app.frames(2);  // and frames run again
  } finally { await app.close(); }
});
