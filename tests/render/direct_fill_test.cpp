// Solid fills written straight into the pixels look as cairo's own fills
// of the same path: under matrices, clips and offsets, at the surface's
// edges and for degenerate outlines; and where the pixels cannot be
// written as cairo would write them, cairo is left to draw.
#include <cairo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "render/direct_fill.hpp"
#include "render/item_images.hpp"
#include "render/shapes.hpp"
#include "stage/path.hpp"

namespace {

stage::Path parsed(const std::string& d) {
    auto p = stage::parse_path(d);
    EXPECT_TRUE(p.ok()) << d;
    return p ? p.value() : stage::Path{};
}

struct Box {
    double x, y, w, h;
};

struct Case {
    const char* name;
    std::string d;
    cairo_matrix_t m;
    std::vector<Box> clip;  // device rectangles, none: unclipped
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_EVEN_ODD;
    stage::Color colour{200, 40, 90, 255};
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    double offset_x = 0, offset_y = 0;  // the surface's device offset
};

constexpr int kW = 64, kH = 48;

cairo_matrix_t scaled(double sx, double sy, double tx, double ty) { return {sx, 0, 0, sy, tx, ty}; }
cairo_matrix_t rotated(double deg, double s, double tx, double ty) {
    double r = deg * M_PI / 180;
    return {s * std::cos(r), s * std::sin(r), -s * std::sin(r), s * std::cos(r), tx, ty};
}

// A background with colour and alpha in it, so that "over" shows.
cairo_surface_t* backdrop(cairo_format_t format, double ox, double oy) {
    cairo_surface_t* s = cairo_image_surface_create(format, kW, kH);
    cairo_surface_set_device_offset(s, ox, oy);
    if (format == CAIRO_FORMAT_A8) return s;
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint32_t a = (x / 8 + y / 8) % 2 ? 0xff : 0x80;
            std::uint32_t v = std::uint32_t(x * 3) % a, g = std::uint32_t(y * 5) % a;
            px[y * stride + x] = a << 24 | v << 16 | g << 8 | (a / 2);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

cairo_t* context(cairo_surface_t* s, const Case& c) {
    cairo_t* cr = cairo_create(s);
    cairo_set_tolerance(cr, 0.25);
    cairo_set_fill_rule(cr, c.rule);
    if (!c.clip.empty()) {
        for (const Box& b : c.clip) cairo_rectangle(cr, b.x, b.y, b.w, b.h);
        cairo_clip(cr);
    }
    cairo_set_matrix(cr, &c.m);
    return cr;
}

struct Difference {
    int worst = 0;
    double mean = 0;
};

Difference compare(cairo_surface_t* a, cairo_surface_t* b, bool alpha) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const auto* pa = cairo_image_surface_get_data(a);
    const auto* pb = cairo_image_surface_get_data(b);
    int stride = cairo_image_surface_get_stride(a);
    // An A8 surface has one byte a pixel, its alpha.
    const bool a8 = cairo_image_surface_get_format(a) == CAIRO_FORMAT_A8;
    const int bytes = a8 ? 1 : 4, channels = a8 ? 1 : (alpha ? 4 : 3);
    Difference d;
    long total = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                int v = std::abs(int(pa[y * stride + x * bytes + ch]) - int(pb[y * stride + x * bytes + ch]));
                d.worst = std::max(d.worst, v);
                total += v;
            }
    d.mean = double(total) / (kW * kH * channels);
    return d;
}

