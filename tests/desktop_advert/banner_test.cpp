// Ordinary banners, each drawn by the view from a local server and
// compared with a reference picture drawn here by hand with cairo, within a
// small tolerance, at the window's scale and at twice it (the same view
// asked to draw again); a web font against the fallback font; an animation
// by its pictures.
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
    double mean = 0;  // channel difference, 0-255
    double far = 0;   // share of pixels more than 48 apart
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

    // The page as the view draws it, at each scale in turn (the same view),
    // once its pictures have settled; nulls when it is not drawn.
    std::vector<cairo_surface_t*> shown(const std::string& html, std::vector<double> scales = {1, 2}) {
        static int n = 0;
        std::string name = "page" + std::to_string(n++) + ".html";
        write_file(root_ / name, html);
        Events events;
        Log log;
        DesktopAdverts adverts(events.poster(), log, view_settings());
        adverts.set_scale(scales[0]);
        auto view = adverts.create();
        auto* v = static_cast<DesktopAdvertView*>(view.get());
        view->set_rect(kStrip);
        view->load(server_->url("/" + name));
        view->attach();
        std::vector<cairo_surface_t*> out;
        for (double scale : scales) {
            v->picture(scale);  // asks for it at this scale
            bool drawn = events.pump([&] { return v->drawn_at(scale); }, 10000);
            // Until no new picture comes for a while: pictures and fonts load after the first.
            for (int i = 0, seen = -1; drawn && i < 20 && seen != v->pictures_taken(); ++i) {
                seen = v->pictures_taken();
                events.pump([] { return false; }, 400);
            }
            if (!drawn) ADD_FAILURE() << "not drawn at " << scale << ": " << log.text();
            out.push_back(drawn ? cairo_surface_reference(v->picture(scale).get()) : nullptr);
        }
        return out;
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
             rect(cr, 200, 0, 280, 60, 0x00aa00);
         }},
        {"absolute overlays",
         body +
             "<div style='position:relative;width:480px;height:60px;background:#333333'>"
             "<div style='position:absolute;left:100px;top:10px;width:50px;height:40px;background:#ffff00'></div>"
             "<div style='position:absolute;right:20px;top:0;width:60px;height:60px;background:#00ffff'></div></div>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 480, 60, 0x333333);
             rect(cr, 100, 10, 50, 40, 0xffff00);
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
             cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 60);
             cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
             cairo_pattern_add_color_stop_rgb(p, 0.5, 0, 1, 0);
             cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 0);
             cairo_set_source(cr, p);
             cairo_paint(cr);
             cairo_pattern_destroy(p);
         }},
        {"a background that cannot be read is dropped whole, the one before it stays",
         body + "<div style='height:60px;background:#ffcc00;background:#00ff00 linear-gradient(to nowhere, nothing)'>"
                "</div>",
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
        {"a flexbox layout",
         body + "<div style='display:flex;height:60px'><div style='flex:1;background:#cc0000'></div>"
                "<div style='flex:2;background:#00aa00'></div><div style='width:60px;background:#0000cc'></div></div>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 140, 60, 0xcc0000);
             rect(cr, 140, 0, 280, 60, 0x00aa00);
             rect(cr, 420, 0, 60, 60, 0x0000cc);
         }},
        {"a grid layout",
         body + "<div style='display:grid;grid-template-columns:120px 1fr 120px;grid-template-rows:30px 30px'>"
                "<div style='grid-row:span 2;background:#ff8800'></div><div style='background:#222222'></div>"
                "<div style='grid-row:span 2;background:#0088ff'></div><div style='background:#eeeeee'></div></div>",
         [](cairo_t* cr) {
             rect(cr, 0, 0, 120, 60, 0xff8800);
             rect(cr, 120, 0, 240, 30, 0x222222);
             rect(cr, 120, 30, 240, 30, 0xeeeeee);
             rect(cr, 360, 0, 120, 60, 0x0088ff);
         }},
        {"a banner a script writes",
         body + "<script>document.write(\"<div style='height:60px;background:#00aa00;width:\" + (200 + 40) + "
                "\"px'></div>\")</script>",
         [](cairo_t* cr) { rect(cr, 0, 0, 240, 60, 0x00aa00); }},
        {"a WebP picture",
         body + "<img style='display:block' src='data:image/webp;base64,"
                "UklGRigAAABXRUJQVlA4TBwAAAAv38EOAA8Q87//8x8OhASE/6dlC0T0fwKMiZ8O'>",
         two_halves},
    };
    for (const auto& b : banners) {
        SCOPED_TRACE(b.name);
        auto got = shown(b.html);
        for (std::size_t i = 0; i < got.size(); ++i) {
            double scale = double(i + 1);
            ASSERT_NE(got[i], nullptr);
            cairo_surface_t* want = drawn(b.reference, scale);
            Gap g = compare(got[i], want);
            EXPECT_LT(g.mean, 4.0) << "scale " << scale;
            EXPECT_LT(g.far, 0.01) << "scale " << scale;
            if (g.mean >= 4.0 || g.far >= 0.01) {
                cairo_surface_write_to_png(got[i], (fs::temp_directory_path() / "banner-got.png").c_str());
                cairo_surface_write_to_png(want, (fs::temp_directory_path() / "banner-want.png").c_str());
            }
            cairo_surface_destroy(got[i]);
            cairo_surface_destroy(want);
        }
    }
}

