// Keyboard focus over the stage's controls: the visible clips that listen
// for taps, in reading order (the order they are drawn in), each with the
// plain name its placement gives it. Tab moves through them, arrows move
// within one panel's grid, and activating one taps it through the stage's
// queue, as a finger would. Focus starts on the first control of each
// screen. Screen readers on the web read the same list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "stage/draw_walk.hpp"
#include "stage/stage.hpp"

namespace stage {

struct Control {
    Clip* clip = nullptr;
    std::string label;              // the plain name, or the instance name when the pack gives none
    Rect box;                       // on the stage
    std::optional<bool> pressed;    // on/off controls (items worn)
};

// Tab and Shift+Tab, the arrows, and within a panel's grid: Home and End
// (its first and last control), Page Up and Page Down (the top and bottom
// of the column).
enum class FocusMove { Next, Previous, Left, Right, Up, Down, First, Last, Top, Bottom };

class Focus {
public:
    // Whether a control is on (an item worn); nothing for plain buttons.
    using Pressed = std::function<std::optional<bool>(const Clip&)>;

    explicit Focus(Stage& stage, Pressed pressed = {});

    // The controls a person can act on now, in reading order.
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

    // What should be read out since the last call: items going on or off
    // (by any tap, among the controls shown), and new status lines (the texts of
    // named clips that take no taps, as they are drawn). Call once a frame.
    std::vector<std::string> take_announcements();

private:
    int index_of(const std::vector<Control>& cs, const Clip* c) const;
    void settle(const std::vector<Control>& cs);

    Stage& stage_;
    Pressed pressed_;
    const Clip* focused_ = nullptr;
    int index_ = 0;  // where it was in the list, for when it goes
    const Clip* gone_ = nullptr;  // the focused control that went, until it is back or focus moves
    int screen_ = 0;
    bool shown_ = false;
    // The on/off controls as last read out, and on which screen.
    std::vector<std::pair<const Clip*, bool>> pressed_before_;
    int pressed_screen_ = 0;
    std::string status_;  // the status lines as last read
};

// The focus ring that every painter draws over the tree: a dark ring with a
// light edge inside, clear on any backdrop, filling `device` (target
// pixels, just outside the control); `width` is the dark ring's.
Overlay focus_ring(const Rect& device, double width);

// The texts that the visible named clips that take no taps draw now,
// joined by newlines.
std::string status_text(const Clip& root);

}  // namespace stage