// Draws the case by cairo and directly; false when the direct fill
// declined it (then it drew nothing).
bool both(const Case& c, Difference& diff, render::DirectFill& direct) {
    stage::Path p = parsed(c.d);
    cairo_surface_t* want = backdrop(c.format, c.offset_x, c.offset_y);
    cairo_surface_t* got = backdrop(c.format, c.offset_x, c.offset_y);
    cairo_t* cw = context(want, c);
    render::add_path(cw, p);
    cairo_set_source_rgba(cw, c.colour.r / 255.0, c.colour.g / 255.0, c.colour.b / 255.0, c.colour.a / 255.0);
    cairo_fill(cw);
    cairo_destroy(cw);
    cairo_t* cg = context(got, c);
    direct.retarget();
    bool taken = direct.fill(cg, p, c.colour);
    cairo_destroy(cg);
    if (!taken && c.format != CAIRO_FORMAT_A8) {
        cairo_surface_t* untouched = backdrop(c.format, c.offset_x, c.offset_y);
        diff = compare(got, untouched, c.format == CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(diff.worst, 0) << c.name << ": declined but drew";
        cairo_surface_destroy(untouched);
    } else {
        diff = compare(want, got, c.format == CAIRO_FORMAT_ARGB32);
    }
    cairo_surface_destroy(want);
    cairo_surface_destroy(got);
    return taken;
}

const cairo_matrix_t kIdentity = scaled(1, 1, 0, 0);
const char* kBlob = "M10 8 C30 -4 58 10 50 30 C44 46 14 44 8 30 Z";
const char* kStar = "M32 2 L40 44 L4 16 L60 16 L24 44 Z";

TEST(DirectFill, LooksAsCairosFill) {
    const std::vector<Case> cases = {
        {"rectangle on whole pixels", "M8 8 H40 V30 H8 Z", kIdentity, {}},
        {"rectangle at half pixels", "M8.5 8.5 H40.5 V30.5 H8.5 Z", kIdentity, {}},
        {"sub-pixel offset", kBlob, scaled(1, 1, 0.3, 0.7), {}},
        {"curves, scaled", kBlob, scaled(0.9, 1.1, 2, 1), {}},
        {"non-uniform scale", kBlob, scaled(1.2, 0.5, -3, 10), {}},
        {"rotated", "M-15 -10 H15 V10 H-15 Z", rotated(33, 1, 32, 24), {}},
        {"sharp corners", "M2 40 L60 38 L31 2 L33 39 Z", kIdentity, {}},
        {"self-overlap, even-odd", kStar, kIdentity, {}},
        {"self-overlap, non-zero", kStar, kIdentity, {}, CAIRO_FILL_RULE_WINDING},
        {"two contours, hole", "M4 4 H60 V44 H4 Z M20 14 H44 V34 H20 Z", scaled(1, 1, 0.25, 0.25), {}},
        {"same way twice, non-zero", "M4 4 H40 V30 H4 Z M20 14 H60 V44 H20 Z", kIdentity, {}, CAIRO_FILL_RULE_WINDING},
        {"tiny", "M10.2 10.3 L11.1 10.4 L10.6 11.2 Z", kIdentity, {}},
        {"thinner than a pixel", "M3 20.2 H61 V20.6 H3 Z", kIdentity, {}},
        {"sliver, steep", "M30.1 1 L30.5 1 L31.9 47 L31.6 47 Z", kIdentity, {}},
        {"crossing the surface's edges", "M-20 -10 L80 5 L70 70 L-5 40 Z", kIdentity, {}},
        {"wholly outside, left", "M-40 4 H-2 V40 H-40 Z", kIdentity, {}},
        {"wholly outside, right and below", "M70 60 H90 V90 H70 Z", kIdentity, {}},
        {"far-off coordinates", "M-1e5 -1e5 L1e5 -1e5 L30 30 Z", kIdentity, {}},
        {"clipped to a rectangle", kBlob, kIdentity, {{12, 6, 30, 20}}},
        {"clipped to two rectangles", kStar, kIdentity, {{0, 0, 20, 48}, {40, 10, 24, 30}}},
        {"semi-transparent", kBlob, scaled(1, 1, 0.5, 0), {}, CAIRO_FILL_RULE_EVEN_ODD, {30, 160, 220, 128}},
        {"onto RGB24",
         kBlob,
         scaled(1, 1, 0.4, 0.1),
         {},
         CAIRO_FILL_RULE_EVEN_ODD,
         {10, 20, 30, 200},
         CAIRO_FORMAT_RGB24},
        // Drawn through cairo with our coverage as the mask.
        {"clip at fractions of a pixel", kBlob, scaled(1, 1, 0.3, 0), {{10.5, 4.25, 30.3, 30.6}}},
        {"clip at fractions, cut by damage", kStar, kIdentity, {{2.5, 1.5, 60, 45}}},
        {"surface with a device offset",
         kBlob,
         scaled(1, 1, 5, 3),
         {{0, 0, 40, 30}},
         CAIRO_FILL_RULE_EVEN_ODD,
         {200, 40, 90, 255},
         CAIRO_FORMAT_ARGB32,
         -6,
         -4},
        {"unclosed subpaths close", "M5 5 L40 10 L20 40 M45 5 L60 40 L44 30", kIdentity, {}},
        {"degenerate: a line", "M5 5 L50 40 Z", kIdentity, {}},
        {"degenerate: a point, moves only", "M5 5 M20 20 Z M30 30", kIdentity, {}},
        {"degenerate: scaled to a dot", kBlob, scaled(1e-3, 1e-3, 20.5, 20.5), {}},
    };
    render::DirectFill direct;
    for (const Case& c : cases) {
        Difference d;
        ASSERT_TRUE(both(c, d, direct)) << c.name;
        // Cairo samples 15 rows a pixel, and cuts curves at other points
        // within the tolerance: a tenth of a pixel at most, here or there.
        EXPECT_LE(d.worst, 28) << c.name;
        EXPECT_LT(d.mean, 0.35) << c.name;
    }
}

TEST(DirectFill, LeavesToCairoWhatItCannotDrawAsCairoWould) {
    Case c{"operator", kBlob, kIdentity, {}};
    render::DirectFill direct;
    cairo_surface_t* s = backdrop(c.format, 0, 0);
    cairo_t* cr = context(s, c);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    direct.retarget();
    EXPECT_FALSE(direct.fill(cr, parsed(kBlob), c.colour)) << "another operator";
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    direct.retarget();
    EXPECT_FALSE(direct.fill(cr, parsed(kBlob), c.colour)) << "no anti-aliasing asked for";
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    Difference d;
    EXPECT_FALSE(both({"device offset at a fraction",
                       kBlob,
                       kIdentity,
                       {},
                       CAIRO_FILL_RULE_EVEN_ODD,
                       {200, 40, 90, 255},
                       CAIRO_FORMAT_ARGB32,
                       0.5,
                       0.25},
                      d, direct));
    // A recording keeps what it is given for later: no mask of ours may go there.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cr = cairo_create(rec);
    direct.retarget();
    EXPECT_FALSE(direct.fill(cr, parsed(kBlob), c.colour)) << "a recording surface";
    cairo_destroy(cr);
    cairo_surface_destroy(rec);
}

// Strokes: the stroker's outline filled by the non-zero rule, against
// cairo_stroke with our settings (miter joins, butt caps).
TEST(DirectFill, StrokesLookAsCairosStrokes) {
    struct Stroke {
        const char* name;
        std::string d;
        double width;
        cairo_matrix_t m;
        std::vector<Box> clip;
    };
    const std::vector<Stroke> cases = {
        {"a figure's outline", kBlob, 1.6, scaled(1, 1, 0.3, 0.6), {}},
        {"wide, at 2x", kBlob, 2.5, scaled(0.8, 0.8, 3.2, 2.1), {}},
        {"a hairline", kBlob, 0.5, scaled(1, 1, 0.5, 0.5), {}},
        {"open path, sharp turns", "M4 40 L20 6 L36 40 L52 6", 2, kIdentity, {}},
        {"rotated, stretched", "M-15 -10 H15 V10 H-15 Z", 1.5, {1.2, 0.5, -0.3, 0.9, 32, 24}, {}},
        {"clipped at fractions", kBlob, 2, kIdentity, {{10.5, 4.25, 30.3, 30.6}}},
        {"crossing the edges", "M-10 10 C20 -30 90 20 30 60", 3, kIdentity, {}},
        // Its sides overlap within pixels along the spikes.
        {"a sparkle: thin spikes, long miters",
         "M23 10 L24 15 L29 16 L24 17 L23 22 L22 17 L17 16 L22 15 Z",
         1,
         kIdentity,
         {}},
        {"the same, clipped",
         "M23 10 L24 15 L29 16 L24 17 L23 22 L22 17 L17 16 L22 15 Z",
         1.2,
         scaled(1.5, 1.5, -8.3, -4.6),
         {{0, 14, 64, 20}}},
    };
    render::DirectFill direct;
    for (const Stroke& c : cases) {
        Case k{c.name, c.d, c.m, c.clip};
        stage::Path p = parsed(c.d);
        cairo_surface_t* want = backdrop(k.format, 0, 0);
        cairo_surface_t* got = backdrop(k.format, 0, 0);
        cairo_t* cw = context(want, k);
        render::add_path(cw, p);
        cairo_set_source_rgba(cw, 0.2, 0.1, 0.3, 1);
        cairo_set_line_width(cw, c.width);
        cairo_stroke(cw);
        cairo_destroy(cw);
        cairo_t* cg = context(got, k);
        direct.retarget();
        ASSERT_TRUE(direct.stroke(cg, p, c.width, {51, 26, 77, 255})) << c.name;
        cairo_destroy(cg);
        Difference d = compare(want, got, true);
        // As fills; a clip's fractional edge cuts our coverage where
        // cairo cuts the outline: a few levels more there.
        EXPECT_LE(d.worst, 32) << c.name;
        EXPECT_LT(d.mean, 0.35) << c.name;
        cairo_surface_destroy(want);
        cairo_surface_destroy(got);
    }
}

// A stroke far wider than any screen, as a huge zoom makes it, is left to
// cairo: its round pen alone would take corners by the million.
TEST(DirectFill, LeavesAStrokeWiderThanAnyScreenToCairo) {
    Case c{"huge zoom", kBlob, scaled(1e9, 1e9, 20, 20), {}};
    cairo_surface_t* s = backdrop(c.format, 0, 0);
    cairo_t* cr = context(s, c);
    render::DirectFill direct;
    EXPECT_FALSE(direct.stroke(cr, parsed(kBlob), 5, {51, 26, 77, 255}));
    // Wide at 4x and a loupe's zoom is still ours.
    cairo_matrix_t near = scaled(12, 12, 0, 0);
    cairo_set_matrix(cr, &near);
    direct.retarget();
    EXPECT_TRUE(direct.stroke(cr, parsed(kBlob), 5, {51, 26, 77, 255}));
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

// A gradient's image as the source span by span, padded past its edges,
// and any source of the context's through cairo: as cairo fills with them.
TEST(DirectFill, FillsWithImagesAndSourcesAsCairoDoes) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 12);
    {
        cairo_t* c = cairo_create(image);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 20, 12);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.2, 0, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.3, 1, 0.5);
        cairo_set_source(c, g);
        cairo_paint(c);
        cairo_pattern_destroy(g);
        cairo_destroy(c);
    }
    const int ix = 14, iy = 9;  // the image's corner on the device
    for (const Case& c : std::vector<Case>{{"image, whole pixels", kBlob, scaled(1, 1, 0.3, 0.6), {}},
                                           {"image, clipped at fractions", kStar, kIdentity, {{3.5, 2.25, 50, 40}}}}) {
        for (bool own_image : {true, false}) {
            stage::Path p = parsed(c.d);
            cairo_surface_t* want = backdrop(c.format, 0, 0);
            cairo_surface_t* got = backdrop(c.format, 0, 0);
            cairo_t* cw = context(want, c);
            render::add_path(cw, p);
            render::set_image_source(cw, image, ix, iy);
            cairo_fill(cw);
            cairo_destroy(cw);
            cairo_t* cg = context(got, c);
            render::DirectFill direct;
            if (own_image) {
                EXPECT_TRUE(direct.fill(cg, p, image, ix, iy)) << c.name;
            } else {
                render::set_image_source(cg, image, ix, iy);
                EXPECT_TRUE(direct.fill_with_source(cg, p)) << c.name;
            }
            cairo_destroy(cg);
            Difference d = compare(want, got, true);
            EXPECT_LE(d.worst, 28) << c.name << (own_image ? ", our compositing" : ", cairo's");
            EXPECT_LT(d.mean, 0.35) << c.name;
            cairo_surface_destroy(want);
            cairo_surface_destroy(got);
        }
    }
    cairo_surface_destroy(image);
}

