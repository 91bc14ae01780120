// Loads an advert page on the calling (worker) thread: the page, then its
// style sheets and pictures, each within the limits, all within one
// deadline. A redirect is not followed: it is what the load came to.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/desktop/htmlview/fonts.hpp"
#include "platform/desktop/htmlview/limits.hpp"
#include "platform/desktop/htmlview/page.hpp"

namespace htmlview {

struct Loaded {
    std::unique_ptr<Page> page;  // shown in the strip
    std::string redirect;        // the page's server sent us here instead
    std::string error;           // neither: the strip stays blank
};

struct LoadRequest {
    std::string url;
    int width = 0, height = 0;  // the strip, in stage units
    PackFonts fonts;
    Limits limits;
};

Loaded load_page(const LoadRequest& req, const std::atomic<bool>& cancel);

}  // namespace htmlview
