/*
 * Draws an item's picture stretched over its rectangle, turning the pack's RGBA bytes into a cairo
 * surface the first time a name is asked for. The lookup keeps either the surface or the error
 * under that name, so later draws neither convert nor try again.
 */
#include "render/images.hpp"

#include "render/matrix_guard.hpp"

#include <cstdint>

namespace render {

Images::~Images() {
    for (auto& [name, e] : entries_)
        if (e.surface) cairo_surface_destroy(e.surface);
}

const Images::Entry& Images::get(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    Entry e;
    auto found = pack_.pictures.find(name);
    if (found == pack_.pictures.end()) {
        e.error = "image " + name + ": not among the pictures the pack loaded";
        return entries_.emplace(name, std::move(e)).first->second;
    }
    const stage::Picture& pic = found->second;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.w, pic.h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        e.error = "image " + name + ": " + cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return entries_.emplace(name, std::move(e)).first->second;
    }
    // Cairo's pixels: premultiplied, one native-endian word each.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < pic.h; ++y) {
        // Cairo may pad its rows, so they are stepped by stride, while the picture's own rows are
        // packed at four bytes a pixel.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        const std::uint8_t* in = pic.rgba.data() + std::size_t(y) * std::size_t(pic.w) * 4;
        for (int x = 0; x < pic.w; ++x, in += 4) {
            std::uint32_t a = in[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255, so 100. A full 255
            // gives exactly the alpha, so no channel exceeds it, as premultiplied pixels require.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pre(in[0]) << 16 | pre(in[1]) << 8 | pre(in[2]);
        }
    }
    // Cairo has to be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(s);
    e.surface = s;
    return entries_.emplace(name, std::move(e)).first->second;
}

base::Result<> Images::draw(cairo_t* cr, const stage::DrawItem& item) {
    const Entry& e = get(item.image);
    if (!e.surface) return base::fail(e.error);
    int iw = cairo_image_surface_get_width(e.surface), ih = cairo_image_surface_get_height(e.surface);
    // An empty picture or box is not an error, and leaving here keeps the divisions below from
    // dividing by zero.
    if (iw <= 0 || ih <= 0 || item.w <= 0 || item.h <= 0) return base::done();
    MatrixGuard keep(cr);
    cairo_translate(cr, item.x, item.y);
    cairo_scale(cr, item.w / iw, item.h / ih);
    cairo_set_source_surface(cr, e.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // After the scale one unit is one picture pixel, so this rectangle covers exactly the item's
    // box. Padding keeps its edges from fading into transparency when filtered.
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    return base::done();
}

}  // namespace render