// Past the range of cairo's fixed-point numbers the fill stays exact.
TEST(DirectFill, HugeCoordinatesStayExact) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    render::DirectFill direct;
    ASSERT_TRUE(direct.fill(cr, parsed("M-1e9 -1e9 L1e9 -1e9 L30 30 Z"), {0, 0, 255, 255}));
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    const int stride = cairo_image_surface_get_stride(s) / 4;
    // Inside: above both sides of the V that meets at (30, 30).
    for (auto [x, y, inside] : {std::tuple{30, 10, true},
                                {5, 2, true},
                                {50, 0, true},
                                {29, 28, true},
                                {5, 25, false},
                                {60, 20, false},
                                {30, 40, false}})
        EXPECT_EQ(px[y * stride + x], inside ? 0xff0000ffu : 0u) << x << "," << y;
    cairo_surface_destroy(s);
}

// Bands reaching far past what an int holds, across and down: their part
// on the surface is filled all the same.
TEST(DirectFill, ShapesReachingPastIntRangeStillFill) {
    for (const char* d : {"M-1e12 10 L1e12 10 L1e12 40 L-1e12 40 Z", "M10 -1e12 L40 -1e12 L40 1e12 L10 1e12 Z"}) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        cairo_t* cr = cairo_create(s);
        render::DirectFill direct;
        ASSERT_TRUE(direct.fill(cr, parsed(d), {0, 0, 255, 255})) << d;
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
        const int stride = cairo_image_surface_get_stride(s) / 4;
        EXPECT_EQ(px[20 * stride + 30], 0xff0000ffu) << d;
        EXPECT_EQ(px[5 * stride + 5], 0u) << d;
        cairo_surface_destroy(s);
    }
}

