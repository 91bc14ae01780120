// The focus ring's rule: wholly outside the control it marks (so it never
// covers the control's text), and one of its two bands at 3:1 or more
// against any colour that may lie next to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "stage/focus.hpp"

namespace {

TEST(FocusRing, LiesWhollyOutsideTheControl) {
    for (double width : {2.0, 3.0, 5.5}) {
        const stage::Rect box{100, 50, 80, 30};
        stage::Overlay ring = stage::focus_ring(box, width);
        ASSERT_EQ(ring.rings.size(), 2u);
        for (auto& r : ring.rings) {
            // The inner edge of each band (its middle less half its width) is outside the box.
            EXPECT_LE(r.rect.x + r.width / 2, box.x - stage::ring_gap(width) + 1e-9) << width;
            EXPECT_LE(r.rect.y + r.width / 2, box.y - stage::ring_gap(width) + 1e-9) << width;
            EXPECT_GE(r.rect.x + r.rect.w - r.width / 2, box.x + box.w + stage::ring_gap(width) - 1e-9) << width;
            EXPECT_GE(r.rect.y + r.rect.h - r.width / 2, box.y + box.h + stage::ring_gap(width) - 1e-9) << width;
            // And inside the bounds the painters are given.
            stage::Rect b = stage::focus_ring_bounds(box, width);
            EXPECT_GE(r.rect.x - r.width / 2, b.x - 1e-9);
            EXPECT_LE(r.rect.x + r.rect.w + r.width / 2, b.x + b.w + 1e-9);
        }
    }
}

// Each band at least 2 of the screen's own pixels on every host's target,
// and wider with the stage: a phone at ratio 3 had it 1 CSS px wide.
TEST(FocusRing, ItsWidthIsTwoScreenPixelsAtLeastOnEveryHost) {
    struct Host {
        const char* what;
        double scale, ratio;  // target pixels a stage unit, target pixels a screen pixel
    };
    const Host hosts[] = {{"desktop window", 1, 1},
                          {"desktop, twice the stage", 2, 1},
                          {"844x390 phone, ratio 3", 2.44, 3},
                          {"640x360 phone, ratio 2", 1.33, 2},
                          {"390x844 phone, ratio 3", 2.39, 3},
                          {"1024x768 tablet, ratio 2", 2.4, 2}};
    for (const Host& h : hosts) {
        const double w = stage::focus_ring_width(h.scale, h.ratio);
        EXPECT_GE(w / h.ratio, 2.0) << h.what;
        EXPECT_GE(w, 1.25 * h.scale) << h.what;
    }
}

TEST(FocusRing, OneBandHasThreeToOneAgainstAnyNeighbour) {
    // Every grey, and a spread of hues at every lightness: the worst cases
    // lie in the middle greys.
    int checked = 0;
    for (int v = 0; v < 256; v += 5)
        for (int hue = 0; hue < 6; ++hue) {
            const std::uint8_t lo = std::uint8_t(v / 3), hi = std::uint8_t(v);
            const stage::Color tones[] = {{hi, hi, hi, 255}, {hi, lo, lo, 255}, {lo, hi, lo, 255},
                                          {lo, lo, hi, 255}, {hi, hi, lo, 255}, {lo, hi, hi, 255}};
            const stage::Color c = tones[hue];
            double best = std::max(stage::contrast(stage::kRingDark, c), stage::contrast(stage::kRingLight, c));
            EXPECT_GE(best, 3.0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
            ++checked;
        }
    EXPECT_GE(stage::contrast(stage::kRingDark, stage::kRingLight), 9.0);
    // The ratio itself, on known pairs.
    EXPECT_NEAR(stage::contrast({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(stage::contrast({119, 119, 119, 255}, {255, 255, 255, 255}), 4.48, 0.01);
    EXPECT_GT(checked, 0);
}

}  // namespace
