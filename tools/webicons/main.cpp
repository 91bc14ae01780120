// webicons: draws the web app's home-screen icons (a dress on a hanger, on a
// round-cornered tile and as a maskable square) and writes them as PNG
// files; with --content, also the manifest's screenshots and the title screen as the app first shows
// it in every arrangement, a small JPEG as a data address (title-picture.txt) and the style that
// shows it (title-style.css), which the page shows until the app is ready.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <vector>

#include "base/base64.hpp"
#include "base/bitmap.hpp"
#include "driver/script.hpp"
#include "driver/session.hpp"
#include "render/app_icon.hpp"
#include "render/png_encoder.hpp"

namespace {


bool write(const std::filesystem::path& file, int size, render::IconShape shape, std::string& error) {
    auto made = base::Bitmap::make(size, size);
    if (!made) {
        error = made.error();
        return false;
    }
    base::Bitmap& b = made.value();
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.pixels().data()),
                                                             CAIRO_FORMAT_ARGB32, size, size, b.stride());
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size, size);
    render::draw_app_icon(cr, shape);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    render::PngWriter::Options keep_alpha;
    keep_alpha.rgb_when_opaque = false;  // home screens expect icons with an alpha channel
    render::PngWriter png(keep_alpha);
    auto encoded = png.encode(b);
    if (!encoded) {
        error = encoded.error();
        return false;
    }
    const auto& bytes = encoded.value();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) error = "cannot write " + file.string();
    return error.empty();
}

// Good enough to read at a glance, small enough to arrive with the page.
constexpr int kTitleQuality = 45;

// The title screen after the app's first frame as the page shows it before
// the app is ready, in every arrangement without a jump at the handover:
// one picture of the stage region every arrangement's title screen covers
// (`title-picture.txt`, a JPEG data address) and the page's style that
// shows its part at its scale (`title-style.css`). An arrangement places no
// clip of the title screen, so its screen is a window on the one picture.
// The page picks by the viewport's shape with the app's rule, the nearest
// shape by ratio: an arrangement's rule holds above the middle (geometric)
// of its shape and the next narrower one's, and a later rule wins.
bool write_title(const std::filesystem::path& pack, const std::filesystem::path& dir, std::string& error) {
    auto opened = driver::Session::open(pack);
    if (!opened) {
        error = opened.error();
        return false;
    }
    auto& session = *opened.value();
    std::ostringstream ignored;
    driver::ScriptRunner(session).run("tick", ignored);
    const int title = session.stage().root().current_frame();
    struct Window {
        double ratio, x, y, w, h;  // the screen on the stage
    };
    std::vector<Window> windows;
    for (const auto& a : session.pack().arrangements) {
        Window w{a.width / a.height, 0, 0, a.width, a.height};
        for (const auto& o : a.origins)
            if (o.frame == title) w.x = o.x, w.y = o.y;
        windows.push_back(w);
    }
    std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.ratio < b.ratio; });
    const auto& info = session.pack().stage;
    double x0 = 0, y0 = 0, x1 = info.width, y1 = info.height;
    if (!windows.empty()) x0 = y0 = 1e9, x1 = y1 = -1e9;
    for (const auto& w : windows)
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x + w.w), y1 = std::max(y1, w.y + w.h);
    x0 = std::floor(x0), y0 = std::floor(y0);
    const int pw = int(std::ceil(x1 - x0)), ph = int(std::ceil(y1 - y0));
    std::uint32_t bg = 0xFF000000u | (std::uint32_t(info.background.r) << 16) |
                       (std::uint32_t(info.background.g) << 8) | info.background.b;
    auto made = base::Bitmap::make(pw, ph, bg);
    if (!made) {
        error = made.error();
        return false;
    }
    base::Bitmap& b = made.value();
    if (auto drawn = session.painter().draw(session.stage().root(), b, stage::Matrix::translate(-x0, -y0)); !drawn) {
        error = drawn.error();
        return false;
    }
    std::vector<unsigned char> rgb;
    rgb.reserve(std::size_t(b.width()) * std::size_t(b.height()) * 3);
    for (int y = 0; y < b.height(); ++y)
        for (std::uint32_t p : b.row(y)) {  // opaque: premultiplied is plain
            rgb.push_back(std::uint8_t(p >> 16));
            rgb.push_back(std::uint8_t(p >> 8));
            rgb.push_back(std::uint8_t(p));
        }
    std::vector<unsigned char> jpeg;
    auto sink = [](void* to, void* data, int n) {
        auto* v = static_cast<std::vector<unsigned char>*>(to);
        v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
    };
    if (!stbi_write_jpg_to_func(sink, &jpeg, b.width(), b.height(), 3, rgb.data(), kTitleQuality)) {
        error = "cannot encode the title picture";
        return false;
    }
    // The box the app fits its screen into: the viewport less the safe area.
    std::ostringstream css;
    css << "#title { --bw: calc(100vw - var(--inset-left) - var(--inset-right));"
           " --bh: calc(100dvh - var(--inset-top) - var(--inset-bottom)); }\n";
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Window& w = windows[i];
        const double l = w.x - x0, t = w.y - y0, r = pw - l - w.w, bt = ph - t - w.h;
        if (i > 0)
            css << "@media (min-aspect-ratio: " << std::lround(std::sqrt(w.ratio * windows[i - 1].ratio) * 10000)
                << "/10000) {\n";
        css << "#title { --k: min(calc(var(--bw) / " << w.w << "), calc(var(--bh) / " << w.h << "));"
            << " width: calc(" << pw << " * var(--k)); height: calc(" << ph
            << " * var(--k)); right: auto; bottom: auto;"
            << " left: calc(var(--inset-left) + var(--bw) / 2 - " << l + w.w / 2 << " * var(--k));"
            << " top: calc(var(--inset-top) + var(--bh) / 2 - " << t + w.h / 2 << " * var(--k));"
            << " clip-path: inset(calc(" << t << " * var(--k)) calc(" << r << " * var(--k)) calc(" << bt
            << " * var(--k)) calc(" << l << " * var(--k))); }\n";
        if (i > 0) css << "}\n";
    }
    const std::string address = "data:image/jpeg;base64," +
                                base::base64(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    for (auto [name, text] : {std::pair{"title-picture.txt", address}, std::pair{"title-style.css", css.str()}}) {
        std::ofstream out(dir / name, std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            error = "cannot write " + (dir / name).string();
            return false;
        }
    }
    return true;
}

