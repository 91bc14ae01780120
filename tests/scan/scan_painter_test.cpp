// Our scan converter against cairo: the same screens of the real pack, and
// pictures, drawn by both must agree but for edge anti-aliasing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "scan/painter.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"

namespace {

// The two figures fail on different things: close drops when a shape is missing or misplaced,
// while mean also rises when many pixels are slightly off yet still within the tolerance.
struct Agreement {
    double close = 0;  // share of pixels within the tolerance on every channel
    double mean = 0;   // mean absolute difference per channel
};

// Walks a's size and reads b at the same coordinates, so both bitmaps must be equally large. An
// empty pair gives 0/0, a NaN that fails the callers' EXPECT_GT.
Agreement compare(const base::Bitmap& a, const base::Bitmap& b, int tolerance = 24) {
    Agreement g;
    std::size_t n = 0, near = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x, ++n) {
            std::uint32_t p = a.at(x, y), q = b.at(x, y);
            int worst = 0;
            for (int s = 0; s < 32; s += 8) {
                int d = std::abs(int((p >> s) & 255) - int((q >> s) & 255));
                worst = std::max(worst, d);
                sum += d;
            }
            // A pixel is judged by its worst channel, while sum takes all four: one off by 30 in
            // red alone is not near at tolerance 24, yet adds only 30 to a total later divided by
            // n * 4.
            near += worst <= tolerance;
        }
    g.close = double(near) / double(n);
    g.mean = sum / double(n * 4);
    return g;
}

// Starts from opaque white, so an untouched pixel reads 0xFFFFFFFF. A failed draw is reported with
// EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value; the bitmap
// is still returned.
base::Bitmap draw(stage::Painter& painter, const stage::Stage& st) {
    auto b = base::Bitmap::make(st.pack().stage.width, st.pack().stage.height, 0xFFFFFFFFu).value();
    auto drawn = painter.draw(st.root(), b, stage::Matrix{});
    EXPECT_TRUE(drawn.ok()) << drawn.error();
    return b;
}

TEST(ScanPainter, DrawsEachScreenOfThePackAsCairoDoes) {
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"title", ""},
        {"themes", "tap startbtn"},
        {"dressed",
         "tap startbtn\ntap defaultbtn4\ntap catbtnclothes\ntick\ntap clothingbuttons.dresstab\n"
         "tap dressbtns.buttonmaskdress5\ntap catbtnbase\ntick\ntap bodybuttons.hairtab\n"
         "tap hairbtns.buttonmaskhair3\ntap themeswitchbtn\ntick"},
    };
    // Each case opens its own session, so the taps of one screen do not carry over to the next;
    // the empty script draws the pack as it opens.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        ASSERT_TRUE(opened.ok()) << opened.error();
        auto& session = *opened.value();
        std::istringstream in(c.script);
        std::ostringstream out, err;
        ASSERT_EQ(driver::run_script(in, session, out, err), 0) << err.str();
        scan::ScanPainter scan(session.stage().pack());
        render::CairoPainter cairo(session.stage().pack());
        Agreement g = compare(draw(scan, session.stage()), draw(cairo, session.stage()));
        // Glyph edges are where the two differ most; the dress-up screen's
        // finger-sized labels put more of them on it.
        EXPECT_GT(g.close, 0.98);
        EXPECT_LT(g.mean, 1.5);
    }
}

// A pack of one frame with the given items, in a folder of its own.
struct TinyPack {
    // Items and picture files must be in place before build(), which decodes and links what it
    // finds and then makes the stage from this same pack.
    std::filesystem::path dir;
    stage::Pack pack;
    std::unique_ptr<stage::Stage> st;

