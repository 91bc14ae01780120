// Audits the served site: Lighthouse's four scores (mobile, the median of
// three runs, and desktop) and axe-core's violations on the three screens,
// all in Debian's chromium. usage: node audit.js SITE_DIR
'use strict';
const path = require('path');
const fs = require('fs');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { start } = require('../../tests/web/serve');

const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch (e) {}
  }
  throw new Error('no chromium on PATH (scripts/setup.sh installs it)');
}

const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];

async function lighthouseRun(url, desktop) {
  const { default: lighthouse } = await import('lighthouse');
  const chromeLauncher = await import('chrome-launcher');
  const chrome = await chromeLauncher.launch({ chromePath: chromiumPath(), chromeFlags: ['--headless=new', ...sandbox] });
  try {
    const config = desktop ? (await import('lighthouse/core/config/desktop-config.js')).default : undefined;
    const r = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES }, config);
    const scores = {};
    for (const c of CATEGORIES) scores[c] = Math.round((r.lhr.categories[c].score || 0) * 100);
    const failing = Object.values(r.lhr.audits)
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual')
      .map((a) => a.id);
    return { scores, failing, lcp: r.lhr.audits['largest-contentful-paint'].displayValue };
  } finally {
    await chrome.kill();
  }
}

function median(xs) { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }

async function axeScreens(url) {
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: sandbox });
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.avatar && Module.avatar.frames > 0, null, { timeout: 30000 });
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const tap = async (clip) => {
    const c = await page.evaluate((p) => JSON.parse(Module.ccall('web_probe', 'string', ['string'], [p])), clip);
    const r = await page.evaluate(() => { const b = document.getElementById('stage').getBoundingClientRect(); return { l: b.left, t: b.top, w: b.width, h: b.height }; });
    const s = Math.min(r.w / 854, r.h / 480);
    await page.touchscreen.tap(r.l + (r.w - 854 * s) / 2 + (c.x + c.w / 2) * s, r.t + (r.h - 480 * s) / 2 + (c.y + c.h / 2) * s);
    await page.waitForTimeout(400);
  };
  const out = {};
  for (const [screen, next] of [['title', 'startbtn'], ['theme', 'defaultbtn1'], ['dress-up', null]]) {
    await page.evaluate(axeSource);
    const res = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
    out[screen] = res.violations.map((v) => `${v.id} (${v.impact}, ${v.nodes.length})`);
    if (next) await tap(next);
  }
  await browser.close();
  return out;
}

(async () => {
  const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web', 'site'));
  if (!fs.existsSync(path.join(site, 'index.html'))) { console.error('no site in ' + site + ': run scripts/build-web.sh'); process.exit(2); }
  const server = await start(site, 0, null, { headers: true, advertOrigin: 'http://ads.avatar-creator.invalid' });
  try {
    const mobile = [];
    for (let i = 0; i < 3; ++i) mobile.push(await lighthouseRun(server.url, false));
    const desktop = await lighthouseRun(server.url, true);
    const med = {};
    for (const c of CATEGORIES) med[c] = median(mobile.map((m) => m.scores[c]));
    console.log('lighthouse mobile (median of 3): ' + CATEGORIES.map((c) => `${c} ${med[c]}`).join(', '));
    console.log('  runs: ' + mobile.map((m) => CATEGORIES.map((c) => m.scores[c]).join('/') + ` lcp ${m.lcp}`).join('; '));
    console.log('  failing audits: ' + ([...new Set(mobile.flatMap((m) => m.failing))].join(', ') || 'none'));
    console.log('lighthouse desktop: ' + CATEGORIES.map((c) => `${c} ${desktop.scores[c]}`).join(', '));
    console.log('  failing audits: ' + (desktop.failing.join(', ') || 'none'));
    const axe = await axeScreens(server.url);
    for (const [screen, v] of Object.entries(axe)) console.log(`axe ${screen}: ` + (v.length ? v.join(', ') : 'no violations'));
  } finally {
    await server.close();
  }
})().catch((e) => { console.error(e && e.stack || e); process.exit(1); });