TEST_F(Banners, AWebFontDrawsInItsOwnFace) {
    const std::string page =
        "<html><head><style>@font-face{font-family:'Banner Face';src:url(%) format('truetype')}"
        "</style></head><body style='margin:0;font:32px \"Banner Face\", serif'>New outfits!";
    auto with = [&](const std::string& src) { return std::string(page).replace(page.find('%'), 1, src); };
    auto face = shown(with("face.ttf"), {1});
    auto inline_face = shown(with("data:font/ttf;base64," + base::base64(read(kFont))), {1});
    auto fallback = shown(with("none.ttf"), {1});
    ASSERT_TRUE(face[0] && inline_face[0] && fallback[0]);
    EXPECT_LT(compare(face[0], inline_face[0]).far, 0.001) << "the same face, fetched or inline";
    EXPECT_GT(compare(face[0], fallback[0]).far, 0.005) << "drawn in the fallback font";
    for (auto* s : {face[0], inline_face[0], fallback[0]}) cairo_surface_destroy(s);
}

// An animated banner: new pictures keep coming while it moves, at most 30 a second.
TEST_F(Banners, AnAnimationKeepsDrawing) {
    write_file(root_ / "moving.html",
               "<style>@keyframes slide{from{left:0}to{left:400px}}div{position:absolute;top:0;width:80px;height:60px;"
               "background:#0000ff;animation:slide 1s linear infinite alternate}</style><body style='margin:0'><div>");
    Events events;
    Log log;
    DesktopAdverts adverts(events.poster(), log, view_settings());
    auto view = adverts.create();
    auto* v = static_cast<DesktopAdvertView*>(view.get());
    view->set_rect(kStrip);
    view->load(server_->url("/moving.html"));
    view->attach();
    ASSERT_TRUE(events.pump([&] { return v->showing_page(); }, 10000)) << log.text();
    int first = v->pictures_taken();
    events.pump([] { return false; }, 2000);
    int more = v->pictures_taken() - first;
    EXPECT_GT(more, 10) << "the animation stood still";
    EXPECT_LE(more, 2 * 30 + 10) << "more than 30 pictures a second";
    EXPECT_TRUE(log.lines.empty()) << log.text();
}

// A build in a folder only its owner may enter (a private temporary folder):
// the view, which leaves root before anything else, still starts its host.
TEST_F(Banners, AViewBuiltInAPrivateFolderStillDraws) {
    char tmpl[] = "/tmp/advert-private-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);  // mode 0700
    const fs::path dir = tmpl;
    for (const char* program : {"avatar-advert-view", "avatar-advert-host"})
        fs::copy_file(fs::path(AVATAR_BINARY_DIR) / program, dir / program);
    write_file(root_ / "private.html", "<body style='margin:0;background:#00ff00'>");
    Events events;
    Log log;
    auto settings = view_settings();
    settings.program = (dir / "avatar-advert-view").string();
    DesktopAdverts adverts(events.poster(), log, settings);
    auto view = adverts.create();
    auto* v = static_cast<DesktopAdvertView*>(view.get());
    view->set_rect(kStrip);
    view->load(server_->url("/private.html"));
    view->attach();
    EXPECT_TRUE(events.pump([&] { return v->showing_page(); }, 10000)) << log.text();
    view.reset();
    fs::remove_all(dir);
}

}  // namespace
