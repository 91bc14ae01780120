// The app in a browser page. The page's script (runtime.js) puts the pack
// in the file system, then drives this through the exported functions:
// frames from requestAnimationFrame, pointer and key events, lifecycle
// notices, and the outcomes of saves and advert pages.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/web/session.hpp"
#include "host/web/warm.hpp"

namespace {

std::unique_ptr<host::web::WebSession> session;

}  // namespace

extern "C" {

// 0 once the app runs; 2 with the loader's problems on standard error.
EMSCRIPTEN_KEEPALIVE int web_start(const char* pack_dir) {
    std::string error;
    session = host::web::WebSession::open(pack_dir, error);
    if (!session) {
        while (!error.empty() && error.back() == '\n') error.pop_back();
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return 0;
}

// While the pack is on its way: the loader compiled and what the app
// reaches worked out ahead of the start. 1 when its small pack loaded.
// A warm-up that fails costs the start nothing: the real load follows.
EMSCRIPTEN_KEEPALIVE int web_warm() {
    try {
        return host::web::warm_loader() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// 0 once the app has asked to exit; while it runs, 2 when the next frame
// has something to do, 1 when it has not (the page stops asking for frames
// until the session wakes it).
EMSCRIPTEN_KEEPALIVE int web_frame() {
    if (!session || !session->frame()) return 0;
    return session->busy() ? 2 : 1;
}

EMSCRIPTEN_KEEPALIVE double web_frame_rate() { return session ? session->stage().pack().stage.frame_rate : 0; }

EMSCRIPTEN_KEEPALIVE void web_redraw() {
    if (session) session->redraw();
}

// The canvas in device pixels, the device ratio, and the safe-area insets
// (device pixels).
EMSCRIPTEN_KEEPALIVE void web_resize(double w, double h, double ratio, double left, double top, double right,
                                     double bottom) {
    if (session) session->resize(w, h, ratio, {left, top, right, bottom});
}

// A test drives one arrangement ("" for the canvas's shape); 0 for a name
// the pack lacks.
EMSCRIPTEN_KEEPALIVE int web_arrange(const char* name) { return session && name && session->arrange(name) ? 1 : 0; }

// kind: 0 down, 1 up, 2 cancel, 3 move; touch: 1 for a finger or a pen;
// the point in canvas pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int id, int touch, double x, double y) {
    if (!session) return;
    if (kind == 0) session->pointer_down(id, touch != 0, x, y);
    else if (kind == 1) session->pointer_up(id, x, y);
    else if (kind == 3) session->pointer_move(id, x, y);
    else session->pointer_cancel(id);
}

EMSCRIPTEN_KEEPALIVE void web_key(const char* key) {
    if (session) session->key(key);
}

// The focus layer's keys by name; 1 when it took the key.
EMSCRIPTEN_KEEPALIVE int web_focus_key(const char* name) { return session && session->focus_key(name) ? 1 : 0; }

// A pick in the page's mirror of the controls; `tap` 1 also taps it.
EMSCRIPTEN_KEEPALIVE void web_mirror_pick(int generation, int index, int tap) {
    if (session) session->mirror_pick(generation, index, tap != 0);
}

EMSCRIPTEN_KEEPALIVE void web_active(int active) {
    if (session) session->set_active(active != 0);
}

// kind: an outcome's name (platform::kSaveOutcomeNames); any other is an I/O error.
EMSCRIPTEN_KEEPALIVE void web_save_outcome(int request, const char* kind, const char* text) {
    platform::SaveOutcome k = platform::SaveOutcome::IoError;
    platform::save_outcome_named(kind, k);
    if (session) session->save_dialog().outcome(request, k, text);
}

EMSCRIPTEN_KEEPALIVE void web_advert_location(int view, const char* url) {
    if (session) session->adverts().location_changed(view, url);
}

// For tests and automation: a clip's state and where it lies on the stage,
// as JSON ({"found":false} when the path reaches nothing).
// "@loupe" gives the loupe instead: {"shown":false}, or the button it
// magnifies and its lens on the stage.
EMSCRIPTEN_KEEPALIVE const char* web_probe(const char* path) {
    static std::string out;
    if (session && std::string(path) == "@loupe") {
        const auto& l = session->pointers().loupe();
        if (!l) return (out = "{\"shown\":false}").c_str();
        char buf[384];
        std::snprintf(buf, sizeof buf, "{\"shown\":true,\"button\":\"%s\",\"x\":%.3f,\"y\":%.3f,\"w\":%.3f,\"h\":%.3f}",
                      l->button->path().c_str(), l->lens.x, l->lens.y, l->lens.w, l->lens.h);
        return (out = buf).c_str();
    }
    stage::Clip* c = session ? session->stage().find(path) : nullptr;
    if (!c) {
        out = "{\"found\":false}";
        return out.c_str();
    }
    stage::Rect b = session->stage().bounds(*c, true);
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"found\":true,\"frame\":%d,\"frames\":%d,\"visible\":%s,\"cue\":%s,\"playing\":%s,"
                  "\"x\":%.3f,\"y\":%.3f,\"w\":%.3f,\"h\":%.3f}",
                  c->current_frame(), c->total_frames(), c->visible() ? "true" : "false", c->cue() ? "true" : "false",
                  c->playing() ? "true" : "false", b.x, b.y, b.w, b.h);
    return (out = buf).c_str();
}

}  // extern "C"

int main() { return 0; }
