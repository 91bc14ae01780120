// The view's own X server: a virtual one started for it, listening on no
// network and no abstract socket, its socket in the view's private folder
// when the view has one, and admitting only holders of a cookie that only
// the view knows. No page can see or drive the user's screen, keyboard or
// windows through it.
#pragma once

#include <string>

#include "base/result.hpp"

namespace webview {

struct Display {
    std::string name;       // for DISPLAY
    std::string authority;  // for XAUTHORITY
};

// Started in `dir` (a folder of the view's own); killed with the view.
base::Result<Display> start_display(const std::string& dir, long wait_ms);

}  // namespace webview
