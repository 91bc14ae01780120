// The dress-up screen in the browser against the native avatar-script
// snapshot of the same taps: equal, within a small tolerance, at points that
// lie inside flat areas of the native picture (edges differ by anti-aliasing).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Site, ROOT } = require('./harness');

const TAPS = ['startbtn', 'defaultbtn13', 'catbtnclothes', 'clothingbuttons.dresstab', 'dressbtns.buttonmaskdress5'];
const ADVERT = { x: 321, y: 420, w: 480, h: 60 };  // drawn by neither the same way

test('dress-up screen matches the native snapshot', async () => {
  const native = path.join(ROOT, 'build', 'avatar-script');
  assert.ok(fs.existsSync(native), 'build the native tree first (scripts/build.sh)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'avatar-web-'));
  const shot = path.join(dir, 'native.png');
  // The phone's arrangement on both sides: the page picks it from its shape.
  const script = 'arrange phone\n' + TAPS.map((p) => 'tap ' + p).join('\ntick\n') + '\ntick\nsnapshot ' + shot + '\n';
  execFileSync(native, ['-'], { input: script });

  const site = new Site();
  await site.open();
  try {
    const app = await site.app({ viewport: { width: 1040, height: 480 }, deviceScaleFactor: 1 });
    for (const p of TAPS) await app.tap(p);
    await app.frames(3);
    const result = await app.page.evaluate(async ({ png, advert }) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const cx = c.getContext('2d');
      cx.drawImage(img, 0, 0);
      const want = cx.getImageData(0, 0, c.width, c.height).data;
      const screen = document.getElementById('stage');
      const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
      const W = c.width, H = c.height, at = (d, x, y, k) => d[(y * W + x) * 4 + k];
      const flat = (x, y) => {
        for (let dy = -3; dy <= 3; dy++) for (let dx = -3; dx <= 3; dx++)
          for (let k = 0; k < 3; k++) if (Math.abs(at(want, x + dx, y + dy, k) - at(want, x, y, k)) > 2) return false;
        return true;
      };
      const points = [], bad = [];
      for (let y = 8; y < H - 8; y += 23) for (let x = 8; x < W - 8; x += 29) {
        if (x >= advert.x - 4 && x < advert.x + advert.w + 4 && y >= advert.y - 4) continue;
        if (!flat(x, y)) continue;
        points.push([x, y]);
        for (let k = 0; k < 3; k++) {
          if (Math.abs(at(got, x, y, k) - at(want, x, y, k)) > 6) {
            bad.push([x, y, [0, 1, 2].map((j) => at(got, x, y, j)), [0, 1, 2].map((j) => at(want, x, y, j))]);
            break;
          }
        }
      }
      return { size: [W, H, screen.width, screen.height], points: points.length, bad };
    }, { png: fs.readFileSync(shot).toString('base64'), advert: ADVERT });
    await app.close();
    assert.deepEqual(result.size.slice(0, 2), result.size.slice(2));
    assert.ok(result.points >= 100, 'too few flat points: ' + result.points);
    assert.deepEqual(result.bad.slice(0, 10), []);
  } finally {
    await site.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
