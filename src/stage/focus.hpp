// Keyboard focus over the stage's controls: the visible clips that listen
// for taps, in reading order (the order they are drawn in), each with the
// plain name its placement gives it. Tab moves through them, arrows move
// within one panel's grid, and activating one taps it through the stage's
// queue, as a finger would. Focus starts on the first control of each
// screen. Screen readers on the web read the same list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "stage/draw_walk.hpp"
#include "stage/stage.hpp"

namespace stage {

// What a control is to a screen reader: a plain button, an on/off item
// (pressed), a tab (selected), a button that opens a panel (expanded) or
// one of a set of pages (current); `on` is that state. Controls of one
// named group (a panel) read together.
enum class Role { Button, Toggle, Tab, Expander, Page };
struct Aria {
    Role role = Role::Button;
    bool on = false;
    std::string group;  // empty: in no group
};

struct Control {
    Clip* clip = nullptr;
    std::string label;  // the plain name, or the instance name when the pack gives none
    Rect box;           // on the stage
    // Where its drawing may reach on the stage: the box, and the width a
    // line of its text may take past its text box (lines do not wrap); the
    // ring goes round this.
    Rect reach;
    std::optional<bool> pressed;  // on/off controls (items worn)
    Aria aria;
};

// Tab and Shift+Tab, the arrows, and within a panel's grid: Home and End
// (its first and last control), Page Up and Page Down (the top and bottom
// of the column).
enum class FocusMove { Next, Previous, Left, Right, Up, Down, First, Last, Top, Bottom };

class Focus {
public:
    // What a control is, its state and its group; every control a plain
    // button in no group without it.
    using Describe = std::function<Aria(const Clip&)>;

    explicit Focus(Stage& stage, Describe describe = {});

    // The controls a person can act on now, in reading order: the groups
    // and lone controls as they lie on the screen, rows from the top and
    // left to right in each, and so within a group.
    std::vector<Control> controls() const;

    // The focused control now: the first of a screen that has just been
    // entered, a neighbour of one that has gone. Nothing with no controls.
    std::optional<Control> current();

    void move(FocusMove m);
    // Puts focus on that control (a screen reader's pick); false when it
    // is not one of the controls now.
    bool focus(const Clip* clip);
    // Taps the focused control: its handlers run, as for a tap's delivery.
    // Call it from a queued event, so that it sees what came before it.
    // False with no focus.
    bool activate();

    // Whether the ring shows: from the first keyboard move or screen
    // reader's pick until a pointer is used again.
    bool ring_shown() const { return shown_; }
    void show_ring(bool on) { shown_ = on; }

    // What should be read out since the last call: new status lines (the
    // texts of named clips that take no taps, as they are drawn). Call once
    // a frame.
    std::vector<std::string> take_announcements();

private:
    int index_of(const std::vector<Control>& cs, const Clip* c) const;
    void settle(const std::vector<Control>& cs);

    Stage& stage_;
    Describe describe_;
    const Clip* focused_ = nullptr;
    int index_ = 0;               // where it was in the list, for when it goes
    const Clip* gone_ = nullptr;  // the focused control that went, until it is back or focus moves
    int screen_ = 0;
    bool shown_ = false;
    std::string status_;  // the status lines as last read
};

// The focus ring that every painter draws over the tree, around a control
// whose box on the target is `control` (target pixels). It lies wholly
// outside the box, past a small gap, so it never covers the control's own
// text or face; it is two bands `width` wide, light next to the control
// and dark outside it, so that one of them has at least 3:1 against any
// colour next to it (the dark one's luminance is low enough for that), and
// they 9:1 against each other.
Overlay focus_ring(const Rect& control, double width);
// The target pixels the ring covers.
Rect focus_ring_bounds(const Rect& control, double width);
inline constexpr Color kRingDark{18, 51, 191, 255};
inline constexpr Color kRingLight{255, 255, 255, 255};
inline double ring_gap(double width) { return std::max(1.0, width / 2); }
// The width of each band, in target pixels, one rule for every host and
// painter: 1.25 stage units on a target that draws the stage at `scale`
// pixels a unit, and never under 2 of the screen's own pixels (`ratio`
// target pixels each: the page's CSS px, 1 on the desktop).
inline double focus_ring_width(double scale, double ratio) { return std::max(2 * ratio, 1.25 * scale); }
// The contrast ratio of two colours (1 to 21), as the accessibility
// guidelines compute it.
double contrast(Color a, Color b);

// The texts that the visible named clips that take no taps draw now,
// joined by newlines.
std::string status_text(const Clip& root);

}  // namespace stage
