// Shared pieces of the browser tests: the served site, the app opened in a
// fresh browser context, taps on clips by their instance path, spies on the
// page's outside calls.
'use strict';
const path = require('path');
const fs = require('fs');
const { start } = require('./serve');
const { launch } = require('./browser');

const ROOT = path.resolve(__dirname, '..', '..');
// AVATAR_SITE names another built site, to compare side by side.
const SITE = process.env.AVATAR_SITE ? path.resolve(process.env.AVATAR_SITE) : path.join(ROOT, 'build-web', 'site');
const STAGE = { w: 854, h: 480 };

// Records what the page asks of the outside world: addresses opened, sound
// sources started and stopped (by buffer length), saves written.
function spies() {
  window.__opened = [];
  window.open = function (url, win) { window.__opened.push([String(url), String(win)]); return null; };
  window.__sounds = [];
  const P = AudioBufferSourceNode.prototype, start = P.start, stop = P.stop;
  P.start = function () {
    window.__sounds.push(['start', this.buffer ? this.buffer.duration : 0, this.loop]);
    return start.apply(this, arguments);
  };
  P.stop = function () {
    if (arguments.length === 0) window.__sounds.push(['stop', this.buffer ? this.buffer.duration : 0]);
    return stop.apply(this, arguments);
  };
}

class Site {
  async open() {
    if (!fs.existsSync(path.join(SITE, 'index.html'))) throw new Error('no site: run scripts/build-web.sh');
    // Under the headers a host is told to send, so the page is tested with them.
    this.server = await start(SITE, 0, null, { headers: true, advertOrigin: 'http://ads.avatar-creator.invalid' });
    this.browser = await launch();
  }
  async close() {
    if (this.browser) await this.browser.close();
    if (this.server) await this.server.close();
  }

  // A fresh context with the app on its title screen. `init` runs in the
  // page before its scripts (with `arg`); `before` gets the context first.
  async app(options = {}, init = null, arg = undefined, { before = null, started = true, onPage = null } = {}) {
    const context = await this.browser.newContext({ viewport: { width: 854, height: 480 }, acceptDownloads: true, ...options });
    if (before) await before(context);
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
    await page.addInitScript(spies);
    if (init) await page.addInitScript(init, arg);
    if (onPage) await onPage(page);
    await page.goto(this.server.url);
    if (started) await page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 20000 });
    return new App(context, page, log);
  }
}

class App {
  constructor(context, page, log) { this.context = context; this.page = page; this.log = log; }
  close() { return this.context.close(); }

  probe(clipPath) {
    return this.page.evaluate((p) => JSON.parse(Module.ccall('web_probe', 'string', ['string'], [p])), clipPath);
  }
  // Waits for n more displayed frames, or until the page rests (a page
  // with nothing left to do asks for no frames).
  async frames(n = 2) {
    const now = await this.page.evaluate(() => Module.avatar.frames);
    await this.page.waitForFunction((t) => Module.avatar.frames >= t || Module.avatar.resting, now + n, { timeout: 10000 });
  }
  // Where a stage point is on the page, in CSS pixels: through the
  // placement the app told the page (the arrangement's fit).
  async cssPoint(x, y) {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return { left: r.left, top: r.top, placed: Module.avatar.placed };
    });
    const p = box.placed;
    return [box.left + p.x + x * p.scale, box.top + p.y + y * p.scale];
  }
  // The arrangement the page shows ('' for the window's shape).
  async arrange(name) {
    const ok = await this.page.evaluate((n) => Module.ccall('web_arrange', 'number', ['string'], [n]), name);
    if (!ok) throw new Error('no arrangement ' + name);
    await this.frames(2);
  }
  // Turns the open panel's pages until the clip shows; whether it does.
  async reveal(clipPath, how = 'mouse') {
    for (let i = 0; i < 40; i++) {
      if ((await this.probe(clipPath)).visible) return true;
      const next = await this.probe('pager.pagenext');
      if (!next.found || !next.visible) return false;
      await this.tap('pager.pagenext', how);
    }
    return (await this.probe(clipPath)).visible;
  }
  // A real tap at the centre of a clip's bounds, with the mouse or a finger;
  // a button on another page of its panel is turned to first.
  async tap(clipPath, how = 'mouse') {
    let c = await this.probe(clipPath);
    if (!c.found) throw new Error(clipPath + ' missing');
    if (!c.visible && clipPath.includes('.buttonmask') && await this.reveal(clipPath, how)) c = await this.probe(clipPath);
    const [x, y] = await this.cssPoint(c.x + c.w / 2, c.y + c.h / 2);
    if (how === 'touch') await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
    await this.frames(2);
  }
  async screen() { return (await this.probe('root')).frame; }
  async waitForLog(text, timeout = 10000) {
    const until = Date.now() + timeout;
    while (Date.now() < until) {
      if (this.log.some((l) => l.includes(text))) return;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error('no log line "' + text + '" in:\n' + this.log.join('\n'));
  }
  // To the dress-up screen with theme 13, the way a person gets there.
  async dressUp(how = 'mouse') {
    await this.tap('startbtn', how);
    await this.tap('defaultbtn13', how);
  }
}

// Width and height from a PNG file's header, after checking its signature.
function pngSize(bytes) {
  const sig = [137, 80, 78, 71, 13, 10, 26, 10];
  if (bytes.length < 24 || sig.some((b, i) => bytes[i] !== b)) throw new Error('not a PNG file');
  return { w: bytes.readUInt32BE(16), h: bytes.readUInt32BE(20) };
}

module.exports = { Site, App, pngSize, ROOT, SITE, STAGE };
