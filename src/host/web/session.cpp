#include "host/web/session.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "ads/advert.hpp"
#include "shell/access.hpp"
#include "editor/navigation_tables.hpp"
#include "platform/web/bridge.hpp"
#include "host/web/warm.hpp"
#include "stage/loader.hpp"

namespace host::web {

using namespace platform;
using namespace platform::web;

std::unique_ptr<WebSession> WebSession::open(const std::filesystem::path& pack_dir, std::string& error) {
    stage::FileChecks checks;
    checks.sound_bytes_in_pack = false;  // Web Audio fetches and decodes them, bounded by the browser
    const stage::Requirements& reached = app_reaches();
    // Timed as the native benchmark times it: the load, given what the app reaches.
    const double start = emscripten_get_now();
    auto loaded = stage::load_pack(pack_dir, reached, checks);
    avatar_measure("avatar-pack-read", start, emscripten_get_now());
    if (!loaded.ok()) {
        error = loaded.message();
        return nullptr;
    }
    std::unique_ptr<WebSession> s(new WebSession());
    s->pack_ = std::move(loaded.pack);
    s->stage_ = std::make_unique<stage::Stage>(*s->pack_);
    s->pointers_ = std::make_unique<stage::Pointers>(*s->stage_);
    s->arranger_ = std::make_unique<stage::Arranger>(*s->stage_);
    std::set<std::string> panels;
    for (auto& panel : editor::item_panels()) panels.insert(panel);
    s->pointers_->set_loupe_panels(std::move(panels));
    s->audio_ = std::make_unique<WebAudio>(*s->pack_);
    s->painter_ = std::make_unique<CanvasPainter>(*s->pack_);
    WebSession* self = s.get();
    s->host_ = std::make_unique<AppHost>(*s->stage_,
                                         Services{s->application_, *s->audio_, s->adverts_, s->urls_, s->gallery_,
                                                  s->dialog_, s->png_, s->random_, s->log_, *s->painter_,
                                                  [self](std::function<void()> ev) { self->post(std::move(ev)); }});
    stage::Stage& st = *s->stage_;
    s->focus_ = std::make_unique<stage::Focus>(st, [&st](const stage::Clip& c) { return shell::control_aria(st, c); });
    s->words_ = std::make_unique<shell::FigureWords>(st);
    // The first frame shows what the app's start left on the stage.
    s->stage_->deliver_queued();
    return s;
}

WebSession::~WebSession() {
    // The app's handlers reference the stage and the services: drop it first.
    words_.reset();
    focus_.reset();
    host_.reset();
    arranger_.reset();
    stage_.reset();
}

void WebSession::post(std::function<void()> ev) {
    stage_->post(std::move(ev));
    avatar_wake();
}

bool WebSession::busy() const {
    return stage_->busy() || pointers_->busy() || size_changed_ || stage_->revision() != drawn_revision_ ||
           pointers_->loupe_revision() != drawn_loupe_;
}

bool WebSession::frame() {
    if (application_.exit_requested()) return false;
    in_frame_ = true;
    if (stage_->busy() || pointers_->busy()) {
        stage_->tick();
        arranger_->frame();
        pointers_->frame();
    }
    in_frame_ = false;
    if (stage_->root().current_frame() != placed_frame_) place();
    if (application_.exit_requested()) return false;
    stage::Rect r = ring();
    bool ring_moved = r.x != drawn_ring_.x || r.y != drawn_ring_.y || r.w != drawn_ring_.w || r.h != drawn_ring_.h;
    if (size_changed_ || ring_moved || stage_->revision() != drawn_revision_ ||
        pointers_->loupe_revision() != drawn_loupe_)
        draw();
    report_controls();
    return true;
}

stage::Rect WebSession::ring() {
    if (!focus_->ring_shown()) return {};
    auto c = focus_->current();
    if (!c || c->reach.empty()) return {};
    const stage::Rect& r = c->reach;
    return {fit_.x + r.x * fit_.scale, fit_.y + r.y * fit_.scale, r.w * fit_.scale, r.h * fit_.scale};
}

namespace {

void json_string(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\', out += char(ch);
        else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else out += char(ch);
    }
    out += '"';
}

}  // namespace

