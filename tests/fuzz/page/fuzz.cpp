// The advert view's page path without the network: markup, the parser's
// tree and its limits, layout and painting on the real container, and the
// link boxes handed to the main program. Every picture and style sheet the
// page asks for is answered from the input's tail (after a NUL), so the
// decoders are reached too. Limits are tighter than the view's so that one
// input stays well under the fuzzer's time-out; the view process itself is
// held to its deadline by the main program.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop/htmlview/page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string html = input.substr(0, nul), resource = nul == std::string::npos ? "" : input.substr(nul + 1);
    htmlview::Limits limits;
    limits.max_depth = 24;
    limits.max_pieces = 1500;
    limits.image_pixels = 200'000;
    limits.total_pixels = 400'000;
    auto get = [&](const std::string&, std::size_t max) -> base::Result<std::string> {
        if (resource.size() > max) return base::fail("too large");
        return resource;
    };
    auto page = htmlview::Page::build(html, "http://127.0.0.1/mobileads/dressupbrisvelavatar.html", 480, 60, {},
                                      limits, get);
    if (!page) return 0;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 120);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, 2, 2);
    page.value()->draw(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    for (const auto& l : page.value()->links(4096))
        if (l.box.width <= 0 || l.box.height <= 0 || l.href.empty()) std::abort();
    return 0;
}
