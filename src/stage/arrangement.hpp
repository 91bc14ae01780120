// The screen arranged for the window's shape. The pack authors an
// arrangement per shape people hold (wide and 16:9 phones, tablets,
// portrait); each is a screen in stage units that is fitted into the window,
// the stage point at its top-left per screen of the root, where the advert
// strip shows, and where the controls go. The stage's coordinates never
// change: the picture region and the strip's stage rectangle are where the
// app expects them, and an arrangement only moves controls (and lays out
// item panels in pages), so that switching one keeps every state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "stage/letterbox.hpp"
#include "stage/content.hpp"
#include "stage/stage.hpp"

namespace stage {

// The root-level clip that holds the page buttons: frame 1 shows nothing,
// frame 2 the two buttons.
inline constexpr const char* kPager = "pager";
inline constexpr const char* kPageBack = "pageback";
inline constexpr const char* kPageNext = "pagenext";

// The arrangement whose screen's shape is nearest the window's; nullptr
// when the pack has none (the stage as placed, letterboxed). With
// `stage_too` the stage as placed is a candidate of its own, of the stage's
// shape (a mouse's window: its controls are sized for a pointer, not a
// finger, and show every item at once).
const Arrangement* choose_arrangement(const Pack& pack, double window_w, double window_h, bool stage_too = false);
const Arrangement* find_arrangement(const Pack& pack, const std::string& name);

// What a finger cannot reach: notches and rounded corners, window pixels.
struct Insets {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where the stage shows in a window of w x h pixels.
struct ScreenFit {
    stage::Letterbox fit;  // stage -> window pixels
    Rect screen;           // the window pixels the arrangement's screen fills; bars outside
    // Where the advert strip, at `strip_stage` on the stage, shows: window
    // pixels and the scale it is drawn at.
    Rect strip_at(const Rect& strip_stage) const;
    double strip_scale(const Rect& strip_stage) const;

    const Arrangement* arrangement = nullptr;
};

ScreenFit fit_screen(const Pack& pack, const Arrangement* arrangement, int root_frame, double window_w, double window_h,
                     const Insets& insets = {});

// Applies an arrangement to the live tree: moves the clips it places and
// lays the item panels it pages out, page by page, with the pager's two
// buttons (its own controls, wired here) turning the open panel's pages.
// Which item is first on a panel's page is kept across arrangements.
class Arranger {
public:
    explicit Arranger(Stage& stage) : stage_(stage) {}

    // nullptr: every clip as the pack places it, every button shown.
    void set(const Arrangement* arrangement);
    const Arrangement* current() const { return current_; }

    // After each frame's tick and before drawing (clips come with screens).
    void frame();

    // The open paged panel's page, and how many it has; {0, 1} when none.
    struct PageOf {
        std::string panel;
        int page = 0, pages = 1;
    };
    PageOf open_page();
    // Turns the open panel's page by `by`, round at the ends.
    void turn(int by);

private:
    const Arrangement::Pages* paged_open(Clip*& panel);
    void undo(const Arrangement* a);
    void wire_pager();

    Stage& stage_;
    const Arrangement* current_ = nullptr;
    std::map<std::string, int> first_;  // per panel: the index of the first button shown
};

}  // namespace stage
