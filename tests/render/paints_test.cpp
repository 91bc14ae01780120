// Gradients run through their stops in the item's own coordinates; images
// come from the pack's images/ folder, scaled into their box.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "fixture.hpp"

using namespace fixture;

namespace {

// Pixel checks for gradient fills and picture items, repeated for each painter in kPainters. A
// test fills a Scene with items, draws it and reads the bitmap at chosen points: blended colours
// are checked by channel with some slack, the solid halves of a picture exactly. The picture tests
// share a temporary folder that their fixture fills beforehand and deletes afterwards; each Scene
// has to be pointed at it through pack.dir before drawing.
class Gradients : public EachPainter {};

// Pixels are ARGB words, so shift 16 gives red, 8 green and 0 blue: 0xFF0000FF at shift 0 gives
// 255.
int channel(std::uint32_t p, int shift) { return int((p >> shift) & 255); }

stage::DrawItem gradient_rect(stage::Gradient g) {
    stage::DrawItem it = rect(0, 0, 100, 100, kBlack);
    // The black fill stays set, so a painter that ignored the gradient would fail the colour
    // checks.
    it.paint.gradient = std::move(g);
    return it;
}

TEST_P(Gradients, LinearRunsFromFirstStopToLast) {
    stage::Gradient g;
    g.x0 = 0, g.y0 = 0, g.x1 = 100, g.y1 = 0;
    g.stops = {{0, kRed}, {1, kBlue}};
    Scene s;
    s.items().push_back(gradient_rect(g));
    auto b = s.draw();
    EXPECT_GT(channel(b.at(2, 50), 16), 240);  // red at the left
    EXPECT_LT(channel(b.at(2, 50), 0), 15);
    EXPECT_GT(channel(b.at(97, 50), 0), 240);  // blue at the right
    int mid_r = channel(b.at(50, 50), 16), mid_b = channel(b.at(50, 50), 0);
    // Pixel 50 has its centre at 50.5 of 100, so red is about 126 and blue about 129.
    EXPECT_NEAR(mid_r, 127, 8);
    EXPECT_NEAR(mid_b, 127, 8);
    EXPECT_EQ(b.at(50, 5), b.at(50, 95));  // no change across the gradient's direction
}

TEST_P(Gradients, RadialRunsFromCentreOutAndFollowsThePlacement) {
    stage::Gradient g;
    g.radial = true;
    g.x0 = 20, g.y0 = 20, g.r = 20;
    g.stops = {{0, kWhite}, {1, kGreen}};
    Scene s;
    s.symbol("ball", 1);
    stage::DrawItem it = gradient_rect(g);
    it.w = it.h = 40;
    s.items("ball").push_back(it);
    s.place("root", "ball", "ball", stage::Matrix::translate(50, 50));
    auto b = s.draw();
    // Centre (20, 20) moved by the placement (50, 50) is (70, 70); pixel (50, 70) lies 19.5 from
    // it, just inside the radius of 20.
    EXPECT_GT(channel(b.at(70, 70), 16), 235);  // white at the centre
    EXPECT_LT(channel(b.at(50, 70), 16), 20);   // green at the radius
    EXPECT_GT(channel(b.at(50, 70), 8), 240);
    EXPECT_EQ(b.at(40, 40), kClear);
}

class Images : public EachPainter {
protected:
    void SetUp() override {
        EachPainter::SetUp();
        dir = std::filesystem::temp_directory_path() / ("render-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "images");
        // A 2x1 picture: left pixel red, right pixel blue.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
        auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
        px[0] = argb(kRed);
        px[1] = argb(kBlue);
        // Cairo has to be told that the pixels were written directly, before it reads them for the
        // PNG.
        cairo_surface_mark_dirty(s);
        ASSERT_EQ(cairo_surface_write_to_png(s, (dir / "images" / "pair.png").c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EachPainter::TearDown();
    }

    stage::DrawItem image(const std::string& name) {
        stage::DrawItem it = rect(10, 10, 80, 40, kBlack);
        it.kind = stage::ItemKind::Image;
        // Drops the black fill from rect(), so only the picture can colour the box.
        it.paint = {};
        it.image = name;
        return it;
    }

    std::filesystem::path dir;
};

TEST_P(Images, ScaledIntoTheBox) {
    Scene s;
    s.pack.dir = dir;
    s.items().push_back(image("pair.png"));
    std::string error;
    auto b = s.draw({}, 1, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(b.at(12, 30), argb(kRed));
    EXPECT_EQ(b.at(87, 30), argb(kBlue));
    EXPECT_EQ(b.at(50, 5), kClear);
    EXPECT_EQ(b.at(50, 52), kClear);
    // A second draw comes from the decoded picture kept in memory, and no
    // draw opens the file again: another put in its place is not seen.
    std::filesystem::remove(dir / "images" / "pair.png");
    EXPECT_EQ(s.draw().at(12, 30), argb(kRed));
    std::filesystem::create_symlink("/etc/passwd", dir / "images" / "pair.png");
    s.build();  // a fresh painter on the same pack
    EXPECT_EQ(s.draw({}, 1, &error).at(12, 30), argb(kRed));
    EXPECT_EQ(error, "");
}

TEST_P(Images, MissingOrOutsideNamesDrawNothingAndSayWhy) {
    for (const char* name : {"nosuch.png", "../pair.png", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        // A new Scene for each name, so no error or picture carries over from the one before.
        Scene s;
        s.pack.dir = dir;
        s.items().push_back(image(name));
        std::string error;
        auto b = s.draw({}, 1, &error);
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_EQ(count(b, 0, 0, 100, 100, [](std::uint32_t p) { return p != 0; }), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Painters, Gradients, kPainters, painter_name);
INSTANTIATE_TEST_SUITE_P(Painters, Images, kPainters, painter_name);

}  // namespace