    TinyPack() {
        // The process id keeps test processes running side by side out of each other's folder.
        // Packs within one process share the name, so only one may live at a time.
        dir = std::filesystem::temp_directory_path() / ("scan-painter-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "images");
        pack.dir = dir;
        pack.stage.width = 64;
        pack.stage.height = 48;
        auto& root = pack.symbols["root"];
        root.name = "root";
        root.frames.resize(1);
    }
    ~TinyPack() {
        st.reset();
        std::filesystem::remove_all(dir);
    }
    std::vector<stage::DrawItem>& items() { return pack.symbols["root"].frames[0].items; }
    stage::Stage& build() {
        (void)stage::decode_pictures(pack);  // as the loader does; what cannot be decoded is not drawn
        stage::link(pack);
        st = std::make_unique<stage::Stage>(pack);
        return *st;
    }
};

stage::DrawItem box(stage::ItemKind kind, double x, double y, double w, double h) {
    stage::DrawItem it;
    it.kind = kind;
    it.x = x, it.y = y, it.w = w, it.h = h;
    return it;
}

TEST(ScanPainter, StretchesAPictureOverItsBox) {
    TinyPack t;
    // A 2 x 2 picture: red, green / blue, white.
    auto pic = base::Bitmap::make(2, 2).value();
    std::uint32_t px[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // i / 2 is the row and i % 2 the column: i = 2 puts blue at the left of the second row.
    for (int i = 0; i < 4; ++i) pic.row(i / 2)[i % 2] = px[i];
    render::PngWriter png;
    auto bytes = png.encode(pic);
    ASSERT_TRUE(bytes.ok());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before build() decodes it.
    std::ofstream(t.dir / "images" / "p.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.value().data()), std::streamsize(bytes.value().size()));
    auto it = box(stage::ItemKind::Image, 8, 8, 40, 32);
    it.image = "p.png";
    t.items().push_back(it);
    auto& st = t.build();
    scan::ScanPainter scan(t.pack);
    auto b = draw(scan, st);
    // The box spans x 8 to 48 and y 8 to 40, so each source pixel covers 20 x 16 and the colours
    // meet at x = 28 and y = 24, well away from the points read here.
    EXPECT_EQ(b.at(12, 12), 0xFFFF0000u);  // deep inside each quarter
    EXPECT_EQ(b.at(44, 12), 0xFF00FF00u);
    EXPECT_EQ(b.at(12, 36), 0xFF0000FFu);
    EXPECT_EQ(b.at(4, 4), 0xFFFFFFFFu);  // outside the box
    render::CairoPainter cairo(t.pack);
    // A picture left out by one painter would fail this: its three coloured quarters cover 960 of
    // 3072 pixels, leaving at most about 0.69 close.
    EXPECT_GT(compare(b, draw(cairo, st)).close, 0.9);
}

TEST(ScanPainter, StrokesEvenOddPathsAndGradientsAsCairoDoes) {
    TinyPack t;
    auto ring = box(stage::ItemKind::Path, 0, 0, 0, 0);
    // Both squares run the same way round, so the non-zero rule would fill the inner one too; only
    // even-odd leaves the hole checked below.
    auto parsed = stage::parse_path("M4 4 H40 V40 H4 Z M14 14 H30 V30 H14 Z");
    ASSERT_EQ(parsed.error(), "");
    ring.path = parsed.value();
    ring.paint.fill = stage::Color{200, 30, 30, 255};
    ring.paint.stroke = stage::Color{0, 0, 0, 255};
    ring.paint.stroke_width = 3;
    t.items().push_back(ring);
    auto oval = box(stage::ItemKind::Ellipse, 36, 6, 26, 36);
    stage::Gradient g;
    g.radial = true;
    // Centred on the oval, with its radius half the height. At the sides the edge lies only 13/18
    // of the way along, and the half-transparent last stop makes both painters blend with what
    // lies beneath.
    g.x0 = 49, g.y0 = 24, g.r = 18;
    g.stops = {{0, {255, 255, 0, 255}}, {1, {0, 0, 255, 128}}};
    oval.paint.gradient = g;
    t.items().push_back(oval);
    auto& st = t.build();
    scan::ScanPainter scan(t.pack);
    render::CairoPainter cairo(t.pack);
    auto b = draw(scan, st);
    EXPECT_EQ(b.at(22, 22), 0xFFFFFFFFu);  // the hole is left empty
    // The stroke reaches 1.5 either side of its path, covering x 2.5 to 5.5 and 12.5 to 15.5 here;
    // x = 9 is pure fill and x = 4 pure stroke.
    EXPECT_EQ(b.at(9, 22), 0xFFC81E1Eu);
    EXPECT_EQ(b.at(4, 22), 0xFF000000u);  // on the stroke
    auto cb = draw(cairo, st);
    Agreement a = compare(b, cb);
    EXPECT_GT(a.close, 0.96);
    EXPECT_LT(a.mean, 3);
}

// A PNG whose header says 1x1 and whose data inflates to `inflated` bytes.
std::string inflating_png(std::size_t inflated) {
    std::vector<unsigned char> zeros(inflated), packed(compressBound(uLong(inflated)));
    // Holds the buffer's capacity going in and the compressed size coming out, which is why IDAT
    // takes len bytes and not all of packed.
    uLongf len = uLongf(packed.size());
    compress2(packed.data(), &len, zeros.data(), uLong(zeros.size()), 9);
    auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
    };
    // A PNG chunk's length counts the data alone, while its CRC covers the type and the data.
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        return be(std::uint32_t(data.size())) + body +
               be(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    // The explicit lengths matter: IHDR's last five bytes contain zeros, at which a plain C string
    // would end. They declare 8-bit RGB, so a 1x1 image needs just 4 bytes, a filter byte and
    // three samples.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be(1) + be(1) + std::string("\x08\x02\x00\x00\x00", 5)) +
           chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), len)) + chunk("IEND", "");
}

TEST(ScanPainter, ReportsWhatItCannotDraw) {
    struct Case {
        const char* name;
        stage::DrawItem item;
        const char* says;
        std::string file = "";  // written as the item's picture
    };
    auto missing = box(stage::ItemKind::Image, 0, 0, 10, 10);
    missing.image = "none.png";
    auto outside = box(stage::ItemKind::Image, 0, 0, 10, 10);
    outside.image = "../pack.json";
    auto use = box(stage::ItemKind::Use, 0, 0, 0, 0);
    use.symbol = "nowhere";
    auto text = box(stage::ItemKind::Text, 0, 0, 60, 20);
    text.text = "hi";
    auto inflating = box(stage::ItemKind::Image, 0, 0, 10, 10);
    inflating.image = "bomb.png";
    Case cases[] = {{"missing picture", missing, "not among the pictures the pack loaded"},
                    {"a picture whose data inflates past its header", inflating,
                     "not among the pictures the pack loaded", inflating_png(std::size_t(16) << 20)},
                    {"picture outside images/", outside, "not a name inside images/"},
                    {"use of no symbol", use, "no such symbol"},
                    {"text with no font", text, "no font in the pack"}};
    // A new pack each turn, its folder removed at the end, so no picture written for one case is
    // found by another.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TinyPack t;
        if (!c.file.empty()) std::ofstream(t.dir / "images" / c.item.image, std::ios::binary) << c.file;
        t.items().push_back(c.item);
        auto& st = t.build();
        scan::ScanPainter scan(t.pack);
        auto b = base::Bitmap::make(64, 48).value();
        // Calls the painter directly, since the draw() helper expects success and would fail the
        // test here.
        auto drawn = scan.draw(st.root(), b, stage::Matrix{});
        ASSERT_FALSE(drawn.ok());
        EXPECT_NE(drawn.error().find(c.says), std::string::npos) << drawn.error();
    }
}

}  // namespace
