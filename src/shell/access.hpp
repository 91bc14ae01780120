// The app as a screen reader meets it: what each control is, its state
// (an item worn, a tab's panel shown, a category open, the hair page
// showing) and the panel it belongs to, named as the tab that opens it;
// each screen's heading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "avatar/wearing.hpp"
#include "stage/focus.hpp"
#include "stage/stage.hpp"

namespace shell {

stage::Aria control_aria(stage::Stage& stage, const stage::Clip& control);

// The heading of screen n (the root's frame): what the screen is for.
const std::string& screen_heading(int screen);

// What the figure wears, in words, kept current on the dress-up screen,
// and the brief line to say when it changes (whatever changed it: a tap, a
// key, the shuffle, remove-all).
class FigureWords {
public:
    explicit FigureWords(stage::Stage& stage) : stage_(stage) {}
    // Reads the figure again if anything on the stage changed. Returns what
    // to say about the change since the last call; empty for none (and for
    // the figure as it first shows).
    std::string update();
    // Empty off the dress-up screen.
    const std::string& description() const { return description_; }

private:
    stage::Stage& stage_;
    std::uint64_t revision_ = 0;
    bool read_ = false;
    std::vector<avatar::WornItem> items_;
    std::string description_;
};

}  // namespace shell
