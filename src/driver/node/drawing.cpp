// The headless session built for node: no cairo or libdeflate there, so our
// scan converter draws and node's own zlib compresses the PNG.
#include "driver/drawing.hpp"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "base/colour.hpp"
#include "scan/painter.hpp"

namespace {

// An 8-bit RGBA PNG of straight RGBA bytes: rows unfiltered, one zlib
// stream from node's zlib. Returns malloc'd bytes, or null.
EM_JS(unsigned char*, node_png, (const unsigned char* rgba, int w, int h, int* out_len), {
    var zlib;
    try {
        zlib = require('zlib');
    } catch (e) {
        return 0;
    }
    var src = HEAPU8.subarray(rgba, rgba + w * h * 4), raw = new Uint8Array((w * 4 + 1) * h);
    for (var y = 0; y < h; y++) {
        raw[y * (w * 4 + 1)] = 0;
        raw.set(src.subarray(y * w * 4, (y + 1) * w * 4), y * (w * 4 + 1) + 1);
    }
    var table = [];
    for (var n = 0; n < 256; n++) {
        var c = n;
        for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    var crc = function(bytes) {
        var c = 0xFFFFFFFF;
        for (var i = 0; i < bytes.length; i++) c = table[(c ^ bytes[i]) & 255] ^ (c >>> 8);
        return (c ^ 0xFFFFFFFF) >>> 0;
    };
    var chunk = function(type, data) {
        var out = Buffer.alloc(12 + data.length),
            body = Buffer.concat([ Buffer.from(type, 'latin1'), Buffer.from(data) ]);
        out.writeUInt32BE(data.length, 0);
        body.copy(out, 4);
        out.writeUInt32BE(crc(body), 8 + data.length);
        return out;
    };
    var ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(w, 0);
    ihdr.writeUInt32BE(h, 4);
    ihdr[8] = 8;
    ihdr[9] = 6;
    var file = Buffer.concat([
        Buffer.from([ 137, 80, 78, 71, 13, 10, 26, 10 ]), chunk('IHDR', ihdr),
        chunk('IDAT', zlib.deflateSync(raw, {level : 6})), chunk('IEND', Buffer.alloc(0))
    ]);
    var p = _malloc(file.length);
    if (!p) return 0;
    HEAPU8.set(file, p);
    HEAP32[out_len >> 2] = file.length;
    return p;
});

class NodePngEncoder : public base::PngEncoder {
public:
    base::Result<std::vector<std::uint8_t>> encode(const base::Bitmap& picture) override {
        if (picture.empty()) return base::fail("png: the picture has no size");
        int len = 0;
        std::vector<std::uint8_t> rgba = base::straight_rgba(picture);
        unsigned char* bytes = node_png(rgba.data(), picture.width(), picture.height(), &len);
        if (!bytes) return base::fail("png: no zlib to compress the picture with");
        std::vector<std::uint8_t> out(bytes, bytes + len);
        std::free(bytes);
        return out;
    }
};

}  // namespace

namespace driver {

std::unique_ptr<stage::Painter> make_painter(const stage::Pack& pack) {
    return std::make_unique<scan::ScanPainter>(pack);
}

std::unique_ptr<base::PngEncoder> make_png_encoder() { return std::make_unique<NodePngEncoder>(); }

// No FreeType in this build; its own glyph reader says when a font is bad.
stage::FileChecks pack_file_checks() { return {}; }

}  // namespace driver
