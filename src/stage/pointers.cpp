/*
 * Turns presses into taps and keeps the loupe in step with the one finger that went down on an
 * item panel. A press lives in presses_ from down() to up() or cancel(), and its id ties the calls
 * together. An ordinary press taps if it ends on the target it began on; the loupe's finger taps
 * the panel button it is lifted from, wherever it began. Taps are queued on the stage, and
 * update_loupe() alone decides what the loupe shows.
 */
#include "stage/pointers.hpp"

#include <algorithm>
#include <cmath>

namespace stage {

Clip* Pointers::target_at(PointerKind kind, Point p) const {
    if (blocked_ && blocked_(p)) return nullptr;
    return kind == PointerKind::Touch ? stage_.touch_target(p, kTouchSlop) : stage_.hit_test(p);
}

// Climbs to the clip directly under the root and checks its name; a clip of the same name deeper
// down does not count.
Clip* Pointers::panel_of(const Clip* c) const {
    for (; c; c = c->parent())
        if (c->parent() == &stage_.root() && panels_.count(c->name())) return const_cast<Clip*>(c);
    return nullptr;
}

Clip* Pointers::button_at(Point p) const {
    if (blocked_ && blocked_(p)) return nullptr;
    Clip* t = stage_.touch_target(p, kTouchSlop);
    Clip* panel = panel_of(t);
    return panel && t != panel ? t : nullptr;
}

void Pointers::down(int id, PointerKind kind, Point p) {
    Press press;
    press.kind = kind;
    press.start = press.at = p;
    press.target = target_at(kind, p);
    // The exact hit finds a panel whose background does not listen, even if the slop gives the
    // touch to a clip outside; the target finds a panel button the finger just missed.
    if (kind == PointerKind::Touch && loupe_finger_ < 0 && (panel_of(stage_.hit_test(p)) || panel_of(press.target))) {
        press.panel = true;
        loupe_finger_ = id;
    }
    presses_[id] = press;
}

void Pointers::move(int id, Point p) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& press = it->second;
    press.at = p;
    // Measured from the start of the press: from (100, 100), a move to (103, 104) is 5 and too
    // short, (104, 105) is about 6.4 and shows the lens.
    if (press.panel && !press.lens && std::hypot(p.x - press.start.x, p.y - press.start.y) >= kLoupeMove)
        press.lens = true;
    if (id == loupe_finger_) update_loupe();
}

void Pointers::up(int id, Point p) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press press = it->second;
    presses_.erase(it);
    if (id == loupe_finger_) {
        loupe_finger_ = -1;
        update_loupe();
        // Lifting taps the button under the finger; off every button it
        // taps nothing.
        if (Clip* b = button_at(p)) post_tap(PointerKind::Touch, b, p);
        return;
    }
    // Down and up on the same target make a tap.
    if (press.target && target_at(press.kind, p) == press.target) post_tap(press.kind, press.target, p);
}

void Pointers::cancel(int id) {
    presses_.erase(id);
    if (id == loupe_finger_) {
        loupe_finger_ = -1;
        update_loupe();
    }
}

void Pointers::frame() {
    auto it = presses_.find(loupe_finger_);
    // Small moves do not reset the count, so the sixth frame after the press shows the lens.
    if (it != presses_.end() && !it->second.lens && ++it->second.rested >= kLoupeRestFrames) it->second.lens = true;
    update_loupe();
}

// Delivered as a queued event; it still goes to that target only if the
// target is there at delivery, since the frame under way may change the
// tree first.
void Pointers::post_tap(PointerKind kind, Clip* target, Point p) {
    // The target is only compared by address until it is found again, so a clip freed meanwhile is
    // not touched. The event holds `this`, so the Pointers must outlive it.
    stage_.post([this, kind, target, p] {
        if (target_at(kind, p) == target) stage_.dispatch_tap(target);
    });
}

namespace {

LoupeView lens_at(const Stage& stage, const Clip& button, Point finger, const Rect& area, double band) {
    const double X = area.x, Y = area.y, W = area.x + area.w, H = area.y + area.h;
    Rect b = stage.bounds(button);
    const double margin = 4, clear = 34;
    double w = b.w * kLoupeZoom + 2 * margin, h = b.h * kLoupeZoom + 2 * margin + band;
    // Above the finger, clear of it; beside it where the top edge is too near.
    double x = finger.x - w / 2, y = finger.y - clear - h;
    if (y < Y + 2) {
        y = Y + 2;
        // A 40 by 40 button without a band gives a 108 by 108 lens. In an area starting at 0, a
        // finger at y 130 leaves it above (bottom 110, limit 113); at y 100 the limit is 83, so it
        // goes beside.
        if (y + h > finger.y - clear / 2) {
            y = std::clamp(finger.y - h / 2, Y + 2, std::max(Y + 2, H - h - 2));
            x = finger.x > (X + W) / 2 ? finger.x - clear - w : finger.x + clear;
        }
    }
    // The max keeps the upper bound from falling below the lower when the lens is wider than the
    // area, which std::clamp does not allow.
    x = std::clamp(x, X + 2, std::max(X + 2, W - w - 2));
    LoupeView v;
    v.button = &button;
    v.lens = {x, y, w, h};
    // Applied right to left: the button's corner goes to the origin, is enlarged, then lands one
    // margin inside the lens.
    v.to_lens = Matrix::translate(x + margin, y + margin) * Matrix{kLoupeZoom, 0, 0, kLoupeZoom, 0, 0} *
                Matrix::translate(-b.x, -b.y);
    return v;
}

}  // namespace

LoupeView Pointers::lens_for(const Stage& stage, const Clip& button, Point finger) {
    return lens_at(stage, button, finger, {0, 0, double(stage.pack().stage.width), double(stage.pack().stage.height)},
                   0);
}

LoupeView Pointers::lens_in(const Clip& button, Point finger) {
    const Rect area = screen_.empty()
                          ? Rect{0, 0, double(stage_.pack().stage.width), double(stage_.pack().stage.height)}
                          : screen_;
    const double band = caption_size_ > 0 && !button.label().empty() ? caption_size_ * 1.3 : 0;
    LoupeView v = lens_at(stage_, button, finger, area, band);
    if (band > 0) {
        // One item per name and width, kept for the run: painters key their
        // caches on an item's address.
        const int w = int(std::lround(v.lens.w - 8));
        DrawItem& c = captions_[{button.label(), w}];
        // Empty text marks an entry the map has just made, since a band needs a label.
        if (c.text.empty()) {
            c.kind = ItemKind::Text;
            c.w = w, c.h = band;
            c.text = button.label();
            c.size = caption_size_;
            c.color = {0x3b, 0x2b, 0x55, 255};
            c.align = TextAlign::Center;
            c.line_height = 1.2;
            c.bounds = {0, 0, c.w, c.h};
        }
        v.caption = &c;
        v.to_caption = Matrix::translate(v.lens.x + 4, v.lens.y + v.lens.h - band - 2);
    }
    return v;
}

void Pointers::update_loupe() {
    std::optional<LoupeView> now;
    auto it = presses_.find(loupe_finger_);
    if (it != presses_.end() && it->second.lens)
        if (Clip* b = button_at(it->second.at)) now = lens_in(*b, it->second.at);
    // Equality looks at button and lens rectangle, so a still finger leaves the revision alone.
    if (now != loupe_) {
        loupe_ = now;
        ++loupe_revision_;
    }
}

}  // namespace stage
