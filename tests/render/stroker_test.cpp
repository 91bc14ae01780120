// A stroke's outline, filled by the non-zero rule, covers the pixels
// cairo_stroke covers, for joins, ends, curves and pens of every shape.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/shapes.hpp"
#include "raster/stroker.hpp"
#include "render/matrix_guard.hpp"

namespace {

constexpr int kSize = 160;
constexpr double kTolerance = 0.25;  // the app's

struct Alpha {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_t* cr = cairo_create(s);
    ~Alpha() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    int at(int x, int y) const {
        cairo_surface_flush(s);
        return cairo_image_surface_get_data(s)[y * cairo_image_surface_get_stride(s) + x];
    }
    long ink() const {
        long sum = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) sum += at(x, y);
        return sum;
    }
};

struct Diff {
    int worst = 0;     // largest coverage difference, of 255
    int off = 0;       // pixels off by more than 8
    int x = 0, y = 0;  // where the worst is
};

Diff compare(const Alpha& a, const Alpha& b) {
    Diff d;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int e = std::abs(a.at(x, y) - b.at(x, y));
            if (e > d.worst) d.worst = e, d.x = x, d.y = y;
            d.off += e > 8;
        }
    return d;
}

stage::Path parse(const char* d) {
    auto p = stage::parse_path(d);
    EXPECT_EQ(p.error(), "") << d;
    return p ? p.value() : stage::Path{};
}

