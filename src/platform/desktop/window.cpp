#include "platform/desktop/window.hpp"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "stage/letterbox.hpp"
#include "platform/desktop/frame_report.hpp"
#include "platform/desktop/stop_signals.hpp"
#include "platform/desktop/window_picture.hpp"
#include "platform/desktop/window_pixels.hpp"
#include "render/app_icon.hpp"
#include "stage/arrangement.hpp"
#include "stage/pointers.hpp"
#include "render/damage.hpp"
#include "render/resize_frames.hpp"

namespace platform::desktop {

base::Result<> start_video() {
    watch_stop_signals();
    return start_sdl_video();
}

base::Result<std::unique_ptr<Window>> Window::open(const std::string& title, const stage::StageInfo& info) {
    auto opened = open_sdl_window(title, info.width, info.height);
    if (!opened) return base::fail(opened.error());
    return adopt(opened.value().window, opened.value().renderer);
}

namespace {

// The window's icon: the app's own, drawn at the size window managers
// take it at. A failure leaves the system's icon.
void set_icon(SDL_Window* window) {
    constexpr int kSize = 64;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return cairo_surface_destroy(s);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kSize, kSize);
    render::draw_app_icon(cr, render::IconShape::Any);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // Cairo keeps alpha premultiplied; SDL takes it straight.
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < kSize; ++x) {
            std::uint32_t p = row[x], a = p >> 24;
            if (a == 0 || a == 255) continue;
            auto un = [&](int shift) { return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a) << shift; };
            row[x] = (a << 24) | un(16) | un(8) | un(0);
        }
    }
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(data, kSize, kSize, 32, stride,
                                                               SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    cairo_surface_destroy(s);
}

}  // namespace

std::unique_ptr<Window> Window::adopt(SDL_Window* window, SDL_Renderer* renderer) {
    if (window) set_icon(window);
    std::unique_ptr<Window> win(new Window());
    win->window_ = window;
    win->renderer_ = renderer;
    return win;
}

Window::~Window() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// One run of the main loop.
struct Window::Loop {
    Loop(stage::Stage& s, render::CairoPainter& p, DesktopApplication& a, DesktopAdverts& ad, SDL_Window* w,
         SDL_Renderer* r)
        : stage(s), painter(p), app(a), adverts(ad), window(w), pixels(w, r) {}

    stage::Stage& stage;
    render::CairoPainter& painter;
    DesktopApplication& app;
    DesktopAdverts& adverts;
    SDL_Window* window;
    WindowPixels pixels;  // the window's picture, kept between frames
    render::Damage damage;
    render::PixelRect drawn_advert_rect;
    int pixels_w = 0, pixels_h = 0;
    stage::Letterbox fit;
    // The screen arranged for the window's shape (a tall window gets the
    // portrait arrangement); the stage is drawn and hit through `fit`, the
    // advert strip where the arrangement shows it.
    stage::Arranger arranger{stage};
    stage::ScreenFit screen;
    std::uint64_t drawn_revision = 0;
    unsigned drawn_advert = ~0u;
    bool size_changed = true, present_again = false, quit = false;
    std::set<std::string> reported;  // drawing errors already written out
    render::ResizeFrames frames;
    static constexpr Uint64 kSettleMs = 150;
    bool catching_up = false;  // the rasters of a settled scale still to make
    int catch_up_frames = 0;   // frames drawn since
    static constexpr int kCatchUpFrames = 30;
    Uint64 resized_at = 0;

    // Presses on the advert strip are the strip's; the others the stage's.
    stage::Pointers pointers{stage};
    std::map<SDL_FingerID, int> fingers;  // finger -> pointer id
    std::set<SDL_FingerID> advert_fingers;
    bool mouse_down = false, mouse_advert = false;
    int next_finger = 1;  // the mouse is pointer 0
    std::uint64_t drawn_loupe = 0;
    render::PixelRect drawn_loupe_rect;

    stage::Focus* focus = nullptr;
    std::function<void()> wears_key;
    render::PixelRect drawn_ring;  // device pixels of the focus ring on the window's picture

