/*
 * Keeps a live clip in step with its current frame. Frame changes go through enter(), which moves
 * current_, then creates or retires children for the new frame, then runs that frame's action and
 * scripts, and these may call enter() again. A clip owns its children in slots that match the
 * symbol's placements by index, and live_ lists the filled slots in the same order.
 */
#include "stage/clip.hpp"

#include <algorithm>

#include "stage/stage.hpp"

namespace stage {

namespace {
// Frame actions that jump into frames whose actions jump again could loop
// forever on a badly authored pack; past this depth further jumps are dropped.
constexpr int kMaxActionDepth = 32;
}  // namespace

Clip::Clip(Stage& stage, const Symbol& symbol, std::string name, const Matrix& transform, Clip* parent)
    : stage_(stage),
      symbol_(&symbol),
      name_(std::move(name)),
      transform_(transform),
      placed_(transform),
      parent_(parent) {
    slots_.resize(symbol_->children.size());
    if (symbol_->frame_count() == 0) return;  // the loader rejects such packs
    // Playing is switched on before frame 1's action runs, so a Stop there wins.
    if (symbol_->plays) set_playing(true);
    sync_children();
    run_action(1);
}

Clip::~Clip() = default;

void Clip::goto_and_stop(int frame) {
    set_playing(false);
    enter(frame);
}

void Clip::goto_and_play(int frame) {
    // The play state is set first so that the target frame's action can override it: moving to
    // another frame whose action is Stop leaves the clip stopped.
    set_playing(true);
    enter(frame);
}

void Clip::stop() { set_playing(false); }
void Clip::play() { set_playing(true); }

void Clip::set_playing(bool p) {
    if (p == playing_) return;
    if (p) stage_.register_playing(this);
    playing_ = p;
    stage_.changed();
}

void Clip::set_cue(bool v) {
    if (v == cue_) return;
    cue_ = v;
    stage_.changed();
}

void Clip::set_transform(const Matrix& m) {
    const Matrix& t = transform_;
    if (t.a == m.a && t.b == m.b && t.c == m.c && t.d == m.d && t.tx == m.tx && t.ty == m.ty) return;
    transform_ = m;
    stage_.touch();
}

void Clip::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    stage_.touch();
}

Clip* Clip::child(std::string_view name) const {
    const auto& kids = symbol_->children;
    const auto& order = symbol_->by_name;
    auto it = std::lower_bound(order.begin(), order.end(), name,
                               [&kids](int i, std::string_view n) { return kids[i].name < n; });
    // Placements may share a name; their indices stand next to each other here, and the first with
    // a live clip is returned. The search relies on link() having sorted by_name.
    for (; it != order.end() && kids[*it].name == name; ++it)
        if (slots_[*it]) return slots_[*it].get();
    return nullptr;
}

Matrix Clip::to_stage() const {
    Matrix m = transform_;
    for (const Clip* p = parent_; p; p = p->parent_) m = p->transform_ * m;
    return m;
}

void Clip::add_tap_listener(std::string handler_name, TapHandler fn) {
    listeners_.push_back({std::move(handler_name), std::move(fn)});
}

void Clip::set_frame_script(int frame, std::function<void()> script) {
    scripts_.emplace_back(frame, std::move(script));
}

std::string Clip::path() const {
    if (!parent_) return "root";
    std::string p = name_;
    for (const Clip* c = parent_; c && c->parent_; c = c->parent_) p = c->name_ + "." + p;
    return p;
}

void Clip::advance() {
    int n = total_frames();
    if (n <= 1) return;
    enter(current_ == n ? 1 : current_ + 1);
}

void Clip::enter_current() { run_action(current_); }

void Clip::enter(int frame) {
    int n = total_frames();
    if (n == 0) return;
    frame = std::clamp(frame, 1, n);
    // Going to the frame already shown runs neither its action nor its scripts. The target was
    // clamped above, so frame 9 of a 5-frame clip means 5.
    if (frame == current_) return;
    current_ = frame;
    stage_.touch();
    sync_children();
    run_action(frame);
}

void Clip::sync_children() {
    bool changed = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Placement& pl = symbol_->children[i];
        bool inside = pl.resolved && pl.spans(current_);
        if (inside && !slots_[i]) {
            slots_[i] = std::make_unique<Clip>(stage_, *pl.resolved, pl.name, pl.transform, this);
            slots_[i]->label_ = pl.label;
            changed = true;
        } else if (!inside && slots_[i]) {
            // The stage takes ownership, and the emptied slot lets a later visit to the span build
            // a new clip.
            stage_.retire(std::move(slots_[i]));
            changed = true;
        }
    }
    if (!changed) return;
    live_.clear();
    for (auto& s : slots_)
        if (s) live_.push_back(s.get());
}

void Clip::mark_retired() {
    alive_ = false;
    for (auto& s : slots_)
        if (s) s->mark_retired();
}

void Clip::run_action(int frame) {
    // Counts this clip's nested actions. At the limit the jump's frame is already current and its
    // children are in place, but its action and scripts do not run.
    if (depth_guard_ >= kMaxActionDepth) return;
    ++depth_guard_;
    const FrameAction& a = symbol_->frames[frame - 1].action;
    switch (a.kind) {
        case ActionKind::None: break;
        case ActionKind::Stop: set_playing(false); break;
        // enter() runs the target's action and scripts before it returns. With GotoStop 7 on frame
        // 3, current_ has moved on to 7 by then, so the check below passes over frame 3's scripts.
        case ActionKind::GotoStop:
            set_playing(false);
            enter(a.frame);
            break;
        case ActionKind::GotoPlay:
            set_playing(true);
            enter(a.frame);
            break;
    }
    // App scripts of the frame run while the clip still stands on it.
    if (current_ == frame)
        for (std::size_t i = 0; i < scripts_.size(); ++i)
            if (scripts_[i].first == frame) scripts_[i].second();
    --depth_guard_;
}

}  // namespace stage