void fill_outline(cairo_t* cr, const raster::Outline& o) {
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    std::uint32_t begin = 0;
    for (std::uint32_t end : o.ends) {
        cairo_move_to(cr, o.points[begin].x, o.points[begin].y);
        for (std::uint32_t i = begin + 1; i < end; ++i) cairo_line_to(cr, o.points[i].x, o.points[i].y);
        cairo_close_path(cr);
        begin = end;
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

struct Case {
    const char* name;
    const char* d;
    double width;
    cairo_matrix_t m;
    cairo_antialias_t aa = CAIRO_ANTIALIAS_DEFAULT;
    int worst = 2;  // the largest coverage difference allowed, of 255
    int off = 0;    // how many pixels may be off by more than 8
};

cairo_matrix_t at(double x, double y, double sx = 1, double sy = 1, double deg = 0) {
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, x, y);
    cairo_matrix_rotate(&m, deg * M_PI / 180);
    cairo_matrix_scale(&m, sx, sy);
    return m;
}

// Draws the case both ways.
void draw(const Case& c, Alpha& stroked, Alpha& filled, raster::Outline& o) {
    auto path = parse(c.d);
    cairo_set_antialias(stroked.cr, c.aa);
    cairo_set_tolerance(stroked.cr, kTolerance);
    cairo_set_matrix(stroked.cr, &c.m);
    render::add_path(stroked.cr, path);
    cairo_set_line_width(stroked.cr, c.width);
    cairo_stroke(stroked.cr);

    cairo_matrix_t m;
    cairo_get_matrix(stroked.cr, &m);
    raster::stroke_outline(path, c.width, render::from_cairo(m), kTolerance, o);
    cairo_set_antialias(filled.cr, c.aa);
    cairo_set_tolerance(filled.cr, kTolerance);
    fill_outline(filled.cr, o);
}

class Stroker : public ::testing::TestWithParam<Case> {};

TEST_P(Stroker, OutlineFillsWhatTheStrokeCovers) {
    const Case& c = GetParam();
    Alpha stroked, filled;
    raster::Outline o;
    draw(c, stroked, filled, o);
    ASSERT_GT(stroked.ink(), 0) << "the case should draw something";
    Diff d = compare(stroked, filled);
    // Same polygon on the same grid: at most rounding in the odd pixel.
    EXPECT_LE(d.worst, c.worst) << c.name << " at " << d.x << "," << d.y << ": " << stroked.at(d.x, d.y) << " stroked, "
                                << filled.at(d.x, d.y) << " filled";
    EXPECT_LE(d.off, c.off) << c.name;
}

const cairo_matrix_t kPlain = at(0, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, Stroker,
    ::testing::Values(
        Case{"polyline", "M10 20 L70 25 L90 80 L140 60", 6, kPlain},
        Case{"axis_aligned_open", "M20 20 H120 V120 H40", 7, kPlain},
        Case{"axis_aligned_closed_fractional", "M20.3 20.6 H120.2 V110.7 H30.1 Z", 5.5, kPlain},
        Case{"sharp_corner_mitred", "M20 140 L80 40 L140 140", 8, kPlain},
        // Legs 10.4 degrees apart: a miter 11 widths long, cut to a bevel;
        // 12.5 degrees apart: 9.2 widths, kept.
        Case{"corner_beyond_limit_bevelled", "M10 70 L120 80 L10 90", 4, kPlain},
        Case{"corner_within_limit_mitred", "M10 68 L120 80 L10 92", 4, kPlain},
        Case{"shallow_corner", "M10 80 L80 70 L150 80", 10, kPlain},
        Case{"turns_straight_back", "M20 80 L140 80 L60 80", 9, kPlain},
        Case{"closed_triangle", "M30 130 L80 30 L130 130 Z", 9, kPlain},
        Case{"closed_at_a_sharp_start", "M80 20 L140 140 L20 140 L80 20 Z", 6, kPlain},
        Case{"two_subpaths", "M20 20 L60 60 L20 100 M100 20 L140 60 L100 100 Z", 5, kPlain},
        Case{"line_after_close", "M30 30 L130 30 L130 90 Z L30 130", 5, kPlain},
        Case{"cubic", "M20 140 C20 20 140 20 140 140", 7, kPlain},
        // The round-off at a cusp whose tangent vanishes is cairo's pen in
        // outline, a pixel apart in one place.
        Case{"cubic_cusp", "M20 80 C140 20 20 20 140 80", 6, kPlain, CAIRO_ANTIALIAS_DEFAULT, 24, 4},
        Case{"cubic_loop", "M20 120 C180 20 -20 20 140 120", 5, kPlain},
        Case{"cubic_then_corner", "M20 120 C40 20 100 20 120 60 L40 140", 6, kPlain},
        Case{"closed_curves",
             "M80 20 C120 20 140 60 140 80 C140 120 100 140 80 140 C40 140 20 100 20 80 C20 40 60 20 80 20 Z", 8,
             kPlain},
        Case{"very_short_segments", "M20 80 L20.1 80.05 L20.15 80.2 L60 60 L60.02 60 L100 90", 6, kPlain},
        Case{"coincident_points", "M20 20 L20 20 L80 80 L80 80 L140 20 L140 20", 5, kPlain},
        Case{"zero_length_subpaths", "M50 50 L50 50 M60 60 Z M20 100 L140 100", 4, kPlain},
        Case{"curve_with_coincident_controls", "M20 20 C20 20 140 140 140 140 L140 20", 5, kPlain},
        Case{"hairline", "M10 10 L150 40 L30 150 C60 60 120 120 150 150", 0.4, kPlain},
        Case{"hairline_coarse", "M10 10 L150 40 L30 150 C60 60 120 120 150 150", 0.6, kPlain, CAIRO_ANTIALIAS_FAST},
        Case{"wide", "M30 30 L130 60 L40 130", 30, kPlain},
        Case{"rotated", "M-50 -40 L40 -40 L40 40 C0 60 -40 20 -50 -40 Z", 6, at(80, 80, 1, 1, 33)},
        Case{"stretched", "M-30 -30 L30 -30 L30 30 C0 45 -20 20 -30 -30", 4, at(80, 80, 2, 0.7)},
        Case{"stretched_rotated", "M-30 -30 L30 -25 L-10 30 C0 45 -20 20 -30 -30 Z", 3, at(80, 80, 2.2, 0.6, -25)},
        Case{"mirrored", "M-50 -40 L40 -30 L30 40 C0 60 -40 20 -50 -40", 6, at(80, 80, -1.3, 1.1, 10)},
        // A pen this thin in user space rounds every step of its curves.
        Case{"scaled_up_thin_pen", "M2 2 L30 5 C35 20 10 30 5 35", 0.08, at(0, 0, 4.5, 4.5), CAIRO_ANTIALIAS_DEFAULT,
             4},
        // Just wider than the narrowest pen cairo draws with.
        Case{"thinnest", "M10 10 L150 40 L30 150 C60 60 120 120 150 150", 0.13, kPlain},
        Case{"scaled_down", "M20 20 L500 60 C600 300 100 500 40 560 Z", 12, at(5, 5, 0.25, 0.25)}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A pen narrower than cairo's smallest draws nothing, as cairo_stroke
// does; nor does a width of nothing or a subpath that goes nowhere.
TEST(StrokerEdges, WhatDrawsNothing) {
    raster::Outline o;
    cairo_matrix_t m = kPlain;
    for (const char* d : {"M10 10 C50 10 50 50 90 90", "M10 10 L150 40"}) {
        Case thin{"thin", d, 0.12, kPlain};
        Alpha stroked, filled;
        draw(thin, stroked, filled, o);
        EXPECT_EQ(stroked.ink(), 0) << d;
        EXPECT_TRUE(o.empty()) << d;
    }
    raster::stroke_outline(parse("M10 10 L90 90"), 0, render::from_cairo(m), kTolerance, o);
    EXPECT_TRUE(o.empty());
    raster::stroke_outline(parse("M10 10 L10 10 M40 40 Z"), 3, render::from_cairo(m), kTolerance, o);
    EXPECT_TRUE(o.empty());
}

// Points beyond cairo's fixed-point range give some outline (cairo's own
// wraps as well), not a crash or overflow; a matrix that flattens
// everything gives none.
TEST(StrokerEdges, FarOffPointsAndFlatMatrices) {
    raster::Outline o;
    raster::stroke_outline(parse("M-1e9 -1e9 L1e9 1e9 C3e9 0 0 3e9 -1e9 1e9 Z"), 4, render::from_cairo(kPlain),
                           kTolerance, o);
    raster::stroke_outline(parse("M0 0 L10 10 C20 0 0 20 10 30"), 4, render::from_cairo(at(0, 0, 1e9, 1e9)), kTolerance,
                           o);
    raster::stroke_outline(parse("M0 0 L10 10 C20 0 0 20 10 30"), 4, render::from_cairo(at(0, 0, 0, 1)), kTolerance, o);
    EXPECT_TRUE(o.empty());
}

// Outlines kept open would cover doubly at a converter that sums pieces:
// an open line is one contour, a closed ring two, wound against each other.
TEST(StrokerEdges, OneContourPerSide) {
    raster::Outline o;
    raster::stroke_outline(parse("M10 10 C60 10 90 40 90 90 L20 120"), 4, render::from_cairo(kPlain), kTolerance, o);
    EXPECT_EQ(o.ends.size(), 1u);
    raster::stroke_outline(parse("M10 10 H90 V90 H10 Z"), 4, render::from_cairo(kPlain), kTolerance, o);
    ASSERT_EQ(o.ends.size(), 2u);
    auto area = [&](std::uint32_t b, std::uint32_t e) {
        double a = 0;
        for (std::uint32_t i = b, j = e - 1; i < e; j = i++)
            a += o.points[j].x * o.points[i].y - o.points[i].x * o.points[j].y;
        return a / 2;
    };
    double outer = area(0, o.ends[0]), inner = area(o.ends[0], o.ends[1]);
    EXPECT_LT(outer * inner, 0) << "the two sides wind opposite ways, leaving the inside empty";
    EXPECT_NEAR(std::abs(outer), 84 * 84, 1) << "the outer side 2 out from the square";
}

// The outline's storage is reused from one stroke to the next.
TEST(StrokerEdges, ReusesTheOutline) {
    raster::Outline o;
    auto p = parse("M10 10 C60 10 90 40 90 90 L20 120 Z");
    raster::stroke_outline(p, 4, render::from_cairo(kPlain), kTolerance, o);
    const stage::Point* data = o.points.data();
    std::size_t n = o.points.size();
    raster::stroke_outline(p, 4, render::from_cairo(kPlain), kTolerance, o);
    EXPECT_EQ(o.points.data(), data);
    EXPECT_EQ(o.points.size(), n);
}

}  // namespace
