#include "render/app_icon.hpp"

namespace render {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void draw_app_icon(cairo_t* cr, IconShape shape) {
    if (shape == IconShape::Any) {
        const double r = 0.18;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 1 - r, r, r, -kPi / 2, 0);
        cairo_arc(cr, 1 - r, 1 - r, r, 0, kPi / 2);
        cairo_arc(cr, r, 1 - r, r, kPi / 2, kPi);
        cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgb(sky, 0, 1.0, 0.56, 0.74);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.50, 0.33, 0.86);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // A soft light behind the dress, from the upper left.
    cairo_pattern_t* light = cairo_pattern_create_radial(0.4, 0.38, 0, 0.4, 0.38, 0.6);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    if (shape == IconShape::Maskable) {
        // The picture (0.16..0.84 by 0.1..0.9) drawn smaller about the middle
        // stays inside the safe circle (radius 0.4) whatever the mask.
        cairo_translate(cr, 0.5, 0.5);
        cairo_scale(cr, 0.74, 0.74);
        cairo_translate(cr, -0.5, -0.5);
    }
    // Bold shapes with one dark outline, so that it reads at 48 px: a
    // gold hanger, a white dress on it with a berry sash, and a sparkle.
    const double ink[] = {0.29, 0.17, 0.23};
    auto outline = [&](double w) {
        cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
        cairo_set_line_width(cr, w);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    };
    auto hanger = [&] {
        cairo_move_to(cr, 0.44, 0.17);
        cairo_curve_to(cr, 0.44, 0.09, 0.56, 0.09, 0.56, 0.16);
        cairo_curve_to(cr, 0.56, 0.21, 0.5, 0.22, 0.5, 0.27);
        cairo_move_to(cr, 0.5, 0.27);
        cairo_line_to(cr, 0.16, 0.42);
        cairo_line_to(cr, 0.84, 0.42);
        cairo_close_path(cr);
    };
    hanger();
    outline(0.085);
    hanger();
    cairo_set_source_rgb(cr, 0.95, 0.76, 0.31);
    cairo_set_line_width(cr, 0.045);
    cairo_stroke(cr);
    // The dress: bodice from the hanger's bar, a flared skirt.
    auto dress = [&] {
        cairo_move_to(cr, 0.38, 0.37);
        cairo_curve_to(cr, 0.42, 0.41, 0.58, 0.41, 0.62, 0.37);
        cairo_line_to(cr, 0.63, 0.56);
        cairo_curve_to(cr, 0.7, 0.66, 0.78, 0.78, 0.82, 0.88);
        cairo_curve_to(cr, 0.62, 0.93, 0.38, 0.93, 0.18, 0.88);
        cairo_curve_to(cr, 0.22, 0.78, 0.3, 0.66, 0.37, 0.56);
        cairo_close_path(cr);
    };
    dress();
    cairo_pattern_t* cloth = cairo_pattern_create_linear(0.18, 0, 0.82, 0);
    cairo_pattern_add_color_stop_rgb(cloth, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(cloth, 0.6, 0.99, 0.95, 0.98);
    cairo_pattern_add_color_stop_rgb(cloth, 1, 0.93, 0.84, 0.94);
    cairo_set_source(cr, cloth);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cloth);
    outline(0.03);
    // The sash and its bow.
    cairo_rectangle(cr, 0.365, 0.53, 0.27, 0.06);
    cairo_set_source_rgb(cr, 0.76, 0.09, 0.36);
    cairo_fill_preserve(cr);
    outline(0.02);
    cairo_arc(cr, 0.5, 0.56, 0.04, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.95, 0.3, 0.55);
    cairo_fill_preserve(cr);
    outline(0.02);
    // A fold in the skirt, and a heart on it.
    cairo_move_to(cr, 0.44, 0.62);
    cairo_curve_to(cr, 0.42, 0.72, 0.4, 0.8, 0.38, 0.88);
    cairo_move_to(cr, 0.57, 0.62);
    cairo_curve_to(cr, 0.6, 0.72, 0.63, 0.8, 0.66, 0.88);
    cairo_set_source_rgba(cr, 0.76, 0.5, 0.7, 0.8);
    cairo_set_line_width(cr, 0.015);
    cairo_stroke(cr);
    // A four-point sparkle at the upper right.
    cairo_move_to(cr, 0.8, 0.1);
    cairo_curve_to(cr, 0.81, 0.17, 0.82, 0.18, 0.89, 0.19);
    cairo_curve_to(cr, 0.82, 0.2, 0.81, 0.21, 0.8, 0.28);
    cairo_curve_to(cr, 0.79, 0.21, 0.78, 0.2, 0.71, 0.19);
    cairo_curve_to(cr, 0.78, 0.18, 0.79, 0.17, 0.8, 0.1);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 0.97, 0.75);
    cairo_fill_preserve(cr);
    outline(0.015);
}

}  // namespace render
