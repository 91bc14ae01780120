#include "platform/web/session.hpp"

#include <cstdio>
#include <set>

#include "editor/navigation_tables.hpp"
#include "platform/web/bridge.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace platform::web {

std::unique_ptr<WebSession> WebSession::open(const std::filesystem::path& pack_dir, std::string& error) {
    auto loaded = stage::load_pack(pack_dir, shell::reached());
    if (!loaded.ok()) {
        error = loaded.message();
        return nullptr;
    }
    std::unique_ptr<WebSession> s(new WebSession());
    s->pack_ = std::move(loaded.pack);
    s->stage_ = std::make_unique<stage::Stage>(*s->pack_);
    s->pointers_ = std::make_unique<stage::Pointers>(*s->stage_);
    std::set<std::string> panels;
    for (auto& panel : editor::item_panels()) panels.insert(panel);
    s->pointers_->set_loupe_panels(std::move(panels));
    s->audio_ = std::make_unique<WebAudio>(*s->pack_);
    s->painter_ = std::make_unique<CanvasPainter>(*s->pack_);
    WebSession* self = s.get();
    s->services_.reset(new Services{s->application_, *s->audio_, s->adverts_, s->urls_, s->gallery_,
                                              s->dialog_, s->png_, s->random_, s->log_, *s->painter_,
                                              [self](std::function<void()> ev) { self->post(std::move(ev)); }});
    s->app_ = std::make_unique<shell::App>(*s->stage_, *s->services_);
    s->app_->start();
    // The first frame shows what the app's start left on the stage.
    s->stage_->deliver_queued();
    return s;
}

WebSession::~WebSession() {
    // The app's handlers reference the stage and the services: drop it first.
    app_.reset();
    stage_.reset();
}

bool WebSession::frame() {
    if (application_.exit_requested()) return false;
    in_frame_ = true;
    stage_->tick();
    pointers_->frame();
    in_frame_ = false;
    if (application_.exit_requested()) return false;
    if (size_changed_ || stage_->revision() != drawn_revision_ || pointers_->loupe_revision() != drawn_loupe_) draw();
    return true;
}

void WebSession::draw() {
    auto drawn = painter_->draw_screen(stage_->root(), fit_);
    const std::string& error = drawn.error();
    if (!drawn.ok() && error != reported_) {
        std::fprintf(stderr, "drawing: %s\n", error.c_str());
        reported_ = error;
    }
    if (const auto& l = pointers_->loupe()) {
        // The button under the finger, drawn anew at the loupe's scale.
        stage::Rect card = fit_.to_window().map(l->lens);
        auto shown = painter_->draw_card(*l->button, fit_.to_window() * l->to_lens, card, 8 * fit_.scale,
                                         std::max(1.0, 2 * fit_.scale));
        if (!shown.ok() && reported_.empty()) std::fprintf(stderr, "drawing: %s\n", shown.error().c_str());
    }
    drawn_revision_ = stage_->revision();
    drawn_loupe_ = pointers_->loupe_revision();
    size_changed_ = false;
}

void WebSession::redraw() { draw(); }

void WebSession::resize(double canvas_w, double canvas_h, double device_ratio) {
    const auto& info = pack_->stage;
    fit_ = base::Letterbox::fit(info.width, info.height, canvas_w, canvas_h);
    // The page places its advert frame in CSS pixels, so canvas pixels are divided by the device
    // ratio: an offset of 100 at ratio 2 is sent as 50. A ratio of zero or less counts as 1, which
    // avoids dividing by zero.
    double r = device_ratio > 0 ? device_ratio : 1;
    avatar_stage_placed(fit_.x / r, fit_.y / r, fit_.scale / r);
    // The new fit changes neither the stage's nor the loupe's revision, so this flag is what makes
    // the next frame draw.
    size_changed_ = true;
}

void WebSession::pointer_down(int id, bool touch, double x, double y) {
    pointers_->down(id, touch ? stage::PointerKind::Touch : stage::PointerKind::Mouse, to_stage(x, y));
}

void WebSession::pointer_move(int id, double x, double y) { pointers_->move(id, to_stage(x, y)); }

void WebSession::pointer_up(int id, double x, double y) { pointers_->up(id, to_stage(x, y)); }

void WebSession::pointer_cancel(int id) { pointers_->cancel(id); }

void WebSession::key(const std::string& key) {
    // The name is translated now and copied into the event, so nothing refers to the caller's
    // string later.
    KeyPress k = WebApplication::key_press(key);
    post([this, k] { application_.notify_key(k); });
}

// Delivered at once: a hidden page gets no more frames, so a notice left
// for the next frame would arrive only when the page is back. A notice the
// browser sends while a frame runs (a call out to the page may move focus)
// waits for that frame's events.
void WebSession::set_active(bool active) {
    post([this, active] { application_.set_active(active); });
    if (!in_frame_) stage_->deliver_queued();
}

}  // namespace platform::web
