// The page for the keyboard and screen readers: each screen's named buttons
// in the accessibility tree, Tab from the page's start through the three
// screens, arrows and Enter putting an item on, and what the live region
// reads out.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Site } = require('./harness');

const site = new Site();
test.before(() => site.open());
test.after(() => site.close());

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The buttons and tabs of the page's main landmark as the accessibility
// tree has them: name, and " [pressed]" for items on.
async function buttons(app) {
  const tree = await app.page.locator('main').ariaSnapshot();
  const out = [];
  for (const line of tree.split('\n')) {
    const m = /- (?:button|tab) "((?:[^"\\]|\\.)*)"( \[pressed\])?/.exec(line);
    if (m) out.push(m[1] + (m[2] ? ' [pressed]' : ''));
  }
  return out;
}
const pressed = (app) => app.page.evaluate(() => [...document.querySelectorAll('#mirror button[aria-pressed]')].map((b) => b.getAttribute('aria-pressed')));
const focused = (app) => app.page.evaluate(() => document.activeElement && document.activeElement.textContent);
// The names of a panel's items, in the mirror's group named for its tab.
const items = (app, group) => app.page.evaluate((g) => [...document.querySelectorAll('#mirror [role=group]')]
  .filter((e) => e.getAttribute('aria-label') === g).flatMap((e) => [...e.querySelectorAll('button')].map((b) => b.textContent)), group);
async function key(app, name, times = 1) {
  for (let i = 0; i < times; ++i) await app.page.keyboard.press(name);
  await app.frames(3);
}

test('each screen lists its named buttons in the accessibility tree', async () => {
  const app = await site.app(PHONE);
  try {
    const screens = [
      { at: 'title', go: null, first: ['Start'], count: 1 },
      { at: 'theme', go: 'startbtn', first: [/Bedroom$/, /Garden$/, /Beach$/, /Night sky$/], last: /Sweet land$/, count: 13 },
      { at: 'dress-up', go: 'defaultbtn13',
        first: ['Body', 'Clothes', 'Shoes', 'Accessories', 'Remove all', 'Pattern', 'Theme', 'Music'],
        has: ['Skin', 'Hair', 'Tattoos', 'Skin tone 1, fair [pressed]', 'Skin tone 16, deep', 'Save', 'Want More Clothes & Tired of Ads? Get Brisvel Avatar Creator Deluxe!'] },
    ];
    for (const s of screens) {
      if (s.go) await app.tap(s.go, 'touch');
      const names = await buttons(app);
      s.first.forEach((f, i) => (f instanceof RegExp ? assert.match(names[i], f, s.at) : assert.equal(names[i], f, s.at)));
      if (s.count) assert.equal(names.length, s.count, s.at + ': ' + names.join(', '));
      if (s.last) assert.match(names[names.length - 1], s.last);
      for (const n of s.has || []) assert.ok(names.includes(n), s.at + ' lacks ' + n + ' in ' + names.join(', '));
    }
    // A panel change is mirrored: the dress tab shows 69 dresses, none on,
    // page by page where the arrangement pages them.
    await app.tap('catbtnclothes', 'touch');
    await app.tap('clothingbuttons.dresstab', 'touch');
    const names = await buttons(app);
    const dresses = [];
    for (let turn = 0; turn < 20; turn++) {
      const shown = await items(app, 'Dresses');
      if (turn > 0 && shown[0] === dresses[0]) break;  // round to the first page
      dresses.push(...shown);
      if (!(await app.probe('pager.pagenext')).visible) break;
      await app.tap('pager.pagenext', 'touch');
    }
    assert.equal(dresses.length, 69);
    assert.equal(new Set(dresses).size, 69, 'no two alike');
    assert.ok(!names.some((n) => n.startsWith('Skin tone')), 'the skin tones went with their panel');
    assert.equal((await app.page.locator('canvas').getAttribute('aria-hidden')), 'true');
  } finally { await app.close(); }
});

