// The page's mirror of the stage's controls for screen readers and the
// keyboard, run inside the module (--pre-js) after runtime.js: one real
// button per control, named and laid over its control, in the order Tab
// takes them; items carry aria-pressed. Focusing a button moves the app's
// focus (the painter draws its ring over the stage), activating it taps the
// control. Lines to
// read out go to a polite live region. The page gives it the elements.
Module.avatar.mirror = (function () {
  'use strict';
  var A = Module.avatar;
  var M = {
    root: null,   // the container of the buttons (inside the page's main)
    said: null,   // the live region
    onPick: null, // the page's hook when a button is activated (audio may start)
  };
  var buttons = [], labels = '', generation = 0, placed = { x: 0, y: 0, scale: 1 }, controls = [];
  var syncing = false;

  var stagePlaced = A.stagePlaced;
  A.stagePlaced = function (x, y, scale) {
    stagePlaced.apply(A, arguments);
    placed = { x: x, y: y, scale: scale };
    layout();
  };

  function layout() {
    for (var i = 0; i < buttons.length && i < controls.length; ++i) {
      var c = controls[i], st = buttons[i].style, s = placed.scale;
      st.left = (placed.x + c.x * s) + 'px';
      st.top = (placed.y + c.y * s) + 'px';
      st.width = Math.max(1, c.w * s) + 'px';
      st.height = Math.max(1, c.h * s) + 'px';
    }
  }

  function pick(i, tap) {
    if (tap && M.onPick) M.onPick();
    Module._web_mirror_pick(generation, i, tap ? 1 : 0);
  }

  function build(list) {
    var had = M.root.contains(document.activeElement);
    M.root.textContent = '';
    buttons = list.map(function (c, i) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = c.l;
      b.addEventListener('focus', function () { if (!syncing) pick(i, false); });
      b.addEventListener('click', function (e) { e.preventDefault(); pick(i, true); });
      M.root.appendChild(b);
      return b;
    });
    return had;
  }

  M.update = function (msg) {
    if (!M.root) return;
    generation = msg.generation;
    controls = msg.controls;
    var sig = msg.screen + '\n' + controls.map(function (c) { return c.l; }).join('\n');
    var refocus = false;
    if (sig !== labels) {
      labels = sig;
      refocus = build(controls);
    }
    for (var i = 0; i < buttons.length; ++i) {
      var p = controls[i].p;
      if (p < 0) buttons[i].removeAttribute('aria-pressed');
      else buttons[i].setAttribute('aria-pressed', p ? 'true' : 'false');
    }
    layout();
    // The keyboard moved the app's focus (arrows, or a new screen while a
    // button had focus): the page's focus follows.
    var want = buttons[msg.focus];
    var inside = M.root.contains(document.activeElement);
    if (want && document.activeElement !== want && (refocus || inside || msg.ring)) {
      syncing = true;
      try { want.focus({ preventScroll: true }); } finally { syncing = false; }
    }
  };

  M.announce = function (text) {
    if (!M.said) return;
    var line = document.createElement('p');
    line.textContent = text;
    M.said.appendChild(line);
    while (M.said.childNodes.length > 4) M.said.removeChild(M.said.firstChild);
  };

  return M;
})();
