// A static file server for the site folder on 127.0.0.1, gzip when the
// browser takes it. usage: node serve.js DIR [PORT]; also a module for tests.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const crypto = require('crypto');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.ttf': 'font/ttf', '.wav': 'audio/wav', '.mp3': 'audio/mpeg', '.css': 'text/css',
};
const COMPRESSED = new Set(['.png', '.woff2']);

// Resolves a request path inside `root`, or null.
function inside(root, urlPath) {
  let rel;
  try { rel = decodeURIComponent(urlPath.split('?')[0]); } catch (e) { return null; }
  if (rel.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + rel));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  return file;
}

// What a host should send with the site (README lists them): the page may
// load only its own files, run its own scripts and WebAssembly, show the
// advert page's origin in a frame (and ask it whether it answers) and nothing else in one, be framed by
// nobody, and share no window with other origins.
// The page's one inline style block and one inline script, by their hashes: no other inline style or script runs.
function inlineHash(page, tag) {
  const m = new RegExp(`<${tag}>([\\s\\S]*?)<\\/${tag}>`).exec(page || '');
  return m ? "'sha256-" + crypto.createHash('sha256').update(m[1], 'utf8').digest('base64') + "'" : null;
}
const styleHash = (page) => inlineHash(page, 'style');
const scriptHash = (page) => inlineHash(page, 'script');

// Powers the page uses, for itself only: full screen (the landscape offer),
// the wake lock and sound; nothing else, and nothing for the advert frame.
// (The share sheet has no name this browser knows: an unknown one is an error.)
const PERMISSIONS = [
  'fullscreen=(self)', 'screen-wake-lock=(self)', 'autoplay=(self)',
  'accelerometer=()', 'camera=()', 'display-capture=()', 'encrypted-media=()', 'geolocation=()', 'gyroscope=()',
  'hid=()', 'idle-detection=()', 'magnetometer=()', 'microphone=()', 'midi=()', 'payment=()',
  'picture-in-picture=()', 'publickey-credentials-get=()', 'serial=()', 'usb=()', 'xr-spatial-tracking=()',
  'clipboard-read=()', 'clipboard-write=()',
].join(', ');

function securityHeaders(advertOrigin, page) {
  const csp = [
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval'" + (scriptHash(page) ? ' ' + scriptHash(page) : ''),
    "style-src 'self'" + (styleHash(page) ? ' ' + styleHash(page) : ''),
    "img-src 'self' data: blob:",
    "font-src 'self'",
    // The advert's origin too: the page asks it, without cookies, whether it
    // answers before it shows it, so a dead host leaves the strip white.
    "connect-src 'self'" + (advertOrigin ? ' ' + advertOrigin : ''),
    "media-src 'self' blob:",
    "worker-src 'self'",
    "manifest-src 'self'",
    'frame-src ' + (advertOrigin || "'none'"),
    "object-src 'none'",
    "base-uri 'self'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; ');
  return {
    'content-security-policy': csp,
    'cross-origin-opener-policy': 'same-origin',
    'x-content-type-options': 'nosniff',
    'referrer-policy': 'no-referrer',
    'permissions-policy': PERMISSIONS,
  };
}

// `options.headers`: send the security headers, with `options.advertOrigin`
// the one origin allowed in a frame.
function start(dir, port = 0, extra = null, options = {}) {
  const root = path.resolve(dir);
  let page = null;
  try { page = fs.readFileSync(path.join(root, 'index.html'), 'utf8'); } catch (e) {}
  // Every answer carries them, errors too.
  const security = options.headers ? securityHeaders(options.advertOrigin, page) : {};
  const served = { bytes: 0, requests: [] };
  const server = http.createServer((req, res) => {
    if (extra && extra(req, res)) return;
    let file = inside(root, req.url);
    if (!file) { res.writeHead(400, security); res.end(); return; }
    if (file === root || (fs.existsSync(file) && fs.statSync(file).isDirectory())) file = path.join(file, 'index.html');
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { ...security, 'content-type': 'text/plain' }); res.end('not found'); return; }
      const ext = path.extname(file);
      // Revalidated on each use, as static hosts do: unchanged files cost a 304.
      const etag = '"' + crypto.createHash('sha1').update(data).digest('hex').slice(0, 20) + '"';
      const headers = { ...security, 'content-type': TYPES[ext] || 'application/octet-stream', 'cache-control': 'no-cache', etag };
      if (req.headers['if-none-match'] === etag) {
        served.requests.push({ url: req.url, bytes: 0 });
        res.writeHead(304, headers);
        res.end();
        return;
      }
      let body = data;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !COMPRESSED.has(ext)) {
        body = zlib.gzipSync(data, { level: 9 });
        headers['content-encoding'] = 'gzip';
      }
      headers['content-length'] = body.length;
      served.bytes += body.length;
      served.requests.push({ url: req.url, bytes: body.length });
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => {
    const url = `http://127.0.0.1:${server.address().port}/`;
    resolve({ server, url, served, close: () => new Promise((r) => server.close(r)) });
  }));
}

module.exports = { start, securityHeaders, styleHash, scriptHash };

if (require.main === module) {
  const args = process.argv.slice(2);
  let advertOrigin = null;
  const at = args.indexOf('--advert-origin');
  if (at >= 0) { advertOrigin = args[at + 1]; args.splice(at, 2); }
  const [dir, port] = args;
  if (!dir || (at >= 0 && !/^https?:\/\/[A-Za-z0-9.-]+(:\d+)?$/.test(advertOrigin || ''))) {
    console.error('usage: node serve.js DIR [PORT] [--advert-origin http://HOST[:PORT]]');
    process.exit(2);
  }
  start(dir, Number(port || 8080), null, { headers: true, advertOrigin }).then(({ url }) => {
    const page = fs.readFileSync(path.join(path.resolve(dir), 'index.html'), 'utf8');
    console.log(`serving ${dir} at ${url}`);
    console.log('with the page\'s inline style as ' + styleHash(page) + ' and its inline script as ' + scriptHash(page));
  });
}
