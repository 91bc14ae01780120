/*
 * Builds a page from its markup, then draws it and finds its links. Building runs in a fixed
 * order: rewrite and measure the markup, create the container, load fonts, parse, fetch pictures,
 * lay out. Style sheets, fonts and pictures draw on one count of fetches, and a resource that
 * fails is left out without failing the page. Drawing and link lookup then work on the finished
 * document.
 */
#include "platform/desktop/htmlview/page.hpp"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "platform/desktop/htmlview/default_style.hpp"
#include "platform/desktop/htmlview/gradient.hpp"
#include "platform/desktop/htmlview/markup_check.hpp"
#include "platform/desktop/htmlview/svg.hpp"
#include "platform/desktop/htmlview/url.hpp"

namespace htmlview {

namespace {

struct FontFace {
    std::string family, src;
};

// Trims outside the quotes and again inside them. Only a matching pair is removed; a lone quote
// stays.
std::string unquoted(std::string s) {
    auto trim = [](std::string& t) {
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    };
    trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    trim(s);
    return s;
}

// The @font-face rules of a style sheet (or of a page's markup, its
// <style> elements included): each family with its first source.
std::vector<FontFace> font_faces(const std::string& css) {
    std::vector<FontFace> out;
    // Takes at most 16 usable faces. A rule without its closing brace ends the scan, and the faces
    // found before it are kept.
    for (std::size_t at = 0; out.size() < 16;) {
        at = css.find("@font-face", at);
        if (at == std::string::npos) break;
        std::size_t open = css.find('{', at), close = open == std::string::npos ? open : css.find('}', open);
        if (close == std::string::npos) break;
        std::string body = css.substr(open + 1, close - open - 1);
        // The text between the property's colon and the next semicolon, or the end of the rule
        // when there is none; empty if the property is absent.
        auto value = [&](const char* name) -> std::string {
            std::size_t k = body.find(name);
            if (k == std::string::npos) return "";
            std::size_t colon = body.find(':', k), end = body.find(';', k);
            if (colon == std::string::npos) return "";
            return body.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
        };
        FontFace f;
        f.family = unquoted(value("font-family"));
        std::string src = value("src");
        std::size_t u = src.find("url(");
        if (u != std::string::npos) {
            std::size_t e = src.find(')', u);
            if (e != std::string::npos) f.src = unquoted(src.substr(u + 4, e - u - 4));
        }
        // A face lacking a family or a url() source is dropped, and does not count towards the 16.
        if (!f.family.empty() && !f.src.empty()) out.push_back(f);
        at = close;
    }
    return out;
}

}  // namespace

base::Result<std::unique_ptr<Page>> Page::build(const std::string& source, const std::string& url, int width, int height,
                                  const PackFonts& fonts, const Limits& limits, const Get& get) {
    // What the layout engine cannot draw is written as pictures first, so
    // the tree measured below is the tree laid out.
    const std::string html = rewrite_gradients(rewrite_inline_svg(source));
    // Must come before the document is created: its recursive building is what the depth limit
    // guards.
    if (auto ok = check_markup(html, limits); !ok) return base::fail(ok.error());
    std::unique_ptr<Page> p(new Page());
    p->width_ = width, p->height_ = height;
    // Shared by reference among the lambdas below and the picture loop, so fonts and style sheets
    // leave fewer fetches for pictures.
    int budget = limits.resources;
    auto styles = [&](const std::string& css_url) -> std::optional<std::string> {
        if (budget <= 0 || !fetchable(css_url)) return std::nullopt;
        // Spent before the fetch, so a failed one counts too.
        --budget;
        auto css = get(css_url, limits.style_bytes);
        return css ? std::optional<std::string>(rewrite_gradients(css.value())) : std::nullopt;
    };
    // Fonts the page brings, fetched within the same budget, before the
    // text that uses them is measured.
    Page* page = p.get();
    // Uses container_ when called, so it must not run before the container exists. Failed fonts
    // are skipped.
    auto fetch_fonts = [&](const std::string& css, const std::string& base) {
        for (const auto& f : font_faces(css)) {
            auto src = page->container_->absolute(f.src, base.c_str());
            if (!src) continue;
            bool inline_data = scheme_of(*src) == "data";
            if (!inline_data && (budget <= 0 || !fetchable(*src))) continue;
            if (!inline_data) --budget;
            auto bytes = inline_data ? data_url_bytes(*src, limits.font_bytes) : get(*src, limits.font_bytes);
            if (bytes) page->container_->add_font(f.family, std::move(bytes.value()));
        }
    };
    // Font addresses inside a sheet are resolved against the sheet's address, not the page's. The
    // container keeps this callback, yet it refers to locals of build, so it must not be called
    // after build returns.
    auto styles_and_fonts = [&](const std::string& css_url) -> std::optional<std::string> {
        auto css = styles(css_url);
        if (css) fetch_fonts(*css, css_url);
        return css;
    };
    p->context_ = std::make_unique<litehtml::context>();
    p->context_->load_master_stylesheet(kDefaultStyle);
    p->container_ = std::make_unique<Container>(fonts, width, height, url, styles_and_fonts);
    // Covers the rules in the page's own <style> elements; those of linked sheets come through the
    // callback above.
    fetch_fonts(html, url);
    // The parser reads up to the first NUL; what follows is not HTML anyway.
    p->document_ = litehtml::document::createFromUTF8(html.c_str(), p->container_.get(), p->context_.get());
    p->container_->close_styles();
    if (!p->document_) return base::fail("not a page");

    std::uint64_t pixels = 0;
    for (const auto& src : p->container_->wanted()) {
        // Once the budget is spent the loop ends, so data: pictures further on are left out too,
        // though they cost none of it.
        if (budget <= 0) break;
        bool inline_data = scheme_of(src) == "data";  // costs no fetch
        if (!inline_data && !fetchable(src)) continue;
        if (!inline_data) --budget;
        auto bytes = inline_data ? data_url_bytes(src, limits.image_bytes) : get(src, limits.image_bytes);
        if (!bytes) continue;
        // What the page may still decode. After 5,000,000 of the default 8,000,000 pixels, the
        // next picture may have 3,000,000, less than the 4,000,000 allowed per image.
        std::uint64_t left = limits.total_pixels > pixels ? limits.total_pixels - pixels : 0;
        auto picture = decode_image(bytes.value(), std::min(limits.image_pixels, left));
        if (!picture) continue;
        cairo_surface_t* s = picture.value().get();
        // Charged by the surface's real size, and only for pictures that decoded.
        pixels += std::uint64_t(cairo_image_surface_get_width(s)) * cairo_image_surface_get_height(s);
        p->container_->add_image(src, std::move(picture.value()));
        ++p->pictures_;
    }
    // Layout comes last, when the pictures are in the container and their sizes can count.
    p->document_->render(width);
    return p;
}

Page::~Page() {
    // The document's fonts are the container's: the document goes first.
    document_.reset();
}

void Page::draw(cairo_t* cr) {
    // The caller's clip and other state come back with the restore below.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    litehtml::position clip(0, 0, width_, height_);
    // litehtml passes the drawing handle through as an opaque integer, so the cairo context
    // travels as one.
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_restore(cr);
}

std::optional<std::string> Page::link_at(int x, int y) {
    // The right and bottom edges are outside: at width 320, x = 319 is the last column.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
    // Starts from the element under the point and climbs, so a tap on a span inside a link finds
    // the link. The nearest <a> with an href decides, even if its address cannot be made absolute.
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

// Walks the tree depth first and reports a box for each sized element in a link, so one link with
// nested elements can give several.
std::vector<Page::LinkBox> Page::links(std::size_t max) const {
    std::vector<LinkBox> out;
    if (!document_ || !document_->root()) return out;
    // Iterative: the tree may be as deep as the limits allow. Each element
    // carries the address of the link it is inside, if any.
    std::vector<std::pair<litehtml::element::ptr, const std::string*>> stack{{document_->root(), nullptr}};
    // Owned one by one on the heap, so the pointers held in the stack stay good when this vector
    // grows.
    std::vector<std::unique_ptr<std::string>> hrefs;
    while (!stack.empty() && out.size() < max) {
        auto [el, href] = stack.back();
        stack.pop_back();
        const char* tag = el->get_tagName();
        const char* attr = el->get_attr("href");
        if (tag && strcasecmp(tag, "a") == 0 && attr) {
            auto abs = container_->absolute(attr);
            hrefs.push_back(std::make_unique<std::string>(abs.value_or("")));
            // An address that cannot be made absolute clears the inherited one, so nothing under
            // that link is credited to an outer link.
            href = hrefs.back()->empty() ? nullptr : hrefs.back().get();
        }
        if (href) {
            // Elements without an area are not reported, but their children are still visited.
            litehtml::position p = el->get_placement();
            if (p.width > 0 && p.height > 0) out.push_back({p, *href});
        }
        // Pushed last to first, so the first child is popped first and boxes come out in document
        // order.
        for (std::size_t i = el->get_children_count(); i-- > 0;) stack.emplace_back(el->get_child(int(i)), href);
    }
    return out;
}

}  // namespace htmlview