// The page keeps a mirror of the controls for screen readers: the screen's
// heading, what the figure wears, and each control's name, key (its path,
// so the page keeps its node across updates), role and state, group, where
// it lies on the stage, and which has focus.
void WebSession::report_controls() {
    std::string said = words_->update();
    auto cs = focus_->controls();
    auto cur = focus_->current();
    static const char* const roles[] = {"button", "toggle", "tab", "expander", "page"};
    std::string j = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const auto& c = cs[i];
        char box[160];
        std::snprintf(box, sizeof box, ",\"r\":\"%s\",\"s\":%d,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                      roles[static_cast<int>(c.aria.role)], int(c.aria.on), c.box.x, c.box.y, c.box.w, c.box.h);
        j += i ? ",{\"l\":" : "{\"l\":";
        json_string(j, c.label);
        j += ",\"k\":";
        json_string(j, c.clip->path());
        j += ",\"g\":";
        json_string(j, c.aria.group);
        j += box;
    }
    int focused = -1;
    for (std::size_t i = 0; cur && i < cs.size(); ++i)
        if (cs[i].clip == cur->clip) focused = static_cast<int>(i);
    const int screen = stage_->root().current_frame();
    j += "],\"focus\":" + std::to_string(focused) + ",\"ring\":" + (focus_->ring_shown() ? "true" : "false") +
         ",\"screen\":" + std::to_string(screen) + ",\"heading\":";
    json_string(j, shell::screen_heading(screen));
    j += ",\"wears\":";
    json_string(j, words_->description());
    if (j != sent_controls_) {
        sent_controls_ = j;
        sent_clips_.clear();
        for (auto& c : cs) sent_clips_.push_back(c.clip);
        ++generation_;
        std::string msg = "{\"generation\":" + std::to_string(generation_) + ",\"controls\":" + j + "}";
        avatar_controls(msg.c_str());
    }
    if (!said.empty()) avatar_announce(said.c_str());
    // The panel showing changed without its tab being pressed (Shuffle, a
    // category): say which it is now.
    std::string shown;
    const stage::Clip* shown_tab = nullptr;
    for (auto& c : cs)
        if (c.aria.role == stage::Role::Tab && c.aria.on) shown = c.aria.group + ", " + c.label, shown_tab = c.clip;
    const int on_screen = stage_->root().current_frame();
    if (shown != shown_panel_) {
        // Not as the screen first shows it, nor when its own tab was pressed.
        if (!shown.empty() && panel_screen_ == on_screen && !(cur && cur->clip == shown_tab))
            avatar_announce((shown + " showing").c_str());
        shown_panel_ = shown;
    }
    panel_screen_ = on_screen;
    for (auto& line : focus_->take_announcements()) avatar_announce(line.c_str());
}

bool WebSession::focus_key(const std::string& name) {
    static const std::pair<const char*, stage::FocusMove> moves[] = {
        {"next", stage::FocusMove::Next},   {"previous", stage::FocusMove::Previous},
        {"left", stage::FocusMove::Left},   {"right", stage::FocusMove::Right},
        {"up", stage::FocusMove::Up},       {"down", stage::FocusMove::Down},
        {"first", stage::FocusMove::First}, {"last", stage::FocusMove::Last},
        {"top", stage::FocusMove::Top},     {"bottom", stage::FocusMove::Bottom}};
    for (auto& [n, m] : moves)
        if (name == n) {
            post([this, m = m] { focus_->move(m); });
            return true;
        }
    if (name != "activate") return false;
    post([this] {
        focus_->show_ring(true);
        focus_->activate();
    });
    return true;
}

void WebSession::mirror_pick(int generation, int index, bool tap) {
    if (generation != generation_ || index < 0 || index >= static_cast<int>(sent_clips_.size())) return;
    const stage::Clip* clip = sent_clips_[index];
    // Checked against the controls at delivery: the pointer is only compared.
    post([this, clip, tap] {
        if (focus_->focus(clip) && tap) focus_->activate();
    });
}

