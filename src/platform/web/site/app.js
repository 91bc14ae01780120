// The page: puts the pack into the module's file system and its fonts into
// the document, then drives the app: frames on requestAnimationFrame at the
// pack's rate, pointer and key events, lifecycle notices, the canvas sized
// to the viewport at the device's pixel ratio and its safe area.
// Until the app is ready the page shows a picture of its title screen,
// fetches the script, the wasm and the pack side by side; its inline script keeps the taps.
(function () {
  'use strict';
  var canvas = document.getElementById('stage');
  var statusBox = document.getElementById('status');
  var errors = [];
  var frameRate = 30, running = false, shown = false, exited = false, raf = 0, last = -Infinity;

  var titlePicture = document.getElementById('title');
  function show(text) {
    if (titlePicture) titlePicture.style.display = 'none';
    statusBox.textContent = '';
    var pre = document.createElement('pre');
    pre.textContent = text;
    statusBox.appendChild(pre);
    statusBox.style.display = 'block';
  }

  // Fetches started before they are asked for, each handed out once.
  var early = {};
  function get(url) {
    var p = early[url];
    if (p) {
      delete early[url];
      return p;
    }
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status + ' ' + r.statusText);
      return r;
    });
  }
  function prefetch(url) {
    if (!early[url]) early[url] = get(url);
    return early[url];
  }
  // The pack's files while the script and the wasm are still on their way;
  // a failure shows when the loader asks for that file.
  prefetch('pack/files.json').then(function (r) { return r.clone().json(); }).then(function (files) {
    files.forEach(function (f) { if (!/^sounds\//.test(f.file)) prefetch('pack/' + f.file).catch(function () {}); });
  }).catch(function () {});
  var wasm = fetch('avatar.wasm');

  // Taps made before the app is ready (on the title picture), kept by the
  // page's inline script and replayed on the stage once it is drawn, so
  // that the first tap is not lost.
  function replay() {
    var waiting = window.avatarEarlyTaps ? window.avatarEarlyTaps() : [];
    waiting.forEach(function (t) {
      if (t.kind === 0) Module.avatar.resumeAudio();
      var p = at(t);
      Module._web_pointer(t.kind, t.id, t.touch, p[0], p[1]);
    });
  }

  // pack.json and its files into /pack. Sounds stay on the server: Web
  // Audio fetches them when the app makes them, so here they are only
  // names, for the pack's check that its files are there.
  var kPackWaitMs = 20000;

  // A pack that has not arrived in time, or cannot be fetched: say so, and
  // offer to try again (the page anew).
  function stalled(text) {
    show(text);
    var again = document.createElement('button');
    again.type = 'button';
    again.id = 'retry';
    again.textContent = 'Try again';
    again.style.cssText = 'font: inherit; padding: 10px 18px; border-radius: 22px; border: 0; margin-top: 12px;';
    again.addEventListener('click', function () { location.reload(); });
    statusBox.appendChild(document.createElement('br'));
    statusBox.appendChild(again);
  }

  // The app starts once the runtime is up and the pack is in, whichever
  // comes last; the runtime no longer waits for the pack.
  var packIn = null, packArrived = false;
  function loadPack(M) {
    var FS = M.FS, arrived = false;
    setTimeout(function () {
      if (!arrived) stalled('The app\'s pictures and sounds have not arrived after ' + kPackWaitMs / 1000 +
                            ' seconds. Check the connection, then try again.');
    }, kPackWaitMs);
    // The pack's own text is read by the app's loader, which names every fault.
    packIn = get('pack/files.json').then(function (r) { return r.json(); })
      .then(function (files) {
        var fonts = [];
        return Promise.all(files.map(function (f) {
          var path = '/pack/' + f.file, dir = path.slice(0, path.lastIndexOf('/'));
          FS.mkdirTree(dir);
          if (/^sounds\//.test(f.file)) {
            FS.writeFile(path, new Uint8Array(0));
            return null;
          }
          return get('pack/' + f.file).then(function (r) { return r.arrayBuffer(); }).then(function (b) {
            FS.writeFile(path, new Uint8Array(b));
            if (/^fonts\//.test(f.file)) fonts.push({ path: path, bytes: b });
          });
        })).then(function () {
          return Promise.all(fonts.map(function (f, i) {
            var family = 'avatar-pack-font-' + i, face = new FontFace(family, f.bytes);
            return face.load().then(function () {
              document.fonts.add(face);
              M.avatar.faces[f.path] = family;
            }, function () { console.warn('font ' + f.path + ' cannot be loaded'); });
          }));
        });
      })
      .then(function () { arrived = packArrived = true; return true; },
            function (e) {
              arrived = true;
              stalled('The app cannot start: ' + (e && e.message || e));
              console.error(e && e.stack || String(e));
              return false;
            });
  }

  function size() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio)), h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    // Safe-area insets (notches, rounded corners) as the page's CSS reads them.
    var st = getComputedStyle(document.documentElement), inset = function (side) {
      return (parseFloat(st.getPropertyValue('--inset-' + side)) || 0) * ratio;
    };
    Module._web_resize(w, h, ratio, inset('left'), inset('top'), inset('right'), inset('bottom'));
    // Drawn before the browser shows the resized canvas (cleared by its new
    // size): a turn shows the new arrangement at once, the strip with it.
    if (shown) Module._web_redraw();
  }

  // ---- frames ----
  // Frames only while something moves: a frame that says the next has
  // nothing to do ends the requests until the session wakes the page.
  function frame(t) {
    raf = 0;
    if (!running) return;
    var period = 1000 / frameRate;
    if (t - last < period - 2) {
      raf = requestAnimationFrame(frame);
      return;
    }
    last = t - last > 2 * period ? t : last + period;  // after a stall, pace afresh
    var more = Module._web_frame();
    if (!more) return;
    Module.avatar.frames++;
    if (Module.avatar.dirty) Module._web_redraw();
    if (more === 2 && !raf) raf = requestAnimationFrame(frame);
    Module.avatar.resting = !raf;
  }
  function resume() {
    if (!running || exited || raf || document.hidden) return;
    last = -Infinity;
    raf = requestAnimationFrame(frame);
    Module.avatar.resting = false;
  }
  function pause() {
    if (raf) cancelAnimationFrame(raf);
    raf = 0;
  }

  // ---- input ----
  function at(e) {
    var r = canvas.getBoundingClientRect(), k = canvas.width / Math.max(1, r.width);
    return [(e.clientX - r.left) * k, (e.clientY - r.top) * (canvas.height / Math.max(1, r.height))];
  }
  function wireInput() {
    function touchy(e) { return e.pointerType === 'touch' || e.pointerType === 'pen' ? 1 : 0; }
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      Module.avatar.resumeAudio();
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      var p = at(e);
      Module._web_pointer(0, e.pointerId, touchy(e), p[0], p[1]);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!touchy(e)) return;
      var p = at(e);
      Module._web_pointer(3, e.pointerId, 1, p[0], p[1]);
    });
    canvas.addEventListener('pointerup', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      var p = at(e);
      Module._web_pointer(1, e.pointerId, touchy(e), p[0], p[1]);
      e.preventDefault();
    });
    canvas.addEventListener('pointercancel', function (e) { Module._web_pointer(2, e.pointerId, 0, 0, 0); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // Tab moves through the mirror's buttons (the browser's own focus);
    // the arrows, and Enter and Space away from a button, go to the app's
    // focus. None of these is a key press for the app; every other key is.
    var MOVES = { ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down',
                  Home: 'first', End: 'last', PageUp: 'top', PageDown: 'bottom' };
    window.addEventListener('keydown', function (e) {
      if (exited) return;
      if (e.key === 'Tab') return;
      // W: what the figure wears, read out where it is kept (no key press of the app).
      if ((e.key === 'w' || e.key === 'W') && !e.ctrlKey && !e.altKey && !e.metaKey && Module.avatar.mirror.showWears()) {
        e.preventDefault();
        return;
      }
      var onButton = e.target && e.target.tagName === 'BUTTON';
      if (MOVES[e.key] || ((e.key === 'Enter' || e.key === ' ') && !onButton)) {
        if (e.key === 'Enter' || e.key === ' ') Module.avatar.resumeAudio();
        Module.ccall('web_focus_key', 'number', ['string'], [MOVES[e.key] || 'activate']);
        e.preventDefault();
        return;
      }
      if (e.key === 'Enter' || e.key === ' ' || e.repeat) return;  // a button's own click taps it
      Module.ccall('web_key', null, ['string'], [e.key]);
      if (e.key === 'Escape') e.preventDefault();
    });
  }

  // ---- lifecycle ----
  function active(on) { if (running) Module._web_active(on ? 1 : 0); }
  function inAdvert() {
    var el = document.activeElement;
    return el && el.tagName === 'IFRAME' && el.classList.contains('advert');
  }
  function wireLifecycle() {
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) { active(false); pause(); }
      else { active(true); Module.avatar.pageShown(); resume(); }
    });
    window.addEventListener('pagehide', function () { active(false); pause(); });
    window.addEventListener('pageshow', function () { if (!document.hidden) { active(true); resume(); } });
    // Focus moving into the advert strip is still the app in front.
    window.addEventListener('blur', function () { setTimeout(function () { if (!inAdvert()) active(false); }, 0); });
    window.addEventListener('focus', function () { active(true); });
    window.addEventListener('resize', size);
    if (window.ResizeObserver) new ResizeObserver(size).observe(canvas);
  }

  // ---- exit ----
  function exitPage() {
    exited = true;
    running = false;
    pause();
    Module.avatar.mirror.close(document.getElementById('closed').textContent);
    window.close();
    // A tab the page did not open stays: say so plainly.
    setTimeout(function () {
      document.getElementById('closed').style.display = 'block';
      canvas.style.display = 'none';
      document.getElementById('overlay').style.display = 'none';
    }, 50);
  }

  // ---- start ----
  window.Module = {
    canvas: canvas,
    preRun: [function () { loadPack(window.Module); }],
    // The wasm fetched from the start, compiled as it arrives.
    instantiateWasm: function (imports, done) {
      var compiled = WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(wasm, imports)
        : wasm.then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.instantiate(b, imports); });
      compiled.then(function (r) { done(r.instance, r.module); },
                    function (e) { show('The app cannot start: ' + (e && e.message || e)); });
      return {};
    },
    print: function (t) { console.log(t); },
    printErr: function (t) { errors.push(t); console.error(t); },
    onRuntimeInitialized: function () {
      // Time spent waiting for the pack compiles its loader instead of in the load.
      if (!packArrived) {
        var warmStart = performance.now();
        if (window.Module._web_warm() !== 1) console.warn('the loader warm-up failed');
        performance.measure('avatar-warm-up', { start: warmStart, end: performance.now() });
      }
      packIn.then(function (ok) { if (ok) startApp(); });
    },
  };

  function startApp() {
    var M = window.Module;
    M.avatar.canvas = canvas;
    M.avatar.overlay = document.getElementById('overlay');
    M.avatar.onExit = exitPage;
    M.avatar.wake = resume;
    M.avatar.mirror.root = document.getElementById('mirror');
    M.avatar.mirror.said = document.getElementById('said');
    M.avatar.mirror.onPick = function () { M.avatar.resumeAudio(); };
    var loadStart = performance.now();
    var status = M.ccall('web_start', 'number', ['string'], ['/pack']);
    performance.measure('avatar-pack-load', { start: loadStart, end: performance.now() });
    if (status !== 0) {
      show('The content pack is broken:\n' + errors.join('\n'));
      return;
    }
    statusBox.style.display = 'none';
    M.avatar.frames = 0;
    var rate = M._web_frame_rate();
    if (rate > 0 && rate <= 240) frameRate = rate;
    running = true;
    wireInput();
    wireLifecycle();
    size();
    // The title at once, in place of its picture, then the frames.
    M._web_frame();
    shown = true;
    if (titlePicture) titlePicture.style.display = 'none';
    performance.mark('avatar-first-frame');
    replay();
    // The audio context once the title is on screen, before a tap needs it.
    requestAnimationFrame(function () { setTimeout(function () { M.avatar.warmAudio(); }, 0); });
    keepOffline();
    resume();
  }

  // Said when the offline copy could not be stored (the browser's storage
  // full, say): the next start without the network would fail unannounced.
  function offlineFailed(why) {
    console.warn('no offline copy: ' + why);
    var box = document.getElementById('offline');
    box.textContent = 'The offline copy could not be stored (' + why + '): the next start needs the network.';
    box.style.display = 'block';
    setTimeout(function () { box.style.display = 'none'; }, 10000);
  }

  // The offline copy is fetched once the app runs, not beside what it needs to start.
  function keepOffline() {
    if (!('serviceWorker' in navigator && /^https?:$/.test(location.protocol))) return;
    navigator.serviceWorker.addEventListener('message', function (e) {
      if (e.data && typeof e.data.offlineFailed === 'string') offlineFailed(e.data.offlineFailed);
    });
    var register = function () {
      navigator.serviceWorker.register('sw.js').then(function (reg) {
        // A worker that cannot store the site ends redundant before it is installed.
        var w = reg.installing;
        if (!w) return;
        w.addEventListener('statechange', function () {
          if (w.state === 'redundant' && !reg.active) offlineFailed('storing the site failed');
        });
      }).catch(function (e) { offlineFailed(e.message); });
    };
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register);
  }
  var s = document.createElement('script');
  s.src = 'avatar.js';
  s.onerror = function () { show('The app cannot start: avatar.js is missing.'); };
  document.body.appendChild(s);
})();