    stage::Point window_pixels(double wx, double wy) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {wx * pixels_w / std::max(ww, 1), wy * pixels_h / std::max(wh, 1)};
    }

    // Where the strip shows on the window (device pixels); empty when none.
    stage::Rect strip_on_window() const {
        auto* v = adverts.view();
        if (!v || !v->attached()) return {};
        return screen.strip_at(v->rect());
    }
    // A window point on the strip, in the strip's stage coordinates.
    std::optional<stage::Point> on_strip(stage::Point px) const {
        stage::Rect at = strip_on_window();
        if (!at.contains(px)) return std::nullopt;
        const stage::Rect& r = adverts.view()->rect();
        const double k = screen.strip_scale(r);
        return stage::Point{r.x + (px.x - at.x) / k, r.y + (px.y - at.y) / k};
    }

    void advert_tap(stage::Point p) {
        stage.post([this, p] {
            if (adverts.covers(p)) adverts.view()->tap(p);
        });
    }

    stage::Point finger_pixels(const SDL_TouchFingerEvent& f) const { return {f.x * pixels_w, f.y * pixels_h}; }
    stage::Point finger_point(const SDL_TouchFingerEvent& f) const { return fit.to_stage(finger_pixels(f)); }

    void finger_down(const SDL_TouchFingerEvent& f) {
        stage::Point p = finger_point(f);
        if (on_strip(finger_pixels(f))) {
            advert_fingers.insert(f.fingerId);
            return;
        }
        int id = next_finger++;
        fingers[f.fingerId] = id;
        pointers.down(id, stage::PointerKind::Touch, p);
    }

    void finger_up(const SDL_TouchFingerEvent& f) {
        stage::Point p = finger_point(f);
        if (advert_fingers.erase(f.fingerId)) {
            if (auto q = on_strip(finger_pixels(f))) advert_tap(*q);
            return;
        }
        auto it = fingers.find(f.fingerId);
        if (it == fingers.end()) return;
        pointers.up(it->second, p);
        fingers.erase(it);
    }

    void on_window_event(const SDL_WindowEvent& e) {
        switch (e.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                size_changed = true;
                resized_at = SDL_GetTicks64();
                break;
            case SDL_WINDOWEVENT_EXPOSED: present_again = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: stage.post([this] { app.notify_activate(); }); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: stage.post([this] { app.notify_deactivate(); }); break;
            default: break;
        }
    }

    // The keys the focus layer owns, queued like every other input so that
    // a move after an Enter sees what the Enter's tap did; other keys,
    // Escape among them, still go to the app.
    bool focus_key(const SDL_KeyboardEvent& k) {
        if (!focus) return false;
        std::optional<stage::FocusMove> move;
        bool tap = false;
        switch (k.keysym.sym) {
            case SDLK_TAB:
                move = (k.keysym.mod & KMOD_SHIFT) ? stage::FocusMove::Previous : stage::FocusMove::Next;
                break;
            case SDLK_LEFT: move = stage::FocusMove::Left; break;
            case SDLK_RIGHT: move = stage::FocusMove::Right; break;
            case SDLK_UP: move = stage::FocusMove::Up; break;
            case SDLK_DOWN: move = stage::FocusMove::Down; break;
            case SDLK_HOME: move = stage::FocusMove::First; break;
            case SDLK_END: move = stage::FocusMove::Last; break;
            case SDLK_PAGEUP: move = stage::FocusMove::Top; break;
            case SDLK_PAGEDOWN: move = stage::FocusMove::Bottom; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: tap = true; break;
            case SDLK_w:
                if (!wears_key || (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return false;
                if (!k.repeat) stage.post(wears_key);
                return true;
            default: return false;
        }
        if (move) {
            stage.post([this, m = *move] { move_focus(m); });
        } else if (tap && !k.repeat) {
            stage.post([this] {
                focus->show_ring(true);
                if (!on_advert) focus->activate();
                else if (advert_shown()) advert_tap(advert_stage_rect().centre());
            });
        }
        return true;
    }

    // The advert strip, when shown, is a Tab stop after the stage's last
    // control: Enter taps its middle (its link). The stage's focus stays
    // on that last control meanwhile.
    bool on_advert = false;
    bool advert_shown() const { return adverts.view() && adverts.view()->attached(); }
    stage::Rect advert_stage_rect() const { return adverts.view()->rect(); }

    void move_focus(stage::FocusMove m) {
        using M = stage::FocusMove;
        if (on_advert && !advert_shown()) on_advert = false;
        if (m != M::Next && m != M::Previous) {
            if (!on_advert) focus->move(m);
            return;
        }
        if (on_advert) {
            on_advert = false;
            focus->show_ring(true);
            if (m == M::Next) focus->move(M::Next);  // from the last control round to the first
            return;
        }
        auto cs = focus->controls();
        auto cur = focus->current();
        const bool last = cur && !cs.empty() && cs.back().clip == cur->clip;
        const bool first = cur && !cs.empty() && cs.front().clip == cur->clip;
        if (advert_shown() && ((m == M::Next && last) || (m == M::Previous && first))) {
            if (m == M::Previous) focus->move(M::Previous);  // the strip comes after the last
            focus->show_ring(true);
            on_advert = true;
            return;
        }
        focus->move(m);
    }

    void pointer_used() {
        if (focus)
            stage.post([this] {
                on_advert = false;
                focus->show_ring(false);
            });
    }

    // What the ring goes round, in device pixels: the focused control, or the strip.
    std::optional<stage::Rect> ring_target() {
        if (!focus || !focus->ring_shown()) return std::nullopt;
        if (on_advert && advert_shown()) {
            const stage::Rect r = advert_stage_rect();
            return stage::Rect{fit.x + r.x * fit.scale, fit.y + r.y * fit.scale, r.w * fit.scale, r.h * fit.scale};
        }
        auto c = focus->current();
        if (!c || c->reach.empty()) return std::nullopt;
        return control_rect(*c);
    }

    // Where the ring goes now, in device pixels: just outside the control.
    render::PixelRect ring_rect() {
        auto target = ring_target();
        if (!target) return {};
        stage::Rect d = stage::focus_ring_bounds(*target, ring_width());
        int l = int(std::floor(d.x)), t = int(std::floor(d.y));
        int r = int(std::ceil(d.x + d.w)), b = int(std::ceil(d.y + d.h));
        l = std::max(l, 0), t = std::max(t, 0), r = std::min(r, pixels_w), b = std::min(b, pixels_h);
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }

    // Where the focused control's drawing reaches, in device pixels.
    stage::Rect control_rect(const stage::Control& c) const {
        return {fit.x + c.reach.x * fit.scale, fit.y + c.reach.y * fit.scale, c.reach.w * fit.scale,
                c.reach.h * fit.scale};
    }

    void draw_ring(cairo_t* cr, const render::PixelRect& r) {
        if (r.empty()) return;
        if (auto target = ring_target()) report(painter.draw_overlay(cr, stage::focus_ring(*target, ring_width())));
    }
    double ring_width() const { return stage::focus_ring_width(fit.scale, 1); }

    void on_event(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT: on_window_event(e.window); break;
            case SDL_APP_WILLENTERBACKGROUND: stage.post([this] { app.notify_deactivate(); }); break;
            case SDL_APP_DIDENTERFOREGROUND: stage.post([this] { app.notify_activate(); }); break;
            case SDL_KEYDOWN:
                if (focus_key(e.key)) break;
                if (!e.key.repeat && !DesktopApplication::quiet_key(e.key.keysym.sym)) {
                    KeyPress k = DesktopApplication::key_press(e.key.keysym.sym);
                    stage.post([this, k] { app.notify_key(k); });
                }
                break;
            // Touch comes as finger events; the mouse events SDL makes from
            // them are left out so that one touch is one tap.
            case SDL_MOUSEBUTTONDOWN:
                pointer_used();
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    stage::Point px = window_pixels(e.button.x, e.button.y);
                    mouse_down = true;
                    mouse_advert = bool(on_strip(px));
                    if (!mouse_advert) pointers.down(0, stage::PointerKind::Mouse, fit.to_stage(px));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouse_down) {
                    stage::Point px = window_pixels(e.button.x, e.button.y);
                    mouse_down = false;
                    if (!mouse_advert) pointers.up(0, fit.to_stage(px));
                    else if (auto q = on_strip(px)) advert_tap(*q);
                }
                break;
            case SDL_FINGERDOWN:
                pointer_used();
                finger_down(e.tfinger);
                break;
            case SDL_FINGERMOTION:
                if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end())
                    pointers.move(it->second, finger_point(e.tfinger));
                break;
            case SDL_FINGERUP: finger_up(e.tfinger); break;
            default: break;
        }
    }

    void measure() {
        int pw = 0, ph = 0;
        pixels.size(pw, ph);
        if (pixels.fit(pw, ph) || pw != pixels_w || ph != pixels_h) {
            pixels_w = pw, pixels_h = ph;
            painter.set_device_size(pw, ph);
            damage.invalidate();
            drawn_advert = ~0u;
            drawn_advert_rect = {};
        }
        arranger.set(stage::choose_arrangement(stage.pack(), pixels_w, pixels_h, true));
        stage::ScreenFit now = stage::fit_screen(stage.pack(), arranger.current(), stage.root().current_frame(),
                                                 pixels_w, pixels_h);
        // Another arrangement or screen of the root moves everything.
        if (now.arrangement != screen.arrangement || now.fit.x != fit.x || now.fit.y != fit.y ||
            now.fit.scale != fit.scale)
            damage.invalidate();
        screen = now;
        fit = screen.fit;
        // The loupe stays on the screen; its caption reads at 15 pixels.
        pointers.set_screen({(screen.screen.x - fit.x) / fit.scale, (screen.screen.y - fit.y) / fit.scale,
                             screen.screen.w / fit.scale, screen.screen.h / fit.scale});
        pointers.set_caption_size(15 / fit.scale);
    }

    // Each distinct failure once: a broken item fails again on every frame.
    void report(const base::Result<>& drawn) {
        if (!drawn && reported.insert(drawn.error()).second)
            std::fprintf(stderr, "drawing: %s\n", drawn.error().c_str());
    }

    // The device pixels the advert strip covers.
    render::PixelRect advert_rect() const {
        const stage::Rect r = strip_on_window();
        if (r.empty()) return {};
        int l = int(std::floor(r.x)) - 1, t = int(std::floor(r.y)) - 1;
        int rr = int(std::ceil(r.x + r.w)) + 1;
        int b = int(std::ceil(r.y + r.h)) + 1;
        l = std::max(l, 0), t = std::max(t, 0), rr = std::min(rr, pixels_w), b = std::min(b, pixels_h);
        return {l, t, rr - l, b - t};
    }

    base::Result<> draw() {
        measure();
        cairo_surface_t* canvas = pixels.canvas();
        if (!canvas) return base::fail(pixels.why_none());
        // Stretched frames change every pixel; so does the first exact one after them.
        if (resizing() || frames.stretched()) damage.invalidate();
        auto rects = damage.update(painter, stage.root(), stage::Matrix::place(fit.x, fit.y, fit.scale, fit.scale, 0),
                                   pixels_w, pixels_h);
        if (auto* v = adverts.view())  // a page loaded now is drawn for this window
            adverts.set_scale(screen.strip_scale(v->rect()));
        if (adverts.revision() != drawn_advert) {
            // Where the strip was and where it is: it may have come or gone.
            rects.push_back(drawn_advert_rect);
            drawn_advert_rect = advert_rect();
            rects.push_back(drawn_advert_rect);
            rects = render::Damage::merged(std::move(rects));
        }
        if (pointers.loupe_revision() != drawn_loupe) {
            rects.push_back(drawn_loupe_rect);
            drawn_loupe_rect = loupe_rect();
            rects.push_back(drawn_loupe_rect);
            rects = render::Damage::merged(std::move(rects));
        }
        if (render::PixelRect ring = ring_rect(); !(ring == drawn_ring)) {
            rects.push_back(drawn_ring);
            rects.push_back(ring);
            rects = render::Damage::merged(std::move(rects));
            drawn_ring = ring;
        }
        drawn_revision = stage.revision();
        drawn_advert = adverts.revision();
        drawn_loupe = pointers.loupe_revision();
        size_changed = false;
        if (rects.empty()) return base::done();  // nothing on screen changed

        cairo_t* cr = cairo_create(canvas);
        render::Damage::clip_to(cr, rects);
        // Until idle time has made the rasters of a new scale, a frame
        // draws directly what it lacks, within its damage: making them all
        // would cost more than the frame that settled the size.
        // A screen that never leaves idle time (one always moving) makes
        // them itself after a while.
        if (catching_up && ++catch_up_frames > kCatchUpFrames) catching_up = false;
        if (catching_up) painter.set_new_rasters(false);
        report(paint_stage(cr, painter, frames, stage, fit, screen.screen, resizing()));
        painter.set_new_rasters(true);
        if (frames.settled_anew()) catching_up = true, catch_up_frames = 0;

        draw_ring(cr, drawn_ring);
        draw_loupe(cr);
        if (auto* v = adverts.view(); v && v->attached()) {
            const stage::Rect at = strip_on_window();
            v->draw(cr, at.x, at.y, screen.strip_scale(v->rect()));
        }
        cairo_destroy(cr);
        present_again = false;
        return pixels.show(rects);
    }

    // The device pixels the loupe covers, its edge included.
    render::PixelRect loupe_rect() const {
        const auto& l = pointers.loupe();
        if (!l) return {};
        int x0 = std::max(0, int(std::floor(fit.x + l->lens.x * fit.scale)) - 3);
        int y0 = std::max(0, int(std::floor(fit.y + l->lens.y * fit.scale)) - 3);
        int x1 = std::min(pixels_w, int(std::ceil(fit.x + (l->lens.x + l->lens.w) * fit.scale)) + 3);
        int y1 = std::min(pixels_h, int(std::ceil(fit.y + (l->lens.y + l->lens.h) * fit.scale)) + 3);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // The button under the finger, walked again by the painter at the
    // loupe's scale (so sharp), on a white card inside the lens.
    void draw_loupe(cairo_t* cr) {
        const auto& l = pointers.loupe();
        if (!l) return;
        const stage::LoupeCard card = stage::loupe_card(fit.to_window().map(l->lens), fit.scale);
        double x = card.rect.x, y = card.rect.y, w = card.rect.w, h = card.rect.h, r = card.radius;
        const double pi = 3.14159265358979323846;
        cairo_save(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
        cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
        cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, card.fill.r / 255.0, card.fill.g / 255.0, card.fill.b / 255.0);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        stage::Overlay lens;
        lens.clip = l->button;
        lens.to_device = fit.to_window() * l->to_lens;
        lens.window = card.rect;
        lens.caption = l->caption;
        lens.caption_to_device = fit.to_window() * l->to_caption;
        report(painter.draw_overlay(cr, lens));
        cairo_restore(cr);
        cairo_set_source_rgb(cr, card.rim.r / 255.0, card.rim.g / 255.0, card.rim.b / 255.0);
        cairo_set_line_width(cr, card.rim_width);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    base::Result<> present() {
        present_again = false;
        return pixels.present();
    }

    // Idle time makes the rasters of a new scale for what the window
    // shows, then draws ahead those of the root's next frame (the next
    // screen), so that its first frame is mostly blits. True while there
    // is more to make.
    bool prepare_ahead(double budget_ms) {
        if (!pixels.canvas() || resizing()) return false;
        if (!(budget_ms > 0)) return true;
        const stage::Clip& root = stage.root();
        const stage::Matrix at = stage::Matrix::place(fit.x, fit.y, fit.scale, fit.scale, 0);
        if (catching_up) {
            catching_up = !painter.prepare_shown(root, at, stage.revision(), budget_ms);
            return true;
        }
        int next = root.current_frame() + 1;
        if (next > root.total_frames()) return false;
        return !painter.prepare(root, next, at, budget_ms);
    }

    // A drag sends a size a frame; until it has stopped for a moment the
    // frames are stretched from the last exact drawing.
    bool resizing() const { return resized_at && SDL_GetTicks64() - resized_at < kSettleMs; }

    // Nothing the next frame would tick, draw or show: the loop may sleep
    // until an event comes.
    bool at_rest() const {
        return !stage.busy() && !pointers.busy() && !present_again && !resizing() && !frames.stretched() &&
               !catching_up && !needs_draw();
    }

    bool needs_draw() const {
        if (frames.stretched() && !resizing()) return true;
        return size_changed || !pixels.canvas() || stage.revision() != drawn_revision ||
               adverts.revision() != drawn_advert || pointers.loupe_revision() != drawn_loupe ||
               !(const_cast<Loop*>(this)->ring_rect() == drawn_ring);
    }
};

namespace {
constexpr double kAheadMs = 4;
// A sleep's longest (a stop signal wakes it at once).
constexpr int kRestMs = 5000;
// While a sound plays the sleep is short, so that the device pauses soon after it ends.
constexpr int kSoundingMs = 100;
}

std::string Window::run(stage::Stage& stage, Inbox& inbox, render::CairoPainter& painter, DesktopApplication& app,
                        DesktopAdverts& adverts, const LoopOptions& options) {
    Loop loop(stage, painter, app, adverts, window_, renderer_);
    loop.pointers.set_blocked([&loop](stage::Point p) { return bool(loop.on_strip(loop.fit.to_window().apply(p))); });
    loop.pointers.set_loupe_panels(options.loupe_panels);
    loop.focus = options.focus;
    loop.wears_key = options.wears_key;
    wake_on_stop_signal([] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    struct StopWaking {
        ~StopWaking() { stop_waking(); }
    } stop_waking_at_end;
    SDL_DisableScreenSaver();
    double rate = stage.pack().stage.frame_rate;
    if (!(rate > 0) || rate > 240) rate = 30;
    const double freq = double(SDL_GetPerformanceFrequency());
    const double period = freq / rate;
    double next = double(SDL_GetPerformanceCounter());
    bool first = true;

    // Taps made before the first frame (on the starter's title picture) are
    // placed by the window's size, known from here on.
    loop.measure();
    // The first frame shows what the app's start left on the stage.
    stage.deliver_queued();
    while (true) {
        SDL_Event e;
        // What came before the first frame (taps on the starter's title
        // picture) comes in one batch with the window's first focus, and SDL
        // drops a click that close behind a focus change: not these.
        if (first) SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_NORMAL);
        while (SDL_PollEvent(&e)) loop.on_event(e);
        if (first) SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
        if (stop_signal()) {
            stop_answered();  // what follows (pictures still being written) runs to its end
            return "stopped by " + stop_signal_text();
        }
        if (loop.quit) return "the window was closed";
        inbox.drain();
        // A frame whose tick would change nothing is not ticked.
        if (first || stage.busy() || loop.pointers.busy()) {
            stage.tick();
            loop.arranger.frame();
            loop.pointers.frame();
        }
        if (app.exit_requested()) return {};
        if (options.after_frame) options.after_frame();
        bool idle = false;
        if (loop.needs_draw()) {
            loop.report(loop.draw());
        } else if (loop.present_again) {
            loop.report(loop.present());
        } else {
            idle = true;
        }
        if (first && options.report_first_frame) {
            if (!options.title_shown) report_frame("first-frame", options.started);
            report_frame("live-frame", options.started);
        }
        if (first && options.after_first_frame) options.after_first_frame();
        first = false;

        next += period;
        bool ahead = false;
        if (idle) {
            // At most half of what is left of the frame.
            double left = (next - double(SDL_GetPerformanceCounter())) * 1000.0 / freq;
            ahead = loop.prepare_ahead(std::min(kAheadMs, left / 2));
        }
        if (idle && !ahead && loop.at_rest()) {
            bool sounding = options.at_rest && options.at_rest();
            if (SDL_WaitEventTimeout(&e, sounding ? kSoundingMs : kRestMs)) loop.on_event(e);
            next = double(SDL_GetPerformanceCounter());  // the frame after a sleep comes at once
            continue;
        }
        double now = double(SDL_GetPerformanceCounter());
        if (now < next) {
            SDL_Delay(Uint32((next - now) * 1000.0 / freq));
        } else if (now - next > period) {
            next = now;  // fell behind (a stall): start pacing afresh rather than rush
        }
    }
}

}  // namespace platform::desktop
