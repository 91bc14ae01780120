// The web services' browser half, run inside the module (--pre-js): Canvas2D
// drawing of the items the painter defines, PNG bytes from the canvas's own
// encoder, Web Audio, the advert frame, saving, wake lock and exit. The page
// (site/app.js) gives it the canvas and the layer the advert frame sits in.
Module.avatar = (function () {
  'use strict';
  var A = {
    canvas: null,        // the screen canvas, set by the page
    overlay: null,       // element the advert frames are placed in
    faces: {},           // font file in the pack folder -> loaded family name
    urlOf: function (file) { return file.replace(/^\/+/, ''); },  // pack file -> its address
    onExit: null,        // the page's handler once the app asked to exit
    dirty: false,        // something arrived late (an image): draw again
    wake: function () {},  // the page's: ask for frames again
    sent: 0,             // bytes the painter has handed over for drawing (for measuring)
  };

  // ---- drawing ----
  var items = [];
  var scratch = null;

  function rgba(r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')'; }

  var C = DRAW_CODES;  // written by the build from draw_codes.hpp

  function readPaint(p) {
    var i = 0, out = { fill: null, gradient: null, stroke: null, width: 1 };
    var code = p[i++];
    if (code === C.FillColour) {
      out.fill = rgba(p[i], p[i + 1], p[i + 2], p[i + 3]); i += 4;
    } else if (code === C.FillLinear || code === C.FillRadial) {
      var g = { radial: code === C.FillRadial, x0: p[i], y0: p[i + 1], x1: p[i + 2], y1: p[i + 3], r: p[i + 4], stops: [] };
      var n = p[i + 5]; i += 6;
      for (var s = 0; s < n; s++, i += 5)
        g.stops.push([p[i], rgba(p[i + 1], p[i + 2], p[i + 3], p[i + 4]), [p[i + 1], p[i + 2], p[i + 3], p[i + 4]]]);
      out.gradient = g;
    }
    if (p[i++] === 1) { out.stroke = rgba(p[i], p[i + 1], p[i + 2], p[i + 3]); out.width = p[i + 4]; }
    return out;
  }

  // The path commands the painter made, replayed.
  function readPath(cmds) {
    var p = new Path2D();
    for (var i = 0; i < cmds.length;) {
      var op = cmds[i];
      if (op === C.PathMove) { p.moveTo(cmds[i + 1], cmds[i + 2]); i += 3; }
      else if (op === C.PathLine) { p.lineTo(cmds[i + 1], cmds[i + 2]); i += 3; }
      else if (op === C.PathCubic) { p.bezierCurveTo(cmds[i + 1], cmds[i + 2], cmds[i + 3], cmds[i + 4], cmds[i + 5], cmds[i + 6]); i += 7; }
      else { p.closePath(); i += 1; }
    }
    return p;
  }

  A.defineShape = function (id, cmds, paint) {
    items[id] = { type: 'shape', path: readPath(cmds), paint: readPaint(paint), gradients: new Map() };
  };

  // Lines placed by the painter: [size, r g b a, then x and baseline of each].
  A.defineText = function (id, lines, file, s) {
    var placed = lines.map(function (text, i) { return { text: text, x: s[5 + 2 * i], y: s[6 + 2 * i] }; });
    items[id] = { type: 'text', file: file, size: s[0], colour: rgba(s[1], s[2], s[3], s[4]), lines: placed };
  };

  A.defineImage = function (id, file, box) {
    var it = { type: 'image', bitmap: null, x: box[0], y: box[1], w: box[2], h: box[3] };
    items[id] = it;
    try {
      var bytes = FS.readFile(file);
      createImageBitmap(new Blob([bytes])).then(function (b) { it.bitmap = b; A.dirty = true; A.wake(); },
                                                function () { A.log('image ' + file + ': cannot be decoded'); });
    } catch (e) {
      A.log('image ' + file + ': cannot be read');
    }
  };

  function gradientFor(ctx, it) {
    var g = it.gradients.get(ctx);
    if (g) return g;
    var d = it.paint.gradient;
    g = d.radial ? ctx.createRadialGradient(d.x0, d.y0, 0, d.x0, d.y0, d.r)
                 : ctx.createLinearGradient(d.x0, d.y0, d.x1, d.y1);
    // Canvas mixes stops premultiplied, cairo mixes the colours first: where
    // alpha changes, stops between the pack's carry cairo's mix.
    d.stops.forEach(function (s, i) {
      var p = d.stops[i - 1];
      if (p && p[2][3] !== s[2][3] && s[0] > p[0]) {
        for (var k = 1; k < 8; k++) {
          var t = k / 8, c = p[2].map(function (v, j) { return v + (s[2][j] - v) * t; });
          g.addColorStop(p[0] + (s[0] - p[0]) * t, rgba(Math.round(c[0]), Math.round(c[1]), Math.round(c[2]), c[3]));
        }
      }
      g.addColorStop(s[0], s[1]);
    });
    it.gradients.set(ctx, g);
    return g;
  }

  function fontOf(file, size) {
    return size + 'px "' + (A.faces[file] || 'sans-serif') + '"';
  }

  // The measures the painter lays text out with, as this canvas draws it.
  var measurer = null;
  function measuring(file, size) {
    if (!measurer) {
      var c = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1) : document.createElement('canvas');
      measurer = c.getContext('2d');
      prepare(measurer);
    }
    measurer.font = fontOf(file, size);
    return measurer;
  }
  A.fontExtents = function (file, size) {
    var m = measuring(file, size).measureText('Hg');
    return [m.fontBoundingBoxAscent, m.fontBoundingBoxDescent];
  };
  A.textAdvance = function (file, size, text) { return measuring(file, size).measureText(text).width; };

  function drawItem(ctx, it) {
    if (it.type === 'shape') {
      var p = it.paint;
      if (p.gradient || p.fill) {
        ctx.fillStyle = p.gradient ? gradientFor(ctx, it) : p.fill;
        ctx.fill(it.path, C.ShapeFillEvenOdd ? 'evenodd' : 'nonzero');
      }
      if (p.stroke) {
        ctx.strokeStyle = p.stroke;
        ctx.lineWidth = p.width;
        ctx.stroke(it.path);
      }
    } else if (it.type === 'text') {
      ctx.font = fontOf(it.file, it.size);
      ctx.fillStyle = it.colour;
      for (var i = 0; i < it.lines.length; i++) ctx.fillText(it.lines[i].text, it.lines[i].x, it.lines[i].y);
    } else if (it.type === 'image' && it.bitmap && it.w > 0 && it.h > 0) {
      ctx.drawImage(it.bitmap, it.x, it.y, it.w, it.h);
    }
  }

  function prepare(ctx) {
    ctx.fontKerning = 'none';
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.imageSmoothingQuality = 'high';
  }

  // Records of C.Record numbers: an item id and its matrix, or an overlay's
  // clip (x y w h), unclip, or ring (x y w h, width, colour as 0xRRGGBBAA).
  function drawList(ctx, list) {
    var n = C.Record;
    for (var i = 0; i + n - 1 < list.length; i += n) {
      var code = list[i];
      if (code === C.ListClip) {
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.beginPath();
        ctx.rect(list[i + 1], list[i + 2], list[i + 3], list[i + 4]);
        ctx.clip();
        continue;
      }
      if (code === C.ListUnclip) { ctx.restore(); continue; }
      if (code === C.ListRing) {
        var c = list[i + 6];
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.strokeStyle = rgba(Math.floor(c / 16777216) % 256, Math.floor(c / 65536) % 256, Math.floor(c / 256) % 256, (c % 256) / 255);
        ctx.lineWidth = list[i + 5];
        ctx.strokeRect(list[i + 1], list[i + 2], list[i + 3], list[i + 4]);
        continue;
      }
      var it = items[code];
      if (!it) continue;
      ctx.setTransform(list[i + 1], list[i + 2], list[i + 3], list[i + 4], list[i + 5], list[i + 6]);
      drawItem(ctx, it);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }

  A.drawScreen = function (f, list) {
    var c = A.canvas;
    placeAdverts();
    if (!c) return;
    var ctx = A.screenContext || (A.screenContext = c.getContext('2d', { alpha: false }));
    prepare(ctx);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = rgba(f[0], f[1], f[2], 1);
    ctx.fillRect(0, 0, c.width, c.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(f[6], f[7], f[8], f[9]);
    ctx.clip();
    ctx.fillStyle = rgba(f[3], f[4], f[5], 1);
    ctx.fillRect(f[6], f[7], f[8], f[9]);
    drawList(ctx, list);
    ctx.restore();
    A.dirty = false;
  };

  function cardPath(ctx, c) {
    var x = c[0], y = c[1], w = c[2], h = c[3], r = Math.min(c[4], w / 2, h / 2);
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  // The loupe: its card (geometry and colours from the app's one
  // definition: x y w h radius rim-width, fill rgba, rim rgba) over the
  // screen with a clip drawn inside it.
  A.drawCard = function (c, list) {
    var ctx = A.screenContext;
    if (!ctx) return;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    cardPath(ctx, c);
    ctx.fillStyle = rgba(c[6], c[7], c[8], c[9]);
    ctx.fill();
    ctx.save();
    ctx.clip();
    drawList(ctx, list);
    ctx.restore();
    cardPath(ctx, c);
    ctx.lineWidth = c[5];
    ctx.strokeStyle = rgba(c[10], c[11], c[12], c[13]);
    ctx.stroke();
    ctx.restore();
  };

  function scratchContext(w, h) {
    if (!scratch) {
      scratch = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h)
              : (typeof document !== 'undefined' ? document.createElement('canvas') : null);
      if (!scratch) return null;
    }
    scratch.width = w;
    scratch.height = h;
    var ctx = scratch.getContext('2d', { willReadFrequently: true });
    if (ctx) prepare(ctx);
    return ctx;
  }

  // The painter hands straight RGBA bytes, as canvases hold them.
  function toImageData(rgba, w, h) {
    return new ImageData(new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + w * h * 4)), w, h);
  }

  A.drawBitmap = function (rgba, w, h, list) {
    var ctx = scratchContext(w, h);
    if (!ctx) return false;
    ctx.putImageData(toImageData(rgba, w, h), 0, 0);
    drawList(ctx, list);
    HEAPU8.set(ctx.getImageData(0, 0, w, h).data, rgba);
    return true;
  };

  // The canvas's own encoder, synchronous through toDataURL.
  A.encodePng = function (rgba, w, h) {
    var c = typeof document !== 'undefined' ? document.createElement('canvas') : null;
    if (!c) return null;
    c.width = w;
    c.height = h;
    var ctx = c.getContext('2d');
    if (!ctx) return null;
    ctx.putImageData(toImageData(rgba, w, h), 0, 0);
    var url = c.toDataURL('image/png');
    var comma = url.indexOf(',');
    if (url.slice(0, comma) !== 'data:image/png;base64') return null;
    var bin = atob(url.slice(comma + 1)), out = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  };

  // ---- application ----
  var wakeLock = null, wantAwake = false;
  function requestWakeLock() {
    if (!wantAwake || wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (l) {
      wakeLock = l;
      l.addEventListener('release', function () { wakeLock = null; });
    }, function () {});
  }
  A.keepAwake = function () { wantAwake = true; requestWakeLock(); };
  A.pageShown = function () { requestWakeLock(); };

  A.exit = function () { if (A.onExit) A.onExit(); };
  A.log = function (line) { console.log('[avatar] ' + line); };

  // ---- sound ----
  var audio = null, sounds = [null], channels = [null];
  function context() {
    if (audio === null) {
      var Ctx = typeof AudioContext !== 'undefined' ? AudioContext : (typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null);
      try { audio = Ctx ? new Ctx() : false; } catch (e) { audio = false; }
      decodeAll();
      restSoon();
    }
    return audio || null;
  }
  // A running context renders silence on the audio thread all the time:
  // once nothing has played for a moment it is suspended, and the next
  // sound resumes it (the page was allowed sound before, so it may).
  var sounding = 0, restTimer = 0, rested = false;
  var kAudioRestMs = 1000;
  function restSoon() {
    if (restTimer) clearTimeout(restTimer);
    restTimer = setTimeout(function () {
      restTimer = 0;
      if (!audio || sounding > 0 || audio.state !== 'running') return;
      rested = true;
      audio.suspend().catch(function () {});
    }, kAudioRestMs);
  }
  A.audioState = function () { return audio ? audio.state : 'none'; };
  // Autoplay rules: the context may only start inside a tap.
  // A sound played while the tap's resume is under way starts once it is
  // done, so the first tap's click is heard.
  var resuming = null;
  A.resumeAudio = function () {
    var c = context();
    if (!c || c.state !== 'suspended' || resuming) return;
    rested = false;
    resuming = c.resume().catch(function () {}).then(function () { resuming = null; restSoon(); });
  };
  // Making the context costs tens of milliseconds (the audio device), so it
  // is made after the first frame (A.warmAudio), or by the first tap or
  // sound if they come sooner; the files are fetched at once and decoded then.
  A.soundCreate = function (asset, file) {
    var s = { asset: asset, buffer: null, failed: false, waiting: [], bytes: null };
    sounds.push(s);
    var fail = function () { s.failed = true; s.waiting = []; A.log('sound ' + asset + ': cannot be played'); };
    s.bytes = fetch(A.urlOf(file)).then(function (r) {
      if (!r.ok) throw new Error(r.status);
      return r.arrayBuffer();
    });
    s.bytes.catch(function () {});
    s.decode = function (c) {
      s.decode = null;
      s.bytes.then(function (b) { return c.decodeAudioData(b); }).then(function (buf) {
        s.buffer = buf;
        s.bytes = null;
        s.waiting.splice(0).forEach(function (start) { start(); });
      }).catch(fail);
    };
    if (audio !== null) decodeAll();
    return sounds.length - 1;
  };
  function decodeAll() {
    var c = context();
    for (var i = 1; i < sounds.length; i++) {
      var s = sounds[i];
      if (!s || !s.decode) continue;
      if (c) s.decode(c);
      else { s.decode = null; s.failed = true; }
    }
  }
  A.warmAudio = function () { context(); };
  A.soundPlay = function (id, startMs, loops) {
    var s = sounds[id], c = context();
    var ch = { source: null, stopped: false };
    channels.push(ch);
    if (c && rested && c.state === 'suspended') A.resumeAudio();
    if (!s || !c || s.failed || (c.state !== 'running' && !resuming)) return channels.length - 1;  // silence
    var start = function () {
      if (ch.stopped) return;
      var src = c.createBufferSource();
      src.buffer = s.buffer;
      src.connect(c.destination);
      var offset = Math.max(0, startMs / 1000);
      if (loops > 1) {
        src.loop = true;
        src.start(0, offset % s.buffer.duration);
        if (loops < 1000) src.stop(c.currentTime + s.buffer.duration * loops - offset);
      } else {
        src.start(0, offset);
      }
      ch.source = src;
      sounding++;
      src.onended = function () {
        ch.source = null;
        if (--sounding === 0) restSoon();
      };
    };
    var ready = function () {
      if (c.state !== 'running') return;
      if (s.buffer) start(); else s.waiting.push(start);
    };
    if (resuming) resuming.then(ready); else ready();
    return channels.length - 1;
  };
  A.channelStop = function (id) {
    var ch = channels[id];
    if (!ch) return;
    ch.stopped = true;
    if (ch.source) { try { ch.source.stop(); } catch (e) {} ch.source = null; }
    channels[id] = null;
  };

  // ---- advert frames ----
  // A link of the page that opens a new browsing context (target=_blank, a
  // tap's window.open) opens outside the app, free of the frame's sandbox;
  // the frame itself stays sandboxed and never navigates the app.
  var SANDBOX = 'allow-scripts allow-popups allow-popups-to-escape-sandbox';
  var adverts = {}, placed = { x: 0, y: 0, scale: 1 }, strip = { x: 0, y: 0, scale: 1 };
  function advert(id) {
    var v = adverts[id];
    if (v) return v;
    var f = document.createElement('iframe');
    f.setAttribute('sandbox', SANDBOX);
    f.setAttribute('referrerpolicy', 'no-referrer');
    f.className = 'advert';
    f.title = 'Advert';
    // Blank until the advert's host answers: no Tab stop with nothing in it.
    f.tabIndex = -1;
    f.style.display = 'none';
    v = adverts[id] = { frame: f, rect: [0, 0, 0, 0], loads: 0, tries: 0, asked: '', fetched: '' };
    f.addEventListener('load', function () {
      if (v.loads++ === 0) return;  // the first load is the page the app asked for
      var where;
      try { where = f.contentWindow.location.href; } catch (e) { where = null; }
      report(id, where || 'about:unreadable');
    });
    (A.overlay || document.body).appendChild(f);
    return v;
  }
  function report(id, url) {
    var v = adverts[id];
    if (!v) return;
    // The page asked for over the page's own scheme is still the page asked for.
    if (url === v.fetched) url = v.asked;
    Module.ccall('web_advert_location', null, ['number', 'string'], [id, url]);
  }
  function place(v) {
    var r = v.rect, s = strip.scale, st = v.frame.style;
    st.left = (strip.x + r[0] * s) + 'px';
    st.top = (strip.y + r[1] * s) + 'px';
    st.width = (r[2] * s) + 'px';
    st.height = (r[3] * s) + 'px';
  }
  // A tap in a frame takes the focus from the app's window; the page going
  // out of sight soon after is a link of the advert opened outside (the
  // browser opened it, in a new tab): the strip closes, nothing more opens.
  if (typeof window !== 'undefined') {
    window.addEventListener('blur', function () {
      setTimeout(function () {
        for (var id in adverts) if (document.activeElement === adverts[id].frame) adverts[id].tapped = Date.now();
      }, 0);
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState !== 'hidden') return;
      for (var id in adverts)
        if (adverts[id].tapped && Date.now() - adverts[id].tapped < 2000) report(Number(id), 'about:opened-outside');
    });
  }
  if (typeof window !== 'undefined') {
    window.addEventListener('message', function (e) {
      for (var id in adverts) {
        if (adverts[id].frame.contentWindow !== e.source) continue;
        var d = e.data, url = typeof d === 'string' ? d : (d && typeof d.location === 'string' ? d.location : null);
        if (url && url.length <= 2048) report(Number(id), url);
      }
    });
  }
  A.advertRect = function (id, x, y, w, h) { var v = advert(id); v.rect = [x, y, w, h]; place(v); };
  // An https page asks for the advert over https too. Scripts and pop-ups,
  // no top navigation; a page from elsewhere keeps its own origin (so that
  // its location can be read), a page of the site's own origin gets none,
  // so it cannot reach the app. The strip stays plain white until the
  // advert's host answers: an unreachable or refusing host never shows the
  // browser's error page.
  A.advertLoad = function (id, url) {
    var v = advert(id), f = v.frame, target = url;
    if (typeof location !== 'undefined' && location.protocol === 'https:' && /^http:/i.test(url))
      target = 'https:' + url.slice(5);
    var own = false;
    try { own = new URL(target, location.href).origin === location.origin; } catch (e) {}
    f.setAttribute('sandbox', own ? SANDBOX : SANDBOX + ' allow-same-origin');
    v.asked = url;
    v.fetched = target;
    v.loads = 0;
    var tries = ++v.tries;
    fetch(target, { mode: 'no-cors', cache: 'no-store', credentials: 'omit', referrerPolicy: 'no-referrer' })
      .then(function () {
        if (adverts[id] !== v || v.tries !== tries) return;
        f.src = target;
        f.removeAttribute('tabindex');
      },
            function () { A.log('advert: ' + target + ' cannot be reached'); });
  };
  A.advertShow = function (id, shown) { advert(id).frame.style.display = shown ? 'block' : 'none'; };
  A.advertDrop = function (id) {
    var v = adverts[id];
    if (!v) return;
    delete adverts[id];
    v.frame.remove();
  };
  // The stage's placement on the page, and the strip's (its own where the
  // arrangement shows it apart), in CSS px.
  // The frames move when the screen is next drawn, in the same task: moved
  // at once, a turned phone showed the strip over the old screen's controls.
  var placeDue = false;
  A.stagePlaced = function (x, y, scale, sx, sy, ss) {
    placed = { x: x, y: y, scale: scale };
    strip = { x: sx, y: sy, scale: ss };
    A.placed = { x: x, y: y, scale: scale, strip: strip };
    placeDue = true;
  };
  function placeAdverts() {
    if (!placeDue) return;
    placeDue = false;
    for (var id in adverts) place(adverts[id]);
  }

  A.openUrl = function (url, win) { window.open(url, win || '_blank', 'noopener'); };

  // ---- saving ----
  // Outcomes go by name; the app tells which names there are. What the
  // browser did with the picture is the report's text, and is read out
  // beside the banner's own message.
  function outcome(request, kind, text) {
    if (kind === 'complete' && text && Module.avatar.mirror) Module.avatar.mirror.announce(text);
    Module.ccall('web_save_outcome', null, ['number', 'string', 'string'], [request, kind, text || kind]);
  }
  function failure(e) {
    if (e && e.name === 'AbortError') return 'cancel';
    if (e && (e.name === 'SecurityError' || e.name === 'NotAllowedError')) return 'security-error';
    return 'io-error';
  }
  function download(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  }
  A.saveFile = function (request, bytes, name) {
    var blob = new Blob([bytes], { type: 'image/png' });
    if (typeof window.showSaveFilePicker === 'function') {
      window.showSaveFilePicker({ suggestedName: name,
                                  types: [{ description: 'PNG picture', accept: { 'image/png': ['.png'] } }] })
        .then(function (handle) {
          return handle.createWritable().then(function (w) {
            return w.write(blob).then(function () { return w.close(); });
          }).then(function () { outcome(request, 'complete', 'The picture is saved as ' + (handle.name || name) + ', where you chose.'); },
                  function (e) { var k = failure(e); outcome(request, k === 'cancel' ? 'io-error' : k, String(e && e.message || e)); });
        }, function (e) { var k = failure(e); outcome(request, k, k === 'cancel' ? 'cancel' : String(e && e.message || e)); });
      return;
    }
    var file = typeof File !== 'undefined' ? new File([blob], name, { type: 'image/png' }) : null;
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file] }).then(function () { outcome(request, 'complete', 'The picture ' + name + ' went to the share sheet.'); },
        function (e) { var k = failure(e); outcome(request, k, k === 'cancel' ? 'cancel' : String(e && e.message || e)); });
      return;
    }
    try {
      download(blob, name);
      setTimeout(function () { outcome(request, 'complete', 'The picture is downloaded as ' + name + '.'); }, 0);
    } catch (e) {
      setTimeout(function () { outcome(request, 'io-error', String(e && e.message || e)); }, 0);
    }
  };

  return A;
})();
