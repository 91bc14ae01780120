// A placement written into pack.json reads back as the same transform: a
// mirrored `use` (the left of a pair drawn from its right) shows its
// symbol's picture mirrored, not turned upside down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/bitmap.hpp"
#include "draw.hpp"
#include "render/painter.hpp"
#include "stage/pack_json.hpp"
#include "stage/stage.hpp"
#include "writing.hpp"

namespace {

TEST(Placement, AMirroredUseDrawsTheMirroredPictureAfterTheRoundTrip) {
    // An asymmetric piece: a tall block low on the left, a dot high on the
    // right, a slanted stroke, and a gradient across it.
    gen::Pack made;
    made.stage.width = 200;
    made.stage.height = 100;
    gen::add_symbol(made, "art").frames[0].items = {
        gen::rect(10, 40, 20, 50, gen::rgb(0xd02a4a)),
        gen::ellipse_c(80, 20, 8, 8, gen::rgb(0x4a7ae0)),
        gen::stroke_path("M40 30L70 80", gen::rgb(0x2a2a38), 3),
    };
    stage::DrawItem shaded = gen::path("M40 10h30v20h-30z", gen::rgb(0xffffff));
    stage::Gradient g;
    g.x0 = 40, g.x1 = 70;
    g.stops = {{0, gen::rgb(0xffffff)}, {1, gen::rgb(0x3aa08a)}};
    shaded.paint.gradient = g;
    made.symbols["art"].frames[0].items.push_back(shaded);
    // The piece as it is on the left half, and mirrored about x = 100 on the right.
    gen::add_symbol(made, "root").frames[0].items = {gen::use("art", 1, {}), gen::use("art", 1, {-1, 0, 0, 1, 200, 0})};

    stage::Pack pack;
    std::vector<std::string> problems;
    ASSERT_TRUE(stage::read_pack_json(gen::pack_json(made), pack, problems));
    ASSERT_TRUE(problems.empty()) << problems[0];
    stage::link(pack);
    stage::Stage st(pack);
    render::CairoPainter painter(pack);
    base::Bitmap b = base::Bitmap::make(200, 100, 0).value();
    ASSERT_TRUE(painter.draw(st.root(), b, stage::Matrix{}).ok());

    int worst = 0, inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint32_t p = b.at(x, y), q = b.at(199 - x, y);
            inked += p != 0;
            for (int sh = 0; sh < 32; sh += 8)
                worst = std::max(worst, std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)));
        }
    EXPECT_GT(inked, 1500);
    EXPECT_LE(worst, 8) << "the right half is not the left half's mirror";
    EXPECT_EQ(b.at(180, 80), b.at(19, 80)) << "the block stays low";
}

}  // namespace