test('Tab from the page start reaches Start; Enter, Tab and Enter pick a theme; arrows and Enter put an item on', async () => {
  const app = await site.app(PHONE);
  try {
    await key(app, 'Tab');
    assert.equal(await focused(app), 'Start');
    await key(app, 'Enter');
    assert.equal(await app.screen(), 2);
    assert.match(await focused(app), /Bedroom$/, 'focus starts on the first theme');
    await key(app, 'Tab');
    assert.match(await focused(app), /Garden$/);
    await key(app, 'Enter');
    assert.equal(await app.screen(), 3);
    assert.equal((await app.probe('bg')).frame, 2);
    assert.equal(await focused(app), 'Body', 'focus starts on the bar');
    // Clothes, its dress tab, then the second dress by the arrow keys.
    await key(app, 'ArrowRight');
    assert.equal(await focused(app), 'Clothes');
    await key(app, 'Enter');
    const tabs = await buttons(app);
    const dressTab = tabs.indexOf('Dresses') - tabs.indexOf('Clothes');
    assert.ok(dressTab > 0, tabs.join(', '));
    await key(app, 'Tab', dressTab);
    assert.equal(await focused(app), 'Dresses');
    await key(app, ' ');
    const dresses = await items(app, 'Dresses');
    const all = await buttons(app);
    await key(app, 'Tab', all.indexOf(dresses[0]) - all.indexOf('Dresses'));
    await key(app, 'ArrowRight');
    assert.equal(await focused(app), dresses[1]);
    const columns = await app.page.evaluate(() => {
      const bs = [...document.querySelectorAll('#mirror [aria-label=Dresses] button')];
      return bs.filter((b) => b.style.top === bs[0].style.top).length;
    });
    await key(app, 'ArrowDown');
    assert.equal(await focused(app), dresses[1 + columns], 'down one row');
    await key(app, 'ArrowUp');
    await key(app, 'Enter');
    assert.equal((await app.probe('dress')).frame, 3);
    const now = await buttons(app);
    assert.ok(now.includes(dresses[1] + ' [pressed]'), now.join());
    assert.ok((await app.page.locator('#said').innerText()).includes(dresses[1] + ' on'));
    // Escape is still the back key; the focus keys never were key presses.
    assert.equal(app.log.filter((l) => /pageerror/.test(l)).length, 0, app.log.join('\n'));
  } finally { await app.close(); }
});

test('focusing a mirror button draws the ring; activating it taps the control', async () => {
  const app = await site.app(PHONE);
  try {
    const ringless = await app.page.screenshot();
    await app.page.locator('#mirror button', { hasText: 'Start' }).focus();
    await app.frames(3);
    const ringed = await app.page.screenshot();
    assert.notDeepEqual(ringless, ringed, 'the ring shows on the stage');
    await app.page.locator('#mirror button', { hasText: 'Start' }).click({ force: true });
    await app.frames(3);
    assert.equal(await app.screen(), 2);
  } finally { await app.close(); }
});

test("a save's banner message reaches the live region", async () => {
  const app = await site.app(PHONE, () => { delete window.showSaveFilePicker; delete navigator.canShare; });
  try {
    await app.dressUp('touch');
    const download = app.page.waitForEvent('download');
    await app.page.locator('#mirror button', { hasText: /^Save$/ }).focus();
    await key(app, 'Enter');
    await download;
    await app.page.waitForFunction(() => /Saved to SD Card\.\.\./.test(document.getElementById('said').textContent), null, { timeout: 10000 });
    // Beside the banner's own words, what the browser did with the picture.
    assert.match(await app.page.locator('#said').innerText(), /The picture is downloaded as \d+\.png\./);
    assert.equal(await app.page.locator('#said').getAttribute('aria-live'), 'polite');
  } finally { await app.close(); }
});

test('the page may be zoomed, and a tap on a zoomed page still hits what it is on', async () => {
  const app = await site.app(PHONE);
  try {
    const viewport = await app.page.locator('meta[name=viewport]').getAttribute('content');
    assert.doesNotMatch(viewport, /user-scalable\s*=\s*no|maximum-scale/);
    await app.tap('startbtn', 'touch');
    const cdp = await app.context.newCDPSession(app.page);
    await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
    await app.page.waitForFunction(() => window.visualViewport && visualViewport.scale === 2);
    await app.tap('defaultbtn1', 'touch');
    assert.equal(await app.screen(), 3);
    assert.equal((await app.probe('bg')).frame, 1);
  } finally { await app.close(); }
});

test('modifier, lock and function keys alone leave the music on; another key stops it', async () => {
  const app = await site.app(PHONE);
  try {
    await app.dressUp('touch');
    await app.tap('sound_mc', 'touch');
    await app.page.waitForFunction(() => window.__sounds.some((s) => s[0] === 'start' && s[1] > 5), null, { timeout: 10000 });
    const music = () => app.page.evaluate(() => window.__sounds.filter((s) => s[1] > 5).map((s) => s[0]));
    for (const k of ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'Insert', 'NumLock', 'F1', 'F7', 'F12'])
      await key(app, k);
    assert.deepEqual(await music(), ['start'], 'still playing');
    await key(app, 'KeyM');
    assert.deepEqual(await music(), ['start', 'stop']);
  } finally { await app.close(); }
});

