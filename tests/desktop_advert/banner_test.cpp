// Ordinary static banners, each drawn by the view process from a local
// server and compared with a reference picture drawn here by hand with
// cairo (or, for a web font, by our own renderer with the font given as a
// pack font), within a small tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "base/base64.hpp"
#include "support.hpp"

namespace {

using namespace advert_test;
using platform::desktop::AdvertSettings;
using platform::desktop::DesktopAdverts;
using platform::desktop::DesktopAdvertView;

// The 480 by 60 size is repeated as plain numbers in the PNG, in drawn() and in the reference
// drawings, so a change here has to be made in all of them.
const stage::Rect kStrip{321, 420, 480, 60};
const char* const kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Binary mode keeps the font's bytes as they are. A file that cannot be opened reads as an empty
// string, with no error raised here.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using Draw = std::function<void(cairo_t*)>;

void rect(cairo_t* cr, double x, double y, double w, double h, std::uint32_t rgb) {
    // The colour is 0xRRGGBB, and >> binds tighter than &: 0x0088ff gives red 0, green 136 / 255 =
    // 0.533 and blue 1.
    cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Red left, blue right: the banner picture, as PNG bytes and drawn.
std::string two_halves_png() {
    std::vector<unsigned char> px(480 * 60 * 3);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 480; ++x) {
            // Rows are packed with no padding, three bytes a pixel: x = 240, y = 1 starts at byte
            // (480 + 240) * 3 = 2160, the first blue pixel of its row.
            unsigned char* p = &px[(y * 480 + x) * 3];
            p[0] = x < 240 ? 255 : 0, p[1] = 0, p[2] = x < 240 ? 0 : 255;
        }
    std::string out;
    // The last argument is the length of a row in bytes, 1440, and has to match the packing above.
    stbi_write_png_to_func(to_string_sink, &out, 480, 60, 3, px.data(), 480 * 3);
    return out;
}
void two_halves(cairo_t* cr) {
    rect(cr, 0, 0, 240, 60, 0xff0000);
    rect(cr, 240, 0, 240, 60, 0x0000ff);
}

// Draws a reference in banner units whatever the scale: at 2 the surface is 960 by 120 and
// cairo_scale stretches the 480 by 60 drawing over it. The caller owns the surface returned.
cairo_surface_t* drawn(const Draw& d, double scale) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(480 * scale), int(60 * scale));
    cairo_t* cr = cairo_create(s);
    // A new RGB24 surface starts out black, so the white ground of a page has to be painted before
    // the drawing.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    d(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

struct Gap {
    double mean = 0;    // channel difference, 0-255
    double far = 0;     // share of pixels more than 48 apart
};

Gap compare(cairo_surface_t* a, cairo_surface_t* b) {
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    Gap g;
    // Pictures of different sizes get the worst score in both fields, which fails both limits and
    // keeps the loop from reading outside the smaller one.
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return {255, 1};
    double sum = 0;
    long far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t pa = pixel(a, x, y), pb = pixel(b, x, y);
            int worst = colour_gap(pa, pb);
            // Shifts of 0, 8 and 16 visit the three colour bytes and leave out the top one, which
            // RGB24 does not use. The casts to int come before the subtraction because an unsigned
            // difference would wrap instead of going negative.
            for (int sh = 0; sh < 24; sh += 8) sum += std::abs(int((pa >> sh) & 255) - int((pb >> sh) & 255));
            far += worst > 48;
        }
    g.mean = sum / (3.0 * w * h);
    g.far = double(far) / (double(w) * h);
    return g;
}

struct Banner {
    const char* name;
    std::string html;
    Draw reference;  // empty: the same page drawn with the font as a pack font
};

