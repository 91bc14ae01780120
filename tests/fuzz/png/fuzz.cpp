// The PNG writer on any picture up to 256x256, any setting, read back by
// libpng: the file must decode, with the straight-alpha pixels the
// premultiplied ones stand for.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/png_encoder.hpp"

namespace {

unsigned straight(unsigned c, unsigned a) { return a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "png round trip: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // The top bit asks for a picture four times larger each way, big
    // enough for the writer to split its rows among threads.
    int scale = (data[3] & 0x80) ? 4 : 1;
    int w = (data[0] % 64 + 1) * scale, h = (data[1] % 64 + 1) * scale;
    render::PngWriter::Options o;
    // Levels 10 to 12 (near-optimal parsing) take tens of milliseconds on
    // the fuzzer's repetitive pixels: only small pictures get them.
    o.level = w * h <= 1024 ? data[2] % 12 + 1 : data[2] % 9 + 1;
    o.filter = static_cast<render::PngWriter::Filter>((data[3] & 0x7f) % 6);
    o.rgb_when_opaque = ((data[3] & 0x7f) / 6) % 2 == 0;
    // Few threads: a thread per core on every run is most of a run's time.
    o.threads = 1;
    data += 4, size -= 4;

    auto made = base::Bitmap::make(w, h);
    if (!made) fail(made.error().c_str());
    base::Bitmap& b = made.value();
    // The rest of the input, repeated, is the pixels.
    auto pixels = b.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t p = 0;
        for (std::size_t k = 0; k < 4 && size; ++k) p = (p << 8) | data[(i * 4 + k) % size];
        pixels[i] = p;
    }
    render::PngWriter writer(o);
    auto encoded = writer.encode(b);
    if (!encoded) fail("a valid picture was refused");
    const std::vector<std::uint8_t>& file = encoded.value();
    // A second encode with the same writer must not depend on the first.
    auto again = writer.encode(b);
    if (!again || again.value() != file) fail("the writer's second encode differs");
    // Nor may the file depend on how many threads compressed it.
    render::PngWriter::Options o3 = o;
    o3.threads = 3;
    render::PngWriter threaded(o3);
    auto split = threaded.encode(b);
    if (!split || split.value() != file) fail("the file depends on the thread count");

    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, file.data(), file.size())) fail(img.message);
    if (int(img.width) != w || int(img.height) != h) fail("wrong size");
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) fail(img.message);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t p = pixels[i];
        unsigned a = p >> 24;
        unsigned want[4] = {straight((p >> 16) & 0xFF, a), straight((p >> 8) & 0xFF, a), straight(p & 0xFF, a), a};
        for (int c = 0; c < 4; ++c)
            if (rgba[i * 4 + c] != want[c]) fail("a pixel came back different");
    }
    return 0;
}
