// PNG encoding of a saved picture, side by side: libpng at its default
// settings (what cairo's own PNG writer does), stb_image_write, and our
// writer over libdeflate in a few settings. Time per picture, and the file
// size as the `bytes` counter. The picture is the real dress-up screen when
// the content pack is built, else a synthetic one of the same kind.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "render/png_encoder.hpp"

namespace {

using base::Bitmap;

// A 320x480 picture like a dress-up screen: a gradient sky, flat shapes
// with antialiased edges, stripes, a translucent overlay and some text.
Bitmap synthetic_picture() {
    const int w = 320, h = 480;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.75, 1.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.85, 0.95);
    // The sky covers the top 70 percent, 336 of the 480 rows; the floor stripes further down start
    // at that same height.
    cairo_rectangle(cr, 0, 0, w, h * 0.7);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);  // a diagonal backdrop pattern
    cairo_set_line_width(cr, 6);
    // Starts a full height left of the picture so that the 45-degree lines also reach the lower
    // left corner: the first runs from (-480, 0) to (0, 480). The lines are gathered in one path
    // and stroked once.
    for (int i = -h; i < w; i += 24) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + h, h);
    }
    cairo_stroke(cr);
    for (int i = 0; i < 20; ++i) {  // a panel of item buttons, each a small picture
        // Two columns and ten rows, with i / 2 as integer division on purpose: button 5 lands at x
        // = 276, y = 120, and the last one, 19, at x = 276, y = 400.
        double x = 236 + (i % 2) * 40, y = 40 + (i / 2) * 40;
        cairo_set_source_rgb(cr, 1, 0.95, 0.8);
        cairo_rectangle(cr, x, y, 36, 36);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2 + 0.04 * i, 0.5, 0.9 - 0.03 * i);
        // The radius runs from 6 to 12, so the disc stays inside its 36-pixel button.
        cairo_arc(cr, x + 18, y + 18, 6 + i % 7, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.3, 0.2, 0.1);
        cairo_set_line_width(cr, 1.5);
        // Inset by half the 1.5 line width, so the outer edge of the border falls exactly on the
        // 36-pixel square: 0.75 + 34.5 + 0.75 = 36.
        cairo_rectangle(cr, x + 0.75, y + 0.75, 34.5, 34.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 8; ++i) {  // floor stripes
        cairo_rectangle(cr, 0, h * 0.7 + i * 18, w, 9);
        cairo_set_source_rgb(cr, 0.8, 0.6, 0.4);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.98, 0.86, 0.74);  // figure: head, body, limbs
    cairo_arc(cr, 160, 110, 42, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 128, 150, 64, 150);
    cairo_fill(cr);
    cairo_set_line_width(cr, 18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each move_to begins a separate subpath, so the single stroke below draws two arms and two
    // legs without joining them.
    cairo_move_to(cr, 130, 170);
    cairo_line_to(cr, 90, 280);
    cairo_move_to(cr, 190, 170);
    cairo_line_to(cr, 230, 280);
    cairo_move_to(cr, 145, 300);
    cairo_line_to(cr, 140, 420);
    cairo_move_to(cr, 175, 300);
    cairo_line_to(cr, 180, 420);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.45, 0.2, 0.1);  // hair
    cairo_move_to(cr, 110, 120);
    cairo_curve_to(cr, 100, 40, 220, 40, 210, 120);
    cairo_curve_to(cr, 230, 200, 200, 210, 195, 150);
    cairo_curve_to(cr, 180, 80, 140, 80, 125, 150);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.9, 0.2, 0.5);  // dress
    cairo_move_to(cr, 128, 160);
    cairo_line_to(cr, 192, 160);
    cairo_line_to(cr, 225, 330);
    cairo_line_to(cr, 95, 330);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);  // a translucent panel
    cairo_rectangle(cr, 8, 380, 304, 92);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0.2, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_move_to(cr, 20, 440);
    cairo_show_text(cr, "Saved to SD Card...");
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; it has to be flushed before the pixels are read
    // directly through the data pointer.
    cairo_surface_flush(s);

    Bitmap b = Bitmap::make(w, h).value();
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Copied row by row because cairo's stride may be wider than the w * 4 bytes of pixels. Both
    // sides hold 32-bit premultiplied words with alpha in the top byte, so no conversion is
    // needed.
    for (int y = 0; y < h; ++y) std::memcpy(b.row(y).data(), data + std::size_t(y) * stride, std::size_t(w) * 4);
    // The data pointer belongs to the surface, so this must come after the copy.
    cairo_surface_destroy(s);
    return b;
}

// The real dress-up screen, drawn as a save draws it.
struct RealScreen {
    // Owns the stage that `space` is looked up in, so the pointer is good only while this session
    // lives.
    std::unique_ptr<driver::Session> session;
    stage::Clip* space = nullptr;
    int width = 0, height = 0;

