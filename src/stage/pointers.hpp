// Pointers on the stage: presses that make taps, told once for the desktop
// window and the web page. The mouse hits exactly. A finger (or pen) is
// forgiven: a touch on nothing that listens goes to the nearest listening
// clip within the slop. A finger that rests on or slides over an item panel
// shows the loupe, a magnified view of the button under it above the
// finger; lifting taps that button, lifting off the panel taps nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "stage/stage.hpp"

namespace stage {

inline constexpr double kTouchSlop = 12;    // stage units
inline constexpr int kLoupeRestFrames = 6;  // a finger at rest this long shows the loupe
inline constexpr double kLoupeMove = 6;     // a finger moved this far shows it at once
inline constexpr double kLoupeZoom = 2.5;

enum class PointerKind { Mouse, Touch };

// What the loupe shows: `button` drawn through `to_lens` (stage coordinates
// in, stage coordinates out), inside `lens`, a rectangle of the stage.
struct LoupeView {
    const Clip* button = nullptr;
    Rect lens;
    Matrix to_lens;
    // The button's name under it inside the lens (when the host sets a
    // caption size): `caption` drawn at `to_caption` (stage coordinates).
    const DrawItem* caption = nullptr;
    Matrix to_caption;
    bool operator==(const LoupeView& o) const {
        return button == o.button && lens.x == o.lens.x && lens.y == o.lens.y && lens.w == o.lens.w &&
               lens.h == o.lens.h;
    }
};

// The loupe's card, told once for every painter: a white card with round
// corners and a rim, under the magnified button, filling the lens (target
// pixels) for a stage drawn `device_scale` pixels a unit.
struct LoupeCard {
    Rect rect;
    double radius = 0, rim_width = 1;
    Color fill{255, 255, 255, 255}, rim{0x8a, 0x78, 0xa8, 255};
};
inline LoupeCard loupe_card(const Rect& lens_on_target, double device_scale) {
    LoupeCard c;
    c.rect = lens_on_target;
    c.radius = 8 * device_scale;
    c.rim_width = std::max(1.0, 2 * device_scale);
    return c;
}

class Pointers {
public:
    explicit Pointers(Stage& stage) : stage_(stage) {}

    // The root-level clips whose buttons the loupe magnifies.
    void set_loupe_panels(std::set<std::string> names) { panels_ = std::move(names); }
    // Points that are not the stage's (the advert strip over it).
    void set_blocked(std::function<bool(Point)> blocked) { blocked_ = std::move(blocked); }
    // The stage rectangle the screen shows, which the loupe stays inside
    // (the stage's own by default), and the size of the loupe's caption in
    // stage units (0: none), which the host makes 15 CSS px.
    void set_screen(const Rect& shown) { screen_ = shown; }
    void set_caption_size(double size) { caption_size_ = size; }

    void down(int id, PointerKind kind, Point p);
    void move(int id, Point p);
    // A tap, when it makes one, is posted to the stage as an event.
    void up(int id, Point p);
    void cancel(int id);
    // Once per displayed frame, after the stage's tick.
    void frame();
    // Whether frame() has work: a press is down (the loupe waits for rest).
    bool busy() const { return !presses_.empty(); }

    const std::optional<LoupeView>& loupe() const { return loupe_; }
    // Changes whenever the loupe comes, goes or changes.
    std::uint64_t loupe_revision() const { return loupe_revision_; }

    // Where the loupe would show `button` for a finger at `finger`.
    static LoupeView lens_for(const Stage& stage, const Clip& button, Point finger);
    // The same inside `area` (a stage rectangle), with the button's name
    // under it at `caption_size` when that is more than 0.
    LoupeView lens_in(const Clip& button, Point finger);

private:
    struct Press {
        PointerKind kind = PointerKind::Mouse;
        Clip* target = nullptr;
        Point start, at;
        bool panel = false;  // went down on an item panel (a finger only)
        bool lens = false;   // the loupe shows for it
        int rested = 0;      // frames since it went down
    };
    Clip* target_at(PointerKind kind, Point p) const;
    Clip* panel_of(const Clip* c) const;
    Clip* button_at(Point p) const;  // a button of an item panel under a finger
    void post_tap(PointerKind kind, Clip* target, Point p);
    void update_loupe();

    Stage& stage_;
    std::set<std::string> panels_;
    std::function<bool(Point)> blocked_;
    std::map<int, Press> presses_;
    int loupe_finger_ = -1;  // the one finger the loupe follows
    std::optional<LoupeView> loupe_;
    Rect screen_;
    double caption_size_ = 0;
    std::map<std::pair<std::string, int>, DrawItem> captions_;  // by name and width: their addresses stay
    std::uint64_t loupe_revision_ = 0;
};

}  // namespace stage
