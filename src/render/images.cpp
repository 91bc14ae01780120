/*
 * Decodes a PNG the first time its path is asked for and paints it stretched to the item's box; a
 * failed decode is kept as well, so later draws return the same error without rereading the file.
 */
#include "render/images.hpp"

#include "render/matrix_guard.hpp"

namespace render {

Images::~Images() {
    for (auto& [name, e] : entries_)
        if (e.surface) cairo_surface_destroy(e.surface);
}

// The reference outlasts later calls: entries are never erased, and map nodes do not move.
const Images::Entry& Images::get(const std::filesystem::path& path) {
    std::string file = path.string();
    auto it = entries_.find(file);
    if (it != entries_.end()) return it->second;
    Entry e;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        e.error = "image " + file + ": " + cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
    } else {
        e.surface = s;
    }
    return entries_.emplace(file, std::move(e)).first->second;
}

base::Result<> Images::draw(cairo_t* cr, const stage::DrawItem& item, const std::filesystem::path& file) {
    const Entry& e = get(file);
    if (!e.surface) return base::fail(e.error);
    int iw = cairo_image_surface_get_width(e.surface), ih = cairo_image_surface_get_height(e.surface);
    // An empty box counts as success; scaling by zero would put the context in an error state.
    if (iw <= 0 || ih <= 0 || item.w <= 0 || item.h <= 0) return base::done();
    MatrixGuard keep(cr);
    cairo_translate(cr, item.x, item.y);
    // A 100-pixel-wide image in a 200-wide box scales by 2.
    cairo_scale(cr, item.w / iw, item.h / ih);
    cairo_set_source_surface(cr, e.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Smoothing at the border then samples edge pixels, not transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    return base::done();
}

}  // namespace render