// The manifest's screenshots, drawn by the app itself: the dress-up screen
// with a figure dressed (wide) and the picture a save gives (narrow).
bool write_screenshots(const std::filesystem::path& pack, const std::filesystem::path& dir, std::string& error) {
    auto opened = driver::Session::open(pack);
    if (!opened) {
        error = opened.error();
        return false;
    }
    auto& session = *opened.value();
    driver::ScriptRunner run(session);
    const std::string script[] = {"tap startbtn",
                                  "tap defaultbtn3",
                                  "tick",
                                  "tap bodybuttons.hairtab",
                                  "tap hairbtns.buttonmaskhair7",
                                  "tap catbtnclothes",
                                  "tick",
                                  "tap clothingbuttons.dresstab",
                                  "tap dressbtns.buttonmaskdress10",
                                  "tap catbtnshoes",
                                  "tick",
                                  "tap shoebuttons.heelstab",
                                  "tap shoes1btns.buttonmaskshoe3",
                                  "tap catbtnglasses",
                                  "tick",
                                  "tap accessorybuttons.hatstab",
                                  "tap hatsbtns.buttonmaskhats4",
                                  "tick",
                                  "snapshot " + (dir / "screenshot-wide.png").string(),
                                  "gallery on",
                                  "tap saveavi",
                                  "outcome complete",
                                  "picture " + (dir / "screenshot-narrow.png").string()};
    for (const auto& line : script) {
        std::ostringstream out;
        error = run.run(line, out);
        if (!error.empty()) {
            error = line + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc != 3 && argc != 5) || std::strcmp(argv[1], "--out") != 0 ||
        (argc == 5 && std::strcmp(argv[3], "--content") != 0)) {
        std::fprintf(stderr, "usage: webicons --out DIR [--content PACK]\n");
        return 2;
    }
    std::filesystem::path dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int size : {192, 512}) {
        for (auto [shape, name] :
             {std::pair{render::IconShape::Any, "icon-"}, std::pair{render::IconShape::Maskable, "icon-maskable-"}}) {
            std::string error;
            if (!write(dir / (name + std::to_string(size) + ".png"), size, shape, error)) {
                std::fprintf(stderr, "webicons: %s\n", error.c_str());
                return 1;
            }
        }
    }
    if (argc == 5) {
        std::string error;
        if (!write_title(argv[4], dir, error)) {
            std::fprintf(stderr, "webicons: the title picture: %s\n", error.c_str());
            return 1;
        }
        if (!write_screenshots(argv[4], dir, error)) {
            std::fprintf(stderr, "webicons: the screenshots: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
