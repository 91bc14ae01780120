// One solid fill of a figure-sized curved shape onto an image, by cairo and
// by our own scan converter writing the pixels directly (direct:1), at a
// small and a large size (the scale).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "render/direct_fill.hpp"
#include "render/shapes.hpp"
#include "stage/path.hpp"

namespace {

void BM_SolidFill(benchmark::State& state) {
    const bool direct = state.range(0) != 0;
    const double scale = double(state.range(1));
    stage::Path p = stage::parse_path("M10 8 C30 -4 58 10 50 30 C44 46 14 44 8 30 Z").value();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
    cairo_t* cr = cairo_create(s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_tolerance(cr, 0.25);
    render::DirectFill fill;
    const stage::Color colour{200, 40, 90, 255};
    int step = 0;
    for (auto _ : state) {
        cairo_identity_matrix(cr);
        cairo_translate(cr, 20 + 0.37 * (step % 7), 10 + 0.21 * (step % 5));
        cairo_scale(cr, scale, scale);
        ++step;
        if (direct) {
            fill.fill(cr, p, colour);
        } else {
            render::add_path(cr, p);
            cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
BENCHMARK(BM_SolidFill)->ArgNames({"direct", "scale"})->ArgsProduct({{0, 1}, {1, 5}})->Unit(benchmark::kMicrosecond);

}  // namespace
