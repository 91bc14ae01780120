#include "stage/focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stage {

namespace {

// A generous width for a line of text: wider than the fonts' average advance.
constexpr double kAdvancePerSize = 0.62;

// The box, widened where a line of a text of the control's own frame may
// run past its text box (centred lines both ways, others to the right).
Rect reach_of(const Clip& c, const Rect& box) {
    Rect r = box;
    const Matrix m = c.to_stage();
    for (auto& it : c.frame_def().items) {
        if (it.kind != ItemKind::Text) continue;
        double widest = 0;
        std::size_t start = 0;
        for (std::size_t end; start <= it.text.size(); start = end + 1) {
            end = it.text.find('\n', start);
            if (end == std::string::npos) end = it.text.size();
            std::size_t chars = 0;
            for (std::size_t i = start; i < end; ++i)
                if ((static_cast<unsigned char>(it.text[i]) & 0xC0) != 0x80) ++chars;
            widest = std::max(widest, chars * it.size * kAdvancePerSize);
        }
        const double over = widest - it.w;
        if (over <= 0) continue;
        double left = it.align == TextAlign::Center ? over / 2 : it.align == TextAlign::Right ? over : 0;
        r = r.united(m.map(Rect{it.x - left, it.y, it.w + over, it.h}));
    }
    return r;
}

void collect(const Stage& stage, Clip& c, const Focus::Describe& describe, std::vector<Control>& out) {
    if (!c.visible()) return;
    if (!c.tap_listeners().empty()) {
        Control k;
        k.clip = &c;
        k.label = c.label().empty() ? c.name() : c.label();
        k.box = stage.bounds(c);
        k.reach = reach_of(c, k.box);
        if (describe) k.aria = describe(c);
        if (k.aria.role == Role::Toggle) k.pressed = k.aria.on;
        out.push_back(std::move(k));
    }
    for (Clip* child : c.children()) collect(stage, *child, describe, out);
}

// Reading order of boxes: rows from the top (a box whose top lies within
// half the height of the row's first box joins its row), left to right in
// each row. Returns the indices in that order.
std::vector<std::size_t> reading_order(const std::vector<Rect>& boxes) {
    std::vector<std::size_t> by_top(boxes.size());
    for (std::size_t i = 0; i < by_top.size(); ++i) by_top[i] = i;
    std::stable_sort(by_top.begin(), by_top.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].y < boxes[b].y; });
    std::vector<std::size_t> out;
    for (std::size_t first = 0; first < by_top.size();) {
        const Rect& lead = boxes[by_top[first]];
        std::size_t end = first + 1;
        while (end < by_top.size() && boxes[by_top[end]].y < lead.y + std::max(lead.h / 2, 1.0)) ++end;
        std::vector<std::size_t> row(by_top.begin() + first, by_top.begin() + end);
        std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
        out.insert(out.end(), row.begin(), row.end());
        first = end;
    }
    return out;
}

// The groups and lone controls in reading order, and each group's
// controls in reading order too.
std::vector<Control> in_reading_order(std::vector<Control> cs) {
    std::vector<std::vector<std::size_t>> blocks;
    std::vector<Rect> spans;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        std::size_t b = blocks.size();
        if (!cs[i].aria.group.empty())
            for (std::size_t k = 0; k < blocks.size(); ++k)
                if (cs[blocks[k][0]].aria.group == cs[i].aria.group) b = k;
        if (b == blocks.size()) blocks.emplace_back(), spans.emplace_back();
        blocks[b].push_back(i);
        spans[b] = spans[b].united(cs[i].box);
    }
    std::vector<Control> out;
    out.reserve(cs.size());
    for (std::size_t b : reading_order(spans)) {
        std::vector<Rect> boxes;
        for (std::size_t i : blocks[b]) boxes.push_back(cs[i].box);
        for (std::size_t k : reading_order(boxes)) out.push_back(std::move(cs[blocks[b][k]]));
    }
    return out;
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

Rect focus_ring_bounds(const Rect& c, double w) {
    const double out = ring_gap(w) + 2 * w;
    return {c.x - out, c.y - out, c.w + 2 * out, c.h + 2 * out};
}

Overlay focus_ring(const Rect& c, double w) {
    Overlay o;
    if (c.empty()) return o;
    o.window = focus_ring_bounds(c, w);
    // Each band stroked along its middle: the light one just outside the
    // gap, the dark one outside that.
    auto band = [&](double from) {
        const double m = from + w / 2;
        return Rect{c.x - m, c.y - m, c.w + 2 * m, c.h + 2 * m};
    };
    o.rings.push_back({band(ring_gap(w) + w), w, kRingDark});
    o.rings.push_back({band(ring_gap(w)), w, kRingLight});
    return o;
}

double contrast(Color a, Color b) {
    auto lum = [](Color c) {
        auto ch = [](int v) {
            double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
    };
    double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

std::string status_text(const Clip& root) {
    std::string s;
    status_of(root, s);
    return s;
}

Focus::Focus(Stage& stage, Describe describe) : stage_(stage), describe_(std::move(describe)) {}

std::vector<Control> Focus::controls() const {
    std::vector<Control> out;
    collect(stage_, stage_.root(), describe_, out);
    return in_reading_order(std::move(out));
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
            if (dy > best_dy + row || (std::fabs(dy - best_dy) <= row && dx < best_dx))
                best = i, best_dy = dy, best_dx = dx;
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

// New status lines since the last call.
std::vector<std::string> Focus::take_announcements() {
    std::vector<std::string> out;
    std::string status = status_text(stage_.root());
    if (status != status_) {
        status_ = status;
        if (!status.empty()) out.push_back(status);
    }
    return out;
}

}  // namespace stage