class Banners : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test runs that go on at the same time out of each
        // other's directory.
        root_ = fs::temp_directory_path() / ("banner-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        write_file(root_ / "halves.png", two_halves_png());
        write_file(root_ / "face.ttf", read(kFont));
        write_file(root_ / "shapes.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='480' height='60'>"
                   "<rect width='240' height='60' fill='#0088ff'/><rect x='300' y='10' width='120' height='40' "
                   "fill='#ff8800'/></svg>");
        server_ = new Server(root_);
    }
    static void TearDownTestSuite() {
        // The server goes before the directory it was given.
        delete server_;
        fs::remove_all(root_);
    }

    // The page drawn by the view process at `scale`, or null.
    cairo_surface_t* shown(const std::string& html, double scale, const AdvertSettings& settings) {
        // The counter outlives the call, so each page gets a file and an address of its own and no
        // load can be answered with an earlier page.
        static int n = 0;
        std::string name = "page" + std::to_string(n++) + ".html";
        write_file(root_ / name, html);
        Events events;
        Log log;
        DesktopAdverts adverts(events.poster(), log, settings);
        adverts.set_scale(scale);
        auto view = adverts.create();
        auto* v = static_cast<DesktopAdvertView*>(view.get());
        view->set_rect(kStrip);
        view->load(server_->url("/" + name));
        view->attach();
        // Both conditions are needed: a load can end without leaving a picture at this scale. The
        // log text goes into the failure, as it is lost when this function returns.
        if (!events.pump([&] { return !v->loading(); }, 10000) || !v->drawn_at(scale)) {
            ADD_FAILURE() << "not drawn: " << log.text();
            return nullptr;
        }
        // The view and its owner are destroyed on return, so an extra reference is taken to keep
        // the surface alive. The caller has to give it back with cairo_surface_destroy.
        return cairo_surface_reference(v->picture(scale).get());
    }

    static fs::path root_;
    static Server* server_;
};
fs::path Banners::root_;
Server* Banners::server_ = nullptr;