// A group lands on its own surface, offset to its extents: the fill goes
// there, where cairo's would, and shows once the group is painted.
TEST(DirectFill, DrawsIntoAPushedGroupAsCairoDoes) {
    Case c{"group", kBlob, scaled(1, 1, 0.5, 0.25), {{8, 4, 40, 36}}};
    auto draw = [&](bool ours) {
        cairo_surface_t* s = backdrop(c.format, 0, 0);
        cairo_t* cr = context(s, c);
        cairo_push_group(cr);
        render::DirectFill direct;
        stage::Path p = parsed(c.d);
        if (!ours || !direct.fill(cr, p, c.colour)) {
            EXPECT_FALSE(ours) << "the group's surface is an image";
            render::add_path(cr, p);
            cairo_set_source_rgba(cr, c.colour.r / 255.0, c.colour.g / 255.0, c.colour.b / 255.0, 1);
            cairo_fill(cr);
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.7);
        cairo_destroy(cr);
        return s;
    };
    cairo_surface_t* want = draw(false);
    cairo_surface_t* got = draw(true);
    Difference d = compare(want, got, true);
    EXPECT_LE(d.worst, 20);
    EXPECT_LT(d.mean, 0.35);
    cairo_surface_destroy(want);
    cairo_surface_destroy(got);
}

}  // namespace