test('Home, End, Page Up and Page Down move in the grid; the blank advert frame is no Tab stop', async () => {
  const app = await site.app(PHONE);
  try {
    await app.dressUp('touch');
    const first = await app.page.evaluate(() => [...document.querySelectorAll('#mirror button[aria-pressed]')][0].textContent);
    await app.page.locator('#mirror button[aria-pressed]').nth(3).focus();
    await app.frames(3);
    await key(app, 'Home');
    assert.equal(await focused(app), first);
    await key(app, 'End');
    const items = await app.page.evaluate(() => [...document.querySelectorAll('#mirror button[aria-pressed]')].map((b) => b.textContent));
    assert.equal(await focused(app), items[items.length - 1]);
    await key(app, 'PageUp');
    const top = await focused(app);
    assert.notEqual(top, items[items.length - 1]);
    await key(app, 'PageDown');
    assert.equal(await focused(app), items[items.length - 1]);
    const frame = app.page.locator('#overlay iframe.advert');
    assert.equal(await frame.getAttribute('tabindex'), '-1');
  } finally { await app.close(); }
});

test('every answer carries the security headers, errors too; the inline style and script run by their hashes', async () => {
  const app = await site.app(PHONE);
  try {
    for (const [file, status] of [['', 200], ['avatar.js', 200], ['no-such-file', 404], ['pack/no-such.png', 404]]) {
      const r = await app.page.request.get(site.server.url + file);
      assert.equal(r.status(), status, file);
      const h = r.headers();
      assert.match(h['content-security-policy'] || '', /style-src 'self' 'sha256-[A-Za-z0-9+/=]+'/, file);
      assert.match(h['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval' 'sha256-[A-Za-z0-9+/=]+'/, file);
      assert.doesNotMatch(h['content-security-policy'], /unsafe-inline/);
      assert.match(h['permissions-policy'] || '', /camera=\(\)/, file);
      assert.match(h['permissions-policy'], /fullscreen=\(self\)/);
      assert.equal(h['x-content-type-options'], 'nosniff', file);
    }
    // The style applied: the stage fills the viewport, the mirror's buttons are see-through.
    assert.equal(await app.page.evaluate(() => getComputedStyle(document.getElementById('stage')).position), 'fixed');
    assert.equal(await app.page.evaluate(() => typeof window.avatarEarlyTaps), 'function');
    assert.equal(app.log.filter((l) => /Content Security Policy|Permissions-Policy|Permissions policy/i.test(l)).length, 0,
                 app.log.join('\n'));
  } finally { await app.close(); }
});

// The page as a screen reader reads it: Chromium's accessibility tree over
// its protocol, each node as "role name [states]".
async function axTree(app) {
  const cdp = app.cdp || (app.cdp = await app.context.newCDPSession(app.page));
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => !n.ignored).map((n) => {
    const props = {};
    for (const p of n.properties || []) props[p.name] = p.value && p.value.value;
    return { role: n.role && n.role.value, name: (n.name && n.name.value) || '', props, id: n.backendDOMNodeId, node: n };
  });
}
// Focus a node found in the tree and press Enter on it, as a screen reader user does.
async function activate(app, role, name) {
  const tree = await axTree(app);
  const n = tree.find((x) => x.role === role && (name instanceof RegExp ? name.test(x.name) : x.name === name));
  assert.ok(n, 'no ' + role + ' "' + name + '" in: ' + tree.filter((x) => x.name).map((x) => x.role + ' ' + x.name).join(' | '));
  await app.cdp.send('DOM.focus', { backendNodeId: n.id });
  await app.frames(2);
  await key(app, 'Enter');
  return n;
}