    // Opens the pack, plays the taps that lead to the dress-up screen, then finds and measures its
    // `space` clip. Returns false if the pack is absent or does not open, the clip is not found,
    // or its size is empty; callers then fall back to the synthetic picture.
    bool open() {
        if (!std::filesystem::exists(std::filesystem::path(AVATAR_PACK_DIR) / "pack.json")) return false;
        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        session = opened ? std::move(opened.value()) : nullptr;
        if (!session) return false;
        driver::ScriptRunner run(*session);
        std::ostringstream sink;
        // The commands run in order, each acting on the screen the earlier ones left. Their output
        // goes to a string nobody reads; whether the screen was reached is judged by looking for
        // the clip afterwards.
        for (const char* line : {"tap startbtn", "tick", "tap defaultbtn4", "tick 2"}) run.run(line, sink);
        space = session->stage().find("space");
        if (!space) return false;
        auto size = session->stage().bounds(*space, true);
        // Rounds down, so a width of 320.6 gives 320 pixels, and anything under one unit gives 0
        // and is refused below.
        width = int(std::floor(size.w));
        height = int(std::floor(size.h));
        return width > 0 && height > 0;
    }

    // Draws the whole stage from its root over opaque white, into a bitmap of the size open()
    // measured. A draw that reports failure only prints a message; the bitmap is still returned.
    Bitmap capture() {
        Bitmap b = Bitmap::make(width, height, 0xFFFFFFFFu).value();
        // The clip is shown for the drawing and then put back as it was, so repeated captures
        // leave the shared session's visibility unchanged.
        bool was = space->visible();
        space->set_visible(true);
        if (!session->painter().draw(session->stage().root(), b, stage::Matrix{}))
            std::fprintf(stderr, "picture: the dress-up screen did not draw cleanly\n");
        space->set_visible(was);
        return b;
    }
};

RealScreen* real_screen() {
    // Runs once, on the first call, and the outcome is kept: a failed open is remembered as null
    // and not tried again. On success the object is never deleted, so its session lasts until the
    // process ends.
    static RealScreen* screen = [] {
        auto* s = new RealScreen;
        if (!s->open()) {
            delete s;
            // The cast gives both returns of the lambda the same type, which its deduced return
            // type requires.
            return static_cast<RealScreen*>(nullptr);
        }
        return s;
    }();
    return screen;
}

const Bitmap& picture() {
    // Drawn on the first call and shared from then on, so the encoders compared here all work on
    // identical pixels, and the message naming the source is printed once.
    static const Bitmap pic = [] {
        if (RealScreen* s = real_screen()) {
            std::fprintf(stderr, "picture: the dress-up screen, %dx%d\n", s->width, s->height);
            return s->capture();
        }
        std::fprintf(stderr, "picture: synthetic 320x480 (no content pack built)\n");
        return synthetic_picture();
    }();
    return pic;
}

// Unlike picture(), draws afresh on every call, which is what the capture and whole-save
// benchmarks need to time.
Bitmap capture() {
    if (RealScreen* s = real_screen()) return s->capture();
    return synthetic_picture();
}

// What cairo hands libpng: straight alpha, RGB when nothing is translucent.
struct Straight {
    // Rows from top to bottom without padding, each pixel as R, G, B and, with four channels, A.
    std::vector<std::uint8_t> data;
    int channels = 4;
};

Straight to_straight(const Bitmap& b) {
    Straight s;
    bool opaque = true;
    // A single pixel with alpha below 255 makes the whole picture four channels.
    for (auto p : b.pixels()) opaque = opaque && (p >> 24) == 0xFF;
    s.channels = opaque ? 3 : 4;
    // The loop below writes through a bare pointer, so this size must match the bytes it emits per
    // pixel.
    s.data.resize(b.pixels().size() * s.channels);
    std::uint8_t* d = s.data.data();
    for (auto p : b.pixels()) {
        unsigned a = p >> 24, c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
        // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (64
        // * 255 + 64) / 128 = 128. Alpha 0 yields 0 instead of dividing by zero, and a component
        // equal to its alpha gives 255.
        for (unsigned& v : c)
            if (a != 255) v = a ? (v * 255 + a / 2) / a : 0;
        *d++ = std::uint8_t(c[0]);
        *d++ = std::uint8_t(c[1]);
        *d++ = std::uint8_t(c[2]);
        if (!opaque) *d++ = std::uint8_t(a);
    }
    return s;
}