TEST_F(Banners, EachDrawsAsItsReference) {
    const std::string body = "<html><body style='margin:0'>";
    const Banner banners[] = {
        {"a linked image", body + "<a href='/go'><img src='halves.png' style='display:block'></a>", two_halves},
        {"a data: picture",
         body + "<img style='display:block' src='data:image/png;base64," + base::base64(two_halves_png()) + "'>",
         two_halves},
        {"a table layout",
         body + "<table cellspacing=0 cellpadding=0 style='width:480px;height:60px'><tr>"
                "<td style='width:200px;background:#cc0000'></td><td style='background:#00aa00'></td></tr></table>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 200, 60, 0xcc0000);
             // The second cell has no width of its own and takes what the first leaves: 480 - 200
             // = 280.
             rect(cr, 200, 0, 280, 60, 0x00aa00);
         }},
        {"absolute overlays",
         body + "<div style='position:relative;width:480px;height:60px;background:#333333'>"
                "<div style='position:absolute;left:100px;top:10px;width:50px;height:40px;background:#ffff00'></div>"
                "<div style='position:absolute;right:20px;top:0;width:60px;height:60px;background:#00ffff'></div></div>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 480, 60, 0x333333);
             rect(cr, 100, 10, 50, 40, 0xffff00);
             // Placed from the right edge: 480 - 20 - 60 = 400.
             rect(cr, 400, 0, 60, 60, 0x00ffff);
         }},
        {"a linear gradient",
         body + "<div style='height:60px;background:linear-gradient(to right, #ff0000, #0000ff)'></div>",
         [](cairo_t* cr) {
             cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 480, 0);
             cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
             cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
             cairo_set_source(cr, p);
             cairo_paint(cr);
             cairo_pattern_destroy(p);
         }},
        {"a gradient of three stops at an angle, in a style sheet",
         "<html><head><style>.b{height:60px;background-image:linear-gradient(180deg,#ffffff 0%,#00ff00 50%,"
         "#000000 100%)}</style></head><body style='margin:0'><div class=b></div>",
         [](cairo_t* cr) {
             // An angle of 180deg runs from top to bottom, so the line goes down the 60 pixels and
             // the 50% stop falls at y = 30.
             cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 60);
             cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
             cairo_pattern_add_color_stop_rgb(p, 0.5, 0, 1, 0);
             cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 0);
             cairo_set_source(cr, p);
             cairo_paint(cr);
             cairo_pattern_destroy(p);
         }},
        {"a gradient that cannot be read leaves its colour, not black",
         body + "<div style='height:60px;background:#ffcc00 linear-gradient(to nowhere, nothing)'></div>",
         [](cairo_t* cr) { rect(cr, 0, 0, 480, 60, 0xffcc00); }},
        {"an inline SVG",
         body + "<svg width='480' height='60' style='display:block'><rect width='240' height='60' fill='#0088ff'/>"
                "<circle cx='360' cy='30' r='25' fill='#ff8800'/></svg>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 240, 60, 0x0088ff);
             cairo_set_source_rgb(cr, 1, 0x88 / 255.0, 0);
             cairo_arc(cr, 360, 30, 25, 0, 2 * M_PI);
             cairo_fill(cr);
         }},
        {"a linked SVG", body + "<img src='shapes.svg' style='display:block'>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 240, 60, 0x0088ff);
             rect(cr, 300, 10, 120, 40, 0xff8800);
         }},
        {"a web font", "<html><head><style>@font-face{font-family:'Banner Face';src:url(face.ttf) format('truetype')}"
                       "</style></head><body style='margin:0;font:32px \"Banner Face\", serif'>New outfits!",
         nullptr},
    };
    for (const auto& b : banners) {
        SCOPED_TRACE(b.name);
        for (double scale : {1.0, 2.0}) {
            cairo_surface_t* got = shown(b.html, scale, view_settings());
            ASSERT_NE(got, nullptr);
            cairo_surface_t* want = nullptr;
            // A Draw made from nullptr is empty and tests false, which sends the web font banner
            // down the other branch.
            if (b.reference) {
                want = drawn(b.reference, scale);
            } else {
                // The same text in the same font, given to the page as a pack font.
                AdvertSettings pack = view_settings();
                pack.fonts["Banner Face"] = kFont;
                std::string plain = b.html;
                // Cuts from "@font-face" up to "</style>", leaving an empty style element, so the
                // family name can only be met by the pack font.
                plain.replace(plain.find("@font-face"), plain.find("</style>") - plain.find("@font-face"), "");
                want = shown(plain, scale, pack);
                ASSERT_NE(want, nullptr);
                // And not what the fallback font draws.
                std::string fallback = b.html;
                // Both names are 8 characters long, and no none.ttf is written to the served
                // directory, so the text falls back to serif.
                fallback.replace(fallback.find("face.ttf"), 8, "none.ttf");
                cairo_surface_t* other = shown(fallback, scale, view_settings());
                ASSERT_NE(other, nullptr);
                // Without this check, a font that failed to load in both pages would still compare
                // as equal. At scale 1 the limit is 144 of 28800 pixels.
                EXPECT_GT(compare(got, other).far, 0.005) << "drawn in the fallback font";
                cairo_surface_destroy(other);
            }
            Gap g = compare(got, want);
            EXPECT_LT(g.mean, 4.0) << "scale " << scale;
            // The two limits catch different faults. At scale 1, a stripe 10 pixels wide that is
            // red instead of blue adds 600 * 510 / 86400 = 3.5 to the mean, which passes, but its
            // 600 pixels are 2% of the picture and fail here.
            EXPECT_LT(g.far, 0.01) << "scale " << scale;
            if (g.mean >= 4.0 || g.far >= 0.01) {
                // The names are fixed, so a later mismatch overwrites the pictures of an earlier
                // one.
                cairo_surface_write_to_png(got, (fs::temp_directory_path() / "banner-got.png").c_str());
                cairo_surface_write_to_png(want, (fs::temp_directory_path() / "banner-want.png").c_str());
            }
            // Both surfaces belong to this loop, whether they came from shown() or drawn().
            cairo_surface_destroy(got);
            cairo_surface_destroy(want);
        }
    }
}

}  // namespace
