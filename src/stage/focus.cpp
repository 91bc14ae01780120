#include "stage/focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stage {

namespace {

void collect(const Stage& stage, Clip& c, const Focus::Pressed& pressed, std::vector<Control>& out) {
    if (!c.visible()) return;
    if (!c.tap_listeners().empty()) {
        Control k;
        k.clip = &c;
        k.label = c.label().empty() ? c.name() : c.label();
        k.box = stage.bounds(c);
        if (pressed) k.pressed = pressed(c);
        out.push_back(std::move(k));
    }
    for (Clip* child : c.children()) collect(stage, *child, pressed, out);
}

void status_of(const Clip& c, std::string& out) {
    if (!c.visible()) return;
    // A named clip that takes no taps is a status line.
    if (!c.label().empty() && c.tap_listeners().empty())
        for (auto& it : c.frame_def().items)
            if (it.kind == ItemKind::Text && !it.text.empty()) out += (out.empty() ? "" : "\n") + it.text;
    for (const Clip* child : c.children()) status_of(*child, out);
}

}  // namespace

Overlay focus_ring(const Rect& d, double w) {
    Overlay o;
    if (d.empty()) return o;
    const double inner = std::max(1.5, w / 2);
    o.window = d;
    o.rings.push_back({{d.x + w / 2, d.y + w / 2, d.w - w, d.h - w}, w, Color{18, 51, 191, 255}});
    o.rings.push_back({{d.x + w + inner / 2, d.y + w + inner / 2, d.w - 2 * w - inner, d.h - 2 * w - inner}, inner,
                       Color{255, 255, 255, 255}});
    return o;
}

std::string status_text(const Clip& root) {
    std::string s;
    status_of(root, s);
    return s;
}

Focus::Focus(Stage& stage, Pressed pressed) : stage_(stage), pressed_(std::move(pressed)) {}

std::vector<Control> Focus::controls() const {
    std::vector<Control> out;
    collect(stage_, stage_.root(), pressed_, out);
    return out;
}

int Focus::index_of(const std::vector<Control>& cs, const Clip* c) const {
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].clip == c) return static_cast<int>(i);
    return -1;
}

// A new screen starts on its first control; a control that has gone
// leaves focus on the one that took its place in the list.
void Focus::settle(const std::vector<Control>& cs) {
    int screen = stage_.root().current_frame();
    if (screen != screen_) {
        screen_ = screen;
        index_ = 0;
        focused_ = cs.empty() ? nullptr : cs[0].clip;
        gone_ = nullptr;
        return;
    }
    // A control that hid for a while (Save while saving) takes focus back
    // when it shows again, unless focus was moved meanwhile.
    if (gone_) {
        int back = index_of(cs, gone_);
        if (back >= 0) {
            index_ = back;
            focused_ = gone_;
            gone_ = nullptr;
            return;
        }
    }
    int i = index_of(cs, focused_);
    if (i >= 0) {
        index_ = i;
        return;
    }
    if (!gone_) gone_ = focused_;
    if (cs.empty()) {
        focused_ = nullptr;
        return;
    }
    index_ = std::min(index_, static_cast<int>(cs.size()) - 1);
    focused_ = cs[index_].clip;
}

std::optional<Control> Focus::current() {
    auto cs = controls();
    settle(cs);
    if (!focused_) return std::nullopt;
    return cs[index_];
}

namespace {

// Arrows move among the controls of one panel (the same parent clip):
// left and right in reading order, up and down to the nearest control of
// the next row that way.
int step(const std::vector<Control>& cs, int from, FocusMove m) {
    const Control& c = cs[from];
    const Clip* panel = c.clip->parent();
    const int n = static_cast<int>(cs.size());
    if (m == FocusMove::Left || m == FocusMove::Right) {
        int d = m == FocusMove::Right ? 1 : -1;
        for (int i = from + d; i >= 0 && i < n; i += d)
            if (cs[i].clip->parent() == panel) return i;
        return from;
    }
    if (m == FocusMove::First || m == FocusMove::Last) {
        int found = from;
        for (int i = 0; i < n; ++i)
            if (cs[i].clip->parent() == panel) {
                found = i;
                if (m == FocusMove::First) break;
            }
        return found;
    }
    if (m == FocusMove::Top || m == FocusMove::Bottom) {
        // The farthest row that way, then the nearest in it.
        const double dir = m == FocusMove::Bottom ? 1 : -1;
        const Point p = c.box.centre();
        const double row = std::max(c.box.h / 2, 1.0);
        int best = from;
        double best_dy = 0, best_dx = 0;
        for (int i = 0; i < n; ++i) {
            if (cs[i].clip->parent() != panel) continue;
            Point q = cs[i].box.centre();
            double dy = (q.y - p.y) * dir, dx = std::fabs(q.x - p.x);
            if (dy > best_dy + row || (std::fabs(dy - best_dy) <= row && dx < best_dx)) best = i, best_dy = dy, best_dx = dx;
        }
        return best;
    }
    const double dir = m == FocusMove::Down ? 1 : -1;
    const Point p = c.box.centre();
    const double row = std::max(c.box.h / 2, 1.0);
    int best = from;
    double best_dy = std::numeric_limits<double>::max(), best_dx = best_dy;
    for (int i = 0; i < n; ++i) {
        if (i == from || cs[i].clip->parent() != panel) continue;
        Point q = cs[i].box.centre();
        double dy = (q.y - p.y) * dir;
        if (dy < row) continue;
        double dx = std::fabs(q.x - p.x);
        // The nearest row first, then the nearest in it.
        if (dy < best_dy - row || (std::fabs(dy - best_dy) <= row && dx < best_dx)) {
            best = i, best_dy = dy, best_dx = dx;
        }
    }
    return best;
}

}  // namespace

void Focus::move(FocusMove m) {
    shown_ = true;
    auto cs = controls();
    settle(cs);
    if (cs.empty()) return;
    const int n = static_cast<int>(cs.size());
    int i = index_;
    switch (m) {
        case FocusMove::Next: i = (index_ + 1) % n; break;
        case FocusMove::Previous: i = (index_ + n - 1) % n; break;
        default: i = step(cs, index_, m); break;
    }
    index_ = i;
    focused_ = cs[i].clip;
    gone_ = nullptr;
}

bool Focus::focus(const Clip* clip) {
    auto cs = controls();
    settle(cs);
    int i = index_of(cs, clip);
    if (i < 0) return false;
    index_ = i;
    focused_ = cs[i].clip;
    gone_ = nullptr;
    shown_ = true;
    return true;
}

bool Focus::activate() {
    auto cur = current();
    if (!cur) return false;
    stage_.dispatch_tap(cur->clip);
    return true;
}

// Items that went on or off since the last call, however they were tapped,
// among the controls shown both times on the same screen.
std::vector<std::string> Focus::take_announcements() {
    std::vector<std::string> out;
    auto cs = controls();
    std::vector<std::pair<const Clip*, bool>> now;
    for (auto& c : cs) {
        if (!c.pressed) continue;
        now.push_back({c.clip, *c.pressed});
        if (stage_.root().current_frame() != pressed_screen_) continue;
        for (auto& [clip, was] : pressed_before_)
            if (clip == c.clip && was != *c.pressed) out.push_back(c.label + (*c.pressed ? " on" : " off"));
    }
    pressed_before_ = std::move(now);
    pressed_screen_ = stage_.root().current_frame();
    std::string status = status_text(stage_.root());
    if (status != status_) {
        status_ = status;
        if (!status.empty()) out.push_back(status);
    }
    return out;
}

}  // namespace stage
