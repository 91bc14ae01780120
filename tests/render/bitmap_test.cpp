// A bitmap is made only at a size it can hold; its rows are reached
// through checked accessors.
#include <gtest/gtest.h>

#include "base/bitmap.hpp"

namespace {

using base::Bitmap;

TEST(Bitmap, RefusesSizesItCannotHold) {
    struct Case {
        int w, h;
        const char* says;
    } cases[] = {
        {0, 10, "a picture of 0 x 10 pixels has no size"},
        {10, -1, "a picture of 10 x -1 pixels has no size"},
        {Bitmap::kMaxSide + 1, 1, "a picture of 32768 x 1 pixels is too large"},
        {320000, 480000, "a picture of 320000 x 480000 pixels is too large"},
        {20000, 20000, "a picture of 20000 x 20000 pixels is too large"},  // each side fits, the whole does not
    };
    for (const auto& c : cases) {
        auto made = Bitmap::make(c.w, c.h);
        ASSERT_FALSE(made) << c.w << "x" << c.h;
        EXPECT_EQ(made.error(), c.says);
    }
}

TEST(Bitmap, RowsAndPixelsOutsideAreEmpty) {
    Bitmap b = Bitmap::make(3, 2, 7).value();
    EXPECT_EQ(b.stride(), 12);
    EXPECT_EQ(b.row(1).size(), 3u);
    b.row(1)[2] = 9;
    EXPECT_EQ(b.at(2, 1), 9u);
    EXPECT_EQ(b.at(0, 0), 7u);
    for (int y : {-1, 2}) EXPECT_TRUE(b.row(y).empty()) << y;
    EXPECT_EQ(b.at(3, 0), 0u);
    EXPECT_EQ(b.at(-1, 1), 0u);
    EXPECT_TRUE(Bitmap().empty());
}

}  // namespace
