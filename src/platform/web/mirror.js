// The page's mirror of the stage's controls for screen readers and the
// keyboard, run inside the module (--pre-js) after runtime.js: the screen's
// heading, what the figure wears (on the dress-up screen), and one real
// button per control, named and laid over its control, in the order Tab
// takes them, gathered in a named group per panel (a tab list for tabs);
// items carry aria-pressed, tabs aria-selected, categories aria-expanded,
// hair pages aria-current. Nodes are kept across updates by the control's
// path: only what changed changes, and a focused button stays where it is.
// Focusing a button moves the app's focus (the painter draws its ring over
// the stage), activating it taps the control. Lines to read out go to a
// polite live region. The page gives it the elements.
Module.avatar.mirror = (function () {
  'use strict';
  var A = Module.avatar;
  var M = {
    root: null,   // the container of the buttons (inside the page's main)
    said: null,   // the live region
    onPick: null, // the page's hook when a button is activated (audio may start)
  };
  var generation = 0, placed = { x: 0, y: 0, scale: 1 }, controls = [];
  var buttons = [];          // in the order of `controls`
  var byKey = new Map();     // control path -> its button
  var groups = new Map();    // group name -> its element
  var heading = null, wears = null, wearsText = null;
  var syncing = false, closed = false;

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

  function pick(b, tap) {
    if (tap && M.onPick) M.onPick();
    Module._web_mirror_pick(generation, Number(b.dataset.index), tap ? 1 : 0);
  }

  function button(key) {
    var b = byKey.get(key);
    if (b) return b;
    b = document.createElement('button');
    b.type = 'button';
    b.addEventListener('focus', function () { if (!syncing) pick(b, false); });
    b.addEventListener('click', function (e) { e.preventDefault(); pick(b, true); });
    byKey.set(key, b);
    return b;
  }

  function set(el, name, value) {
    if (value === null) { if (el.hasAttribute(name)) el.removeAttribute(name); }
    else if (el.getAttribute(name) !== value) el.setAttribute(name, value);
  }

  // The role's state on the button, every other state off.
  function state(b, c) {
    var on = c.s ? 'true' : 'false';
    set(b, 'role', c.r === 'tab' ? 'tab' : null);
    set(b, 'aria-pressed', c.r === 'toggle' ? on : null);
    set(b, 'aria-selected', c.r === 'tab' ? on : null);
    set(b, 'aria-expanded', c.r === 'expander' ? on : null);
    set(b, 'aria-current', c.r === 'page' && c.s ? 'page' : null);
  }

  function group(name, tabs) {
    var g = groups.get(name);
    if (!g) {
      g = document.createElement('div');
      g.setAttribute('aria-label', name);
      groups.set(name, g);
    }
    set(g, 'role', tabs ? 'tablist' : 'group');
    return g;
  }

  // `parent`'s children become `want`, in order: nodes that stay are never
  // moved unless their order changed, so a focused one keeps its focus.
  function arrange(parent, want) {
    var keep = new Set(want);
    for (var n = parent.firstChild; n;) {
      var next = n.nextSibling;
      if (!keep.has(n)) parent.removeChild(n);
      n = next;
    }
    for (var i = 0; i < want.length; ++i)
      if (parent.childNodes[i] !== want[i]) parent.insertBefore(want[i], parent.childNodes[i] || null);
  }

  function heads(msg) {
    if (!heading) {
      heading = document.createElement('h2');
      heading.className = 'sr';
      wears = document.createElement('section');
      wears.className = 'sr';
      wears.id = 'wears';
      wears.setAttribute('aria-label', 'What the figure wears');
      wears.tabIndex = -1;
      wearsText = document.createElement('p');
      wears.appendChild(wearsText);
    }
    if (heading.textContent !== msg.heading) heading.textContent = msg.heading;
    if (wearsText.textContent !== msg.wears) wearsText.textContent = msg.wears;
    return msg.wears ? [heading, wears] : [heading];
  }

  M.update = function (msg) {
    if (!M.root || closed) return;
    generation = msg.generation;
    controls = msg.controls;
    var had = M.root.contains(document.activeElement);
    var top = heads(msg), inGroup = new Map(), seen = new Set();
    buttons = controls.map(function (c, i) {
      var b = button(c.k);
      b.dataset.index = String(i);
      if (b.textContent !== c.l) b.textContent = c.l;
      state(b, c);
      seen.add(c.k);
      if (!c.g) { top.push(b); return b; }
      var members = inGroup.get(c.g);
      if (!members) {
        members = [];
        inGroup.set(c.g, members);
        top.push(group(c.g, c.r === 'tab'));
      }
      members.push(b);
      return b;
    });
    byKey.forEach(function (b, k) { if (!seen.has(k)) byKey.delete(k); });
    groups.forEach(function (g, name) { if (!inGroup.has(name)) groups.delete(name); });
    inGroup.forEach(function (members, name) { arrange(groups.get(name), members); });
    arrange(M.root, top);
    layout();
    // The keyboard moved the app's focus (arrows, or a new screen while a
    // button had focus, or the focused button went): the page's focus follows.
    var want = buttons[msg.focus];
    var inside = M.root.contains(document.activeElement);
    if (want && document.activeElement !== want && document.activeElement !== wears &&
        (inside || msg.ring || had)) {
      syncing = true;
      try { want.focus({ preventScroll: true }); } finally { syncing = false; }
    }
  };

  // The keyboard shortcut to what the figure wears: focus on it, so that a
  // screen reader reads it; false off the dress-up screen.
  M.showWears = function () {
    if (!wears || !wears.isConnected) return false;
    wears.focus({ preventScroll: true });
    return true;
  };

  M.announce = function (text) {
    if (!M.said) return;
    var line = document.createElement('p');
    line.textContent = text;
    M.said.appendChild(line);
    while (M.said.childNodes.length > 4) M.said.removeChild(M.said.firstChild);
  };

  // The app has closed: no dead buttons stay, and the closing is said.
  M.close = function (text) {
    closed = true;
    if (M.root) M.root.textContent = '';
    byKey.clear();
    groups.clear();
    buttons = [];
    M.announce(text);
  };

  return M;
})();