test('with the accessibility tree only: headings, groups, states; dress the figure, hear what it wears, save', async () => {
  const app = await site.app(PHONE, () => { delete window.showSaveFilePicker; delete navigator.canShare; });
  try {
    let tree = await axTree(app);
    assert.ok(tree.some((n) => n.role === 'heading' && n.name === 'Avatar Creator'));
    await activate(app, 'button', 'Start');
    tree = await axTree(app);
    assert.ok(tree.some((n) => n.role === 'heading' && n.name === 'Choose a theme'), 'the visible heading is in the tree');
    assert.ok(tree.some((n) => n.role === 'group' && n.name === 'Themes'));
    await activate(app, 'button', /Garden$/);
    tree = await axTree(app);
    assert.ok(tree.some((n) => n.role === 'heading' && n.name === 'Dress up'));
    const wears = tree.find((n) => n.role === 'region' && n.name === 'What the figure wears');
    assert.ok(wears, 'the description is a named region');
    const body = tree.find((n) => n.role === 'button' && n.name === 'Body');
    assert.equal(body.props.expanded, true);
    assert.equal(tree.find((n) => n.name === 'Clothes' && n.role === 'button').props.expanded, false);
    assert.equal(tree.find((n) => n.role === 'tab' && n.name === 'Skin').props.selected, true);
    assert.ok(tree.some((n) => n.role === 'tablist' && n.name === 'Body'));
    assert.ok(tree.some((n) => n.role === 'group' && n.name === 'Skin'), 'the skin tones are a group named for their tab');
    // Clothes, Dresses, the first dress.
    await activate(app, 'button', 'Clothes');
    await activate(app, 'tab', 'Dresses');
    tree = await axTree(app);
    assert.equal(tree.find((n) => n.role === 'tab' && n.name === 'Dresses').props.selected, true);
    const dresses = tree.filter((n) => n.role === 'button' && n.props.pressed !== undefined);
    const dress = dresses[0].name;
    await activate(app, 'button', dress);
    assert.ok((await app.page.locator('#said').innerText()).includes(dress + ' on'));
    tree = await axTree(app);
    const text = await app.page.locator('#wears').innerText();
    assert.ok(text.toLowerCase().includes(dress.toLowerCase()), text + ' should say ' + dress);
    // The hair pages: the page showing is current.
    await activate(app, 'button', 'Body');
    await activate(app, 'tab', 'Hair');
    // (the protocol does not list aria-current among a node's properties: read from the node)
    const current = await app.page.evaluate(() => [...document.querySelectorAll('#mirror button[aria-current]')].map((b) => b.textContent + ' ' + b.getAttribute('aria-current')));
    assert.deepEqual(current, ['Hair page 1 page']);
    // Save, and the focus is on Save again once it shows again.
    const download = app.page.waitForEvent('download');
    await activate(app, 'button', 'Save');
    await download;
    await app.page.waitForFunction(() => /Saved to SD Card\.\.\./.test(document.getElementById('said').textContent), null, { timeout: 10000 });
    await app.page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'Save', null, { timeout: 10000 });
  } finally { await app.close(); }
});

test('the mirror keeps its nodes across updates; W reads what the figure wears; Shuffle says what it put on; the close clears it', async () => {
  const app = await site.app(PHONE);
  try {
    await app.dressUp('touch');
    await app.tap('sound_mc', 'touch');
    await app.page.locator('#mirror button', { hasText: /^Clothes$/ }).focus();
    await app.frames(3);
    // Mark the nodes and count focus changes, then open another category and tab.
    await app.page.evaluate(() => {
      window.__moves = 0;
      document.querySelectorAll('#mirror button').forEach((b) => { b.__old = true; });
      document.addEventListener('focusout', () => { window.__moves++; }, true);
    });
    await key(app, 'Enter');
    const kept = await app.page.evaluate(() => {
      const bs = [...document.querySelectorAll('#mirror button')];
      return { old: bs.filter((b) => b.__old).map((b) => b.textContent), moves: window.__moves,
               focused: document.activeElement.textContent };
    });
    assert.equal(kept.moves, 0, 'focus stayed put');
    assert.equal(kept.focused, 'Clothes');
    for (const n of ['Body', 'Clothes', 'Shoes', 'Music', 'Save', 'Shuffle']) assert.ok(kept.old.includes(n), n + ' kept its node');
    // W: focus on the description, and it is no key press (the music plays on).
    await key(app, 'w');
    assert.equal(await app.page.evaluate(() => document.activeElement.id), 'wears');
    assert.match(await app.page.locator('#wears').innerText(), /^Skin tone/);
    assert.deepEqual(await app.page.evaluate(() => window.__sounds.filter((s) => s[1] > 5).map((s) => s[0])), ['start']);
    await app.tap('shufflebtn', 'touch');
    await app.page.waitForFunction(() => /Now: /.test(document.getElementById('said').textContent), null, { timeout: 5000 });
    // Shuffle shows the body's skin tones again, and says so.
    await app.page.waitForFunction(() => /Body, Skin showing/.test(document.getElementById('said').textContent), null, { timeout: 5000 });
    // Escape closes the app: no dead buttons stay, and the closing is said.
    await app.page.keyboard.press('Escape');
    await app.page.waitForFunction(() => document.querySelectorAll('#mirror button').length === 0, null, { timeout: 5000 });
    assert.match(await app.page.locator('#said').innerText(), /has closed/);
  } finally { await app.close(); }
});