void WebSession::draw() {
    drawn_ring_ = ring();
    std::vector<stage::Overlay> overlays;
    if (!drawn_ring_.empty())
        overlays.push_back(stage::focus_ring(drawn_ring_, stage::focus_ring_width(fit_.scale, ratio_)));
    auto drawn = painter_->draw_screen(stage_->root(), fit_, screen_.screen, overlays);
    const std::string& error = drawn.error();
    if (!drawn.ok() && error != reported_) {
        std::fprintf(stderr, "drawing: %s\n", error.c_str());
        reported_ = error;
    }
    if (const auto& l = pointers_->loupe()) {
        // The button under the finger, drawn anew at the loupe's scale.
        auto shown = painter_->draw_card(*l->button, fit_.to_window() * l->to_lens,
                                         stage::loupe_card(fit_.to_window().map(l->lens), fit_.scale), l->caption,
                                         fit_.to_window() * l->to_caption);
        if (!shown.ok() && reported_.empty()) std::fprintf(stderr, "drawing: %s\n", shown.error().c_str());
    }
    drawn_revision_ = stage_->revision();
    drawn_loupe_ = pointers_->loupe_revision();
    size_changed_ = false;
}

// Also after a resize, before the browser shows it: the mirror moves with the controls.
void WebSession::redraw() {
    draw();
    report_controls();
}

void WebSession::resize(double canvas_w, double canvas_h, double device_ratio, const stage::Insets& insets) {
    canvas_w_ = std::max(1.0, canvas_w), canvas_h_ = std::max(1.0, canvas_h);
    ratio_ = device_ratio > 0 ? device_ratio : 1;
    insets_ = insets;
    place();
}

bool WebSession::arrange(const std::string& name) {
    if (!name.empty() && !stage::find_arrangement(*pack_, name)) return false;
    forced_ = name;
    place();
    return true;
}

void WebSession::place() {
    const double w = canvas_w_ - insets_.left - insets_.right, h = canvas_h_ - insets_.top - insets_.bottom;
    arranger_->set(forced_.empty() ? stage::choose_arrangement(*pack_, w, h)
                                   : stage::find_arrangement(*pack_, forced_));
    placed_frame_ = stage_->root().current_frame();
    screen_ = stage::fit_screen(*pack_, arranger_->current(), placed_frame_, canvas_w_, canvas_h_, insets_);
    fit_ = screen_.fit;
    // The loupe stays on the screen; its caption reads at 15 CSS px.
    pointers_->set_screen({(screen_.screen.x - fit_.x) / fit_.scale, (screen_.screen.y - fit_.y) / fit_.scale,
                           screen_.screen.w / fit_.scale, screen_.screen.h / fit_.scale});
    pointers_->set_caption_size(15 * ratio_ / fit_.scale);
    // The strip's own placement: where it shows and at what scale, in CSS px.
    const stage::Rect strip_stage{ads::kStripX, ads::kStripY, ads::kStripW, ads::kStripH};
    const double k = screen_.strip_scale(strip_stage) / ratio_;
    const stage::Rect at = screen_.strip_at(strip_stage);
    avatar_stage_placed(fit_.x / ratio_, fit_.y / ratio_, fit_.scale / ratio_, at.x / ratio_ - strip_stage.x * k,
                        at.y / ratio_ - strip_stage.y * k, k);
    size_changed_ = true;
    avatar_wake();
}

void WebSession::pointer_down(int id, bool touch, double x, double y) {
    pointers_->down(id, touch ? stage::PointerKind::Touch : stage::PointerKind::Mouse, to_stage(x, y));
    post([this] { focus_->show_ring(false); });
}

void WebSession::pointer_move(int id, double x, double y) {
    pointers_->move(id, to_stage(x, y));
    avatar_wake();
}

// A press ends in a queued tap, or a loupe to take away.
void WebSession::pointer_up(int id, double x, double y) {
    pointers_->up(id, to_stage(x, y));
    avatar_wake();
}

void WebSession::pointer_cancel(int id) {
    pointers_->cancel(id);
    avatar_wake();
}

void WebSession::key(const std::string& key) {
    if (WebApplication::quiet_key(key)) return;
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

}  // namespace host::web
