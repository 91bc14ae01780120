// Debian's chromium through playwright-core: never a downloaded browser.
'use strict';
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch (e) {}
  }
  throw new Error('no chromium on PATH (scripts/setup.sh installs it)');
}

async function launch() {
  const args = ['--autoplay-policy=no-user-gesture-required', '--use-fake-ui-for-media-stream'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

module.exports = { launch, chromiumPath };
