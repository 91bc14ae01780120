// Rasters drawn ahead for the next screen while the current one shows: the
// live tree is left as it was, the next screen's first draw reuses them,
// and it looks the same as one drawn without them.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "fixture.hpp"

using namespace fixture;

// Takes two sessions through the same script, but in one of them the painter prepares the root's
// next frame before the tap that leads there. It then compares the first draw of that next screen:
// how many rasters it added and how it looks. Both sides otherwise take the same steps in the same
// order, so a difference comes from the preparation.
TEST(Prepare, NextScreenDrawnAheadLooksTheSameAndLeavesTheTreeAlone) {
    struct Side {
        std::unique_ptr<driver::Session> s;
        base::Bitmap picture;
        std::size_t made_by_first_draw = 0;
    } sides[2];
    for (int prepared = 0; prepared < 2; ++prepared) {
        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        ASSERT_TRUE(opened) << opened.error();
        auto& side = sides[prepared];
        side.s = std::move(opened.value());
        auto& s = *side.s;
        auto& painter = static_cast<render::CairoPainter&>(s.painter());
        const auto& info = s.stage().pack().stage;
        const double scale = 1.5;
        const stage::Matrix m = stage::Matrix::place(0, 0, scale, scale, 0);
        auto b = base::Bitmap::make(int(info.width * scale), int(info.height * scale)).value();
        driver::ScriptRunner run(s);
        std::ostringstream out;
        run.run("tap startbtn", out);
        ASSERT_TRUE(painter.draw(s.stage().root(), b, m));  // the theme screen
        if (prepared) {
            auto& root = s.stage().root();
            std::uint64_t revision = s.stage().revision();
            int frame = root.current_frame();
            std::size_t children = root.children().size();
            std::size_t before = painter.cache_stats().rasters;
            bool done = false;
            // The work is done in pieces, and true means nothing is left; the limit on calls turns
            // work that never ends into a failure instead of a hang.
            for (int call = 0; call < 10000 && !done; ++call) done = painter.prepare(root, frame + 1, m, 1);
            EXPECT_TRUE(done);
            EXPECT_GT(painter.cache_stats().rasters, before);
            EXPECT_EQ(s.stage().revision(), revision);
            EXPECT_EQ(root.current_frame(), frame);
            EXPECT_EQ(root.children().size(), children);
            EXPECT_TRUE(painter.prepare(root, frame + 1, m, 1)) << "nothing left to do";
        }
        run.run("tap defaultbtn3", out);
        run.run("tick", out);
        std::size_t before = painter.cache_stats().rasters;
        // Drawing goes over what the bitmap holds, so the theme screen has to be wiped first.
        std::fill(b.pixels().begin(), b.pixels().end(), 0xFFFFFFFFu);
        ASSERT_TRUE(painter.draw(s.stage().root(), b, m));
        // The counts are unsigned: should the number fall from 40 to 35 during the draw, the min
        // makes this 0 and not a huge value.
        side.made_by_first_draw = painter.cache_stats().rasters - std::min(before, painter.cache_stats().rasters);
        side.picture = std::move(b);
    }
    // With 0 or 1 rasters on the plain side the halved bound is 0 and the check fails, so it also
    // shows that an unprepared draw makes rasters.
    EXPECT_LT(sides[1].made_by_first_draw, sides[0].made_by_first_draw / 2) << "the prepared rasters were reused";
    EXPECT_LE(worst_gap(sides[0].picture, sides[1].picture), 8);
}
