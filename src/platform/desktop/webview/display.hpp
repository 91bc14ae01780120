// The view's own X server: a virtual one started for it, listening on no
// network and no abstract socket, its socket in the view's private folder
// when the view has one, on a number whose abstract name the view holds
// (so that no other server on the machine answers for it), and admitting
// only holders of a cookie that only the view knows. No page can see or
// drive the user's screen, keyboard or windows through it.
#pragma once

#include <string>

#include "base/result.hpp"

namespace webview {

struct Display {
    std::string name;       // for DISPLAY
    std::string authority;  // for XAUTHORITY
    int held_name = -1;     // the number's abstract name, held bound
};

// Started in `dir` (a folder of the view's own); killed with the view.
base::Result<Display> start_display(const std::string& dir, long wait_ms);

// Once the toolkit has opened the display: its loss ends this process with
// advert_channel::kDisplayLostStatus (the toolkit's own way is status 1,
// which tells nothing).
void exit_when_display_lost();

}  // namespace webview
