// One advert page, parsed and laid out at the strip's size in stage units,
// with the pictures it asked for. Built off the event thread by the loader,
// then drawn and tapped on the event thread only.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/htmlview/container.hpp"
#include "platform/desktop/htmlview/limits.hpp"

namespace htmlview {

class Page {
public:
    // The page's pictures and style sheets come through `get`: it gives a
    // resource's bytes within `max_bytes`, or nothing.
    using Get = std::function<base::Result<std::string>(const std::string& url, std::size_t max_bytes)>;

    static base::Result<std::unique_ptr<Page>> build(const std::string& html, const std::string& url, int width, int height,
                                       const PackFonts& fonts, const Limits& limits, const Get& get);
    ~Page();

    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the page at (0, 0) in the context's user space, one unit per
    // CSS pixel, clipped to the page's size.
    void draw(cairo_t* cr);
    // The absolute address of the link at that point, if any.
    std::optional<std::string> link_at(int x, int y);
    struct LinkBox {
        litehtml::position box;
        std::string href;  // absolute
    };
    // Every box a link covers, in document order, at most `max` of them.
    std::vector<LinkBox> links(std::size_t max) const;
    // How many pictures the page shows (for tests and the log).
    int pictures() const { return pictures_; }

private:
    Page() = default;
    std::unique_ptr<litehtml::context> context_;
    std::unique_ptr<Container> container_;
    litehtml::document::ptr document_;
    int width_ = 0, height_ = 0, pictures_ = 0;
};

}  // namespace htmlview
