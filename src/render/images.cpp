#include "render/images.hpp"

#include "render/matrix_guard.hpp"
#include "stage/pack_files.hpp"

#include <filesystem>

namespace render {

Images::~Images() {
    for (auto& [name, e] : entries_)
        if (e.surface) cairo_surface_destroy(e.surface);
}

const Images::Entry& Images::get(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    Entry e;
    std::filesystem::path rel(name);
    if (!stage::stays_inside(rel)) {
        e.error = "image " + name + ": not a name inside images/";
    } else {
        std::string file = (pack_.dir / "images" / rel).string();
        cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            e.error = "image " + file + ": " + cairo_status_to_string(cairo_surface_status(s));
            cairo_surface_destroy(s);
        } else {
            e.surface = s;
        }
    }
    return entries_.emplace(name, std::move(e)).first->second;
}

base::Result<> Images::draw(cairo_t* cr, const stage::DrawItem& item) {
    const Entry& e = get(item.image);
    if (!e.surface) return base::fail(e.error);
    int iw = cairo_image_surface_get_width(e.surface), ih = cairo_image_surface_get_height(e.surface);
    if (iw <= 0 || ih <= 0 || item.w <= 0 || item.h <= 0) return base::done();
    MatrixGuard keep(cr);
    cairo_translate(cr, item.x, item.y);
    cairo_scale(cr, item.w / iw, item.h / ih);
    cairo_set_source_surface(cr, e.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    return base::done();
}

}  // namespace render
