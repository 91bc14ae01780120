// Text is drawn from the pack's own font file: glyphs land inside their box
// in the item's colour, aligned and line-spaced as the item says.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.hpp"

using namespace fixture;

namespace {

// SetUp skips the whole suite when this file is absent, and draw_text registers it under the name
// that text() asks for.
const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// The edges start inverted, so the first inked pixel sets all four. They are inclusive pixel
// positions and mean nothing while count is 0.
struct Ink {
    int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Alpha above 0 counts, so faint antialiased edges widen the box as well.
Ink ink(const base::Bitmap& b) {
    Ink k;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (alpha(b.at(x, y)) > 0) {
                ++k.count;
                k.left = std::min(k.left, x), k.right = std::max(k.right, x);
                k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
            }
    return k;
}

// The box covers x 20 to 179 and y 20 to 79, the numbers the tests below compare with. The paint
// is emptied so that only the item's own colour can show.
stage::DrawItem text(const std::string& s, stage::TextAlign align = stage::TextAlign::Left) {
    stage::DrawItem it = rect(20, 20, 160, 60, kBlack);
    it.kind = stage::ItemKind::Text;
    it.paint = {};
    it.text = s;
    it.font = "Arial Rounded MT Bold";
    it.size = 24;
    it.color = {200, 30, 60, 255};
    it.align = align;
    return it;
}

base::Bitmap draw_text(const stage::DrawItem& it, std::string* error = nullptr) {
    Scene s(200, 100);
    if (std::filesystem::exists(kFont)) s.pack.fonts["Arial Rounded MT Bold"] = kFont;
    s.items().push_back(it);
    return s.draw({}, 1, error);
}

class Text : public EachPainter {
protected:
    void SetUp() override {
        EachPainter::SetUp();
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fixture font missing: " << kFont;
    }
};

TEST_P(Text, GlyphsAppearInTheBoxInTheColourAndNowhereElse) {
    std::string error;
    auto b = draw_text(text("Hello"), &error);
    EXPECT_EQ(error, "");
    Ink k = ink(b);
    ASSERT_GT(k.count, 100);
    EXPECT_GE(k.left, 20);
    EXPECT_LT(k.right, 180);
    EXPECT_GE(k.top, 20);
    EXPECT_LT(k.bottom, 80);
    // Solid glyph pixels carry the item's colour exactly.
    int solid = count(b, 0, 0, 200, 100, [](std::uint32_t p) { return p == 0xFFC81E3Cu; });
    // 0xFFC81E3C is the colour {200, 30, 60, 255} from text(), alpha first.
    EXPECT_GT(solid, 50);
    // Edge pixels are partly transparent, so only full alpha can be compared with the exact
    // colour.
    int other_opaque = count(b, 0, 0, 200, 100, [](std::uint32_t p) { return alpha(p) == 255 && p != 0xFFC81E3Cu; });
    EXPECT_EQ(other_opaque, 0);
}

TEST_P(Text, AlignmentPlacesTheLineInTheBox) {
    Ink l = ink(draw_text(text("Hi", stage::TextAlign::Left)));
    Ink c = ink(draw_text(text("Hi", stage::TextAlign::Center)));
    Ink r = ink(draw_text(text("Hi", stage::TextAlign::Right)));
    EXPECT_LT(l.left, 25);
    EXPECT_GT(r.right, 172);
    EXPECT_NEAR((c.left + c.right) / 2.0, 100, 3);
    // Equal widths and tops show that alignment shifts the line without changing its glyphs.
    EXPECT_EQ(l.right - l.left, r.right - r.left);
    EXPECT_EQ(l.top, r.top);
}

TEST_P(Text, LinesSplitOnNewlineAndTheBlockIsCentred) {
    auto one = ink(draw_text(text("HH")));
    auto it = text("HH\nHH");
    // The line height multiplies the font size: 1.5 * 24 = 36 pixels.
    it.line_height = 1.5;
    auto two = ink(draw_text(it));
    // Capitals: the second line starts one line height (36 px) below the first.
    EXPECT_NEAR((two.bottom - two.top) - (one.bottom - one.top), 36, 2);
    // The box's middle is 20 + 60 / 2 = 50, for one line and for two alike.
    EXPECT_NEAR((one.top + one.bottom) / 2.0, 50, 3);
    EXPECT_NEAR((two.top + two.bottom) / 2.0, 50, 3);
}

TEST_P(Text, AnUnreadableFontFileSaysWhichAndDrawsNothing) {
    Scene s(200, 100);
    // The bad path goes under the font name that text() uses, so drawing the item has to open it.
    s.pack.fonts["Arial Rounded MT Bold"] = "/nonexistent/font.ttf";
    s.items().push_back(text("Hello"));
    std::string error;
    auto b = s.draw({}, 1, &error);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    EXPECT_EQ(ink(b).count, 0);
}

INSTANTIATE_TEST_SUITE_P(Painters, Text, kPainters, painter_name);

}  // namespace
