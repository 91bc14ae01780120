// The C side of bridge.hpp: each call unpacks its arguments and hands them
// to the page's runtime (runtime.js, Module.avatar).
mergeInto(LibraryManager.library, {
  avatar_define_shape: function (id, path, pathLen, paint, paintLen) {
    Module.avatar.sent += 8 * (pathLen + paintLen);
    Module.avatar.defineShape(id, HEAPF64.slice(path >> 3, (path >> 3) + pathLen),
                              HEAPF64.slice(paint >> 3, (paint >> 3) + paintLen));
  },
  avatar_define_text: function (id, lines, face, style, count) {
    var text = UTF8ToString(lines), file = UTF8ToString(face);
    Module.avatar.sent += 8 * (5 + 2 * count) + lengthBytesUTF8(text) + lengthBytesUTF8(file);
    Module.avatar.defineText(id, count ? text.split('\n') : [], file, HEAPF64.slice(style >> 3, (style >> 3) + 5 + 2 * count));
  },
  avatar_define_image: function (id, file, box) {
    Module.avatar.sent += 32 + lengthBytesUTF8(UTF8ToString(file));
    Module.avatar.defineImage(id, UTF8ToString(file), HEAPF64.slice(box >> 3, (box >> 3) + 4));
  },
  avatar_font_extents: function (face, size, out) {
    var e = Module.avatar.fontExtents(UTF8ToString(face), size);
    HEAPF64[out >> 3] = e[0];
    HEAPF64[(out >> 3) + 1] = e[1];
  },
  avatar_text_advance: function (face, size, text) {
    return Module.avatar.textAdvance(UTF8ToString(face), size, UTF8ToString(text));
  },
  avatar_draw_screen: function (frame, list, len) {
    Module.avatar.sent += 8 * (10 + len);
    Module.avatar.drawScreen(HEAPF64.subarray(frame >> 3, (frame >> 3) + 10),
                             HEAPF64.subarray(list >> 3, (list >> 3) + len));
  },
  avatar_draw_card: function (card, list, len) {
    Module.avatar.drawCard(HEAPF64.subarray(card >> 3, (card >> 3) + 6),
                           HEAPF64.subarray(list >> 3, (list >> 3) + len));
  },
  avatar_draw_bitmap: function (rgba, width, height, list, len) {
    return Module.avatar.drawBitmap(rgba, width, height, HEAPF64.subarray(list >> 3, (list >> 3) + len)) ? 1 : 0;
  },
  avatar_measure: function (name, start, end) {
    if (typeof performance !== 'undefined' && performance.measure)
      performance.measure(UTF8ToString(name), { start: start, end: end });
  },
  avatar_encode_png: function (rgba, width, height, outLen) {
    var bytes = Module.avatar.encodePng(rgba, width, height);
    if (!bytes) return 0;
    var p = _malloc(bytes.length);
    if (!p) return 0;
    HEAPU8.set(bytes, p);
    HEAP32[outLen >> 2] = bytes.length;
    return p;
  },
  avatar_encode_png__deps: ['malloc'],
  avatar_keep_awake: function () { Module.avatar.keepAwake(); },
  avatar_exit: function () { Module.avatar.exit(); },
  avatar_log: function (line) { Module.avatar.log(UTF8ToString(line)); },
  avatar_sound_create: function (asset, file) {
    return Module.avatar.soundCreate(UTF8ToString(asset), UTF8ToString(file));
  },
  avatar_sound_play: function (sound, startMs, loops) { return Module.avatar.soundPlay(sound, startMs, loops); },
  avatar_channel_stop: function (channel) { Module.avatar.channelStop(channel); },
  avatar_advert_rect: function (view, x, y, w, h) { Module.avatar.advertRect(view, x, y, w, h); },
  avatar_advert_load: function (view, url) { Module.avatar.advertLoad(view, UTF8ToString(url)); },
  avatar_advert_show: function (view, shown) { Module.avatar.advertShow(view, shown !== 0); },
  avatar_advert_drop: function (view) { Module.avatar.advertDrop(view); },
  avatar_open_url: function (url, win) { Module.avatar.openUrl(UTF8ToString(url), UTF8ToString(win)); },
  avatar_save_file: function (request, bytes, len, name) {
    Module.avatar.saveFile(request, HEAPU8.slice(bytes, bytes + len), UTF8ToString(name));
  },
  avatar_wake: function () { Module.avatar.wake(); },
  avatar_stage_placed: function (x, y, scale, sx, sy, ss) { Module.avatar.stagePlaced(x, y, scale, sx, sy, ss); },
  avatar_controls: function (json) { Module.avatar.mirror.update(JSON.parse(UTF8ToString(json))); },
  avatar_announce: function (text) { Module.avatar.mirror.announce(UTF8ToString(text)); },
});
