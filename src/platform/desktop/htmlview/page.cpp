#include "platform/desktop/htmlview/page.hpp"

#include <strings.h>

#include <cstring>

#include "platform/desktop/htmlview/default_style.hpp"
#include "platform/desktop/htmlview/markup_check.hpp"
#include "platform/desktop/htmlview/url.hpp"

namespace htmlview {

base::Result<std::unique_ptr<Page>> Page::build(const std::string& html, const std::string& url, int width, int height,
                                  const PackFonts& fonts, const Limits& limits, const Get& get) {
    if (auto ok = check_markup(html, limits); !ok) return base::fail(ok.error());
    std::unique_ptr<Page> p(new Page());
    p->width_ = width, p->height_ = height;
    int budget = limits.resources;
    auto styles = [&](const std::string& css_url) -> std::optional<std::string> {
        if (budget <= 0 || !fetchable(css_url)) return std::nullopt;
        --budget;
        auto css = get(css_url, limits.style_bytes);
        return css ? std::optional<std::string>(std::move(css.value())) : std::nullopt;
    };
    p->context_ = std::make_unique<litehtml::context>();
    p->context_->load_master_stylesheet(kDefaultStyle);
    p->container_ = std::make_unique<Container>(fonts, width, height, url, styles);
    // The parser reads up to the first NUL; what follows is not HTML anyway.
    p->document_ = litehtml::document::createFromUTF8(html.c_str(), p->container_.get(), p->context_.get());
    p->container_->close_styles();
    if (!p->document_) return base::fail("not a page");

    std::uint64_t pixels = 0;
    for (const auto& src : p->container_->wanted()) {
        if (budget <= 0) break;
        bool inline_data = scheme_of(src) == "data";  // costs no fetch
        if (!inline_data && !fetchable(src)) continue;
        if (!inline_data) --budget;
        auto bytes = inline_data ? data_url_bytes(src, limits.image_bytes) : get(src, limits.image_bytes);
        if (!bytes) continue;
        std::uint64_t left = limits.total_pixels > pixels ? limits.total_pixels - pixels : 0;
        auto picture = decode_image(bytes.value(), std::min(limits.image_pixels, left));
        if (!picture) continue;
        cairo_surface_t* s = picture.value().get();
        pixels += std::uint64_t(cairo_image_surface_get_width(s)) * cairo_image_surface_get_height(s);
        p->container_->add_image(src, std::move(picture.value()));
        ++p->pictures_;
    }
    p->document_->render(width);
    return p;
}

Page::~Page() {
    // The document's fonts are the container's: the document goes first.
    document_.reset();
}

void Page::draw(cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    litehtml::position clip(0, 0, width_, height_);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_restore(cr);
}

std::optional<std::string> Page::link_at(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
    for (auto el = document_->root() ? document_->root()->get_element_by_point(x, y, x, y) : nullptr; el;
         el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && strcasecmp(tag, "a") == 0 && href) return container_->absolute(href);
    }
    return std::nullopt;
}

}  // namespace htmlview

namespace htmlview {

std::vector<Page::LinkBox> Page::links(std::size_t max) const {
    std::vector<LinkBox> out;
    if (!document_ || !document_->root()) return out;
    // Iterative: the tree may be as deep as the limits allow. Each element
    // carries the address of the link it is inside, if any.
    std::vector<std::pair<litehtml::element::ptr, const std::string*>> stack{{document_->root(), nullptr}};
    std::vector<std::unique_ptr<std::string>> hrefs;
    while (!stack.empty() && out.size() < max) {
        auto [el, href] = stack.back();
        stack.pop_back();
        const char* tag = el->get_tagName();
        const char* attr = el->get_attr("href");
        if (tag && strcasecmp(tag, "a") == 0 && attr) {
            auto abs = container_->absolute(attr);
            hrefs.push_back(std::make_unique<std::string>(abs.value_or("")));
            href = hrefs.back()->empty() ? nullptr : hrefs.back().get();
        }
        if (href) {
            litehtml::position p = el->get_placement();
            if (p.width > 0 && p.height > 0) out.push_back({p, *href});
        }
        for (std::size_t i = el->get_children_count(); i-- > 0;) stack.emplace_back(el->get_child(int(i)), href);
    }
    return out;
}

}  // namespace htmlview