void png_to_vector(png_structp png, png_bytep data, png_size_t n) {
    // The pointer handed to png_set_write_fn; libpng calls this repeatedly with successive pieces
    // of the file, so each is appended.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

std::vector<std::uint8_t> encode_libpng(const Bitmap& b) {
    std::vector<std::uint8_t> out;
    // Converted inside the encoder, so the change to straight alpha counts in its measured time,
    // here as in encode_stb.
    Straight s = to_straight(b);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The empty result is what report() recognises as
    // a failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, png_to_vector, nullptr);
    // The colour type has to agree with the channel count, since libpng reads each row according
    // to it.
    png_set_IHDR(png, info, b.width(), b.height(), 8, s.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // libpng needs this order: header, then every row from the top, then the end.
    png_write_info(png, info);
    std::size_t stride = std::size_t(b.width()) * s.channels;
    for (int y = 0; y < b.height(); ++y) png_write_row(png, s.data.data() + stride * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void stb_to_vector(void* ctx, void* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* p = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), p, p + n);
}

std::vector<std::uint8_t> encode_stb(const Bitmap& b) {
    std::vector<std::uint8_t> out;
    // The result of the stb call is not looked at; if it gives up before calling back, the vector
    // stays empty and report() flags it.
    Straight s = to_straight(b);
    stbi_write_png_to_func(stb_to_vector, &out, b.width(), b.height(), s.channels, s.data.data(),
                           b.width() * s.channels);
    return out;
}

void report(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    // The size of the last encoded picture, not a sum over the iterations.
    state.counters["bytes"] = double(bytes.size());
    if (bytes.empty()) state.SkipWithError("encoder failed");
}

void BM_Capture(benchmark::State& state) {
    // Called for its side effect: opening the session and playing the taps happen here, before the
    // timed loop.
    picture();
    for (auto _ : state) benchmark::DoNotOptimize(capture());
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

void BM_Libpng_Default(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) out = encode_libpng(picture());
    report(state, out);
}
BENCHMARK(BM_Libpng_Default)->Unit(benchmark::kMillisecond);

void BM_Stb_Default(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) out = encode_stb(picture());
    report(state, out);
}
BENCHMARK(BM_Stb_Default)->Unit(benchmark::kMillisecond);

// Ours: level, filter (0 none, 1 sub, 2 up), RGB when opaque.
void BM_Ours(benchmark::State& state) {
    render::PngWriter::Options o;
    o.level = int(state.range(0));
    o.filter = render::PngWriter::Filter(state.range(1));
    o.rgb_when_opaque = state.range(2) != 0;
    // One writer serves every iteration, so its construction is not timed.
    render::PngWriter writer(o);
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        auto png = writer.encode(picture());
        if (!png) break;
        out = std::move(png.value());
    }
    report(state, out);
}
// The rows with filter 5 and rgb 1 sweep levels 1 to 8. The last two, with rgb 0, pair with {1, 0,
// 1} and {6, 5, 1} to show what that option changes.
BENCHMARK(BM_Ours)
    ->ArgNames({"level", "filter", "rgb"})  // filter: 0 none 1 sub 2 up 3 avg 4 paeth 5 adaptive
    ->Args({1, 0, 1})
    ->Args({1, 2, 1})
    ->Args({1, 4, 1})
    ->Args({1, 5, 1})
    ->Args({2, 5, 1})
    ->Args({3, 5, 1})
    ->Args({4, 5, 1})
    ->Args({5, 5, 1})
    ->Args({6, 0, 1})
    ->Args({6, 2, 1})
    ->Args({6, 4, 1})
    ->Args({6, 5, 1})
    ->Args({7, 5, 1})
    ->Args({8, 2, 1})
    ->Args({8, 5, 1})
    ->Args({1, 0, 0})
    ->Args({6, 5, 0})
    ->Unit(benchmark::kMillisecond);

// Whole saves, capture plus encoding: what the user waits for.
void BM_Save_Libpng(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    picture();
    // The capture is inside the loop, so each iteration pays for a new drawing as well as the
    // encoding.
    for (auto _ : state) out = encode_libpng(capture());
    report(state, out);
}
BENCHMARK(BM_Save_Libpng)->Unit(benchmark::kMillisecond);

// Capture and encode with our writer at these options, every iteration.
void save_with(benchmark::State& state, const render::PngWriter::Options& o) {
    render::PngWriter writer(o);
    std::vector<std::uint8_t> out;
    picture();
    for (auto _ : state) {
        auto png = writer.encode(capture());
        if (!png) break;
        out = std::move(png.value());
    }
    report(state, out);
}

// The default writer, then level 1 unfiltered (the fastest setting).
void BM_Save_Ours(benchmark::State& state) {
    render::PngWriter::Options o;
    // Level 0 here is a marker for "leave the default options alone", not a compression level: {0,
    // 0} runs the defaults, while {1, 0} sets level 1, filter 0 and RGB when opaque.
    if (state.range(0) != 0) o = {int(state.range(0)), render::PngWriter::Filter(state.range(1)), true};
    save_with(state, o);
}
BENCHMARK(BM_Save_Ours)->ArgNames({"level", "filter"})->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);

// The default writer with its rows cut into this many segments compressed at
// once; wall time, as the user waits it (pin to as many cores to compare).
void BM_Save_Threads(benchmark::State& state) {
    render::PngWriter::Options o;
    // Only the thread count differs from the default options, so the runs compare with each other.
    o.threads = int(state.range(0));
    save_with(state, o);
}
// By default the library goes by the main thread's CPU time, which would miss work done on other
// threads; hence the real time below.
BENCHMARK(BM_Save_Threads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
