// Paths that would take a painter's time or memory without bound, for the
// drawing budget's tests and benchmark: many random stroked segments, which
// cross each other everywhere; a path of millions of segments; a very wide
// stroke of many segments.
#pragma once

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "stage/content.hpp"
#include "stage/path.hpp"
#include "stage/stage.hpp"

namespace support {

// `n` straight segments between random points of a w x h box (the same
// ones for the same n).
inline stage::Path random_segments(std::size_t n, double w, double h) {
    std::mt19937 rng{static_cast<unsigned>(n)};
    std::uniform_real_distribution<double> x(0, w), y(0, h);
    stage::Path p;
    p.cmds.reserve(n + 1);
    p.cmds.push_back({stage::PathOp::Move, {{x(rng), y(rng)}}});
    for (std::size_t i = 0; i < n; ++i) p.cmds.push_back({stage::PathOp::Line, {{x(rng), y(rng)}}});
    return p;
}

struct HostilePath {
    const char* name;
    std::size_t segments;
    double stroke_width;  // 0: filled instead
    bool drawn;           // within the budget
};

inline const HostilePath kHostilePaths[] = {
    {"500 random stroked segments", 500, 2, true},    {"1000 random stroked segments", 1000, 2, true},
    {"2000 random stroked segments", 2000, 2, true},  {"3000 random stroked segments", 3000, 2, true},
    {"3M random filled segments", 3000000, 0, false}, {"300k segments stroked 1000 wide", 300000, 1000, false},
};

// The path item of a case on a w x h stage.
inline stage::DrawItem hostile_item(const HostilePath& c, double w, double h) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Path;
    it.path = random_segments(c.segments, w, h);
    if (c.stroke_width > 0) {
        it.paint.stroke = stage::Color{20, 30, 120, 255};
        it.paint.stroke_width = c.stroke_width;
    } else {
        it.paint.fill = stage::Color{200, 40, 40, 255};
    }
    return it;
}

// A stage of one frame with `items` on it.
struct ItemsStage {
    stage::Pack pack;
    std::unique_ptr<stage::Stage> st;
    ItemsStage(int w, int h, std::vector<stage::DrawItem> items) {
        pack.stage.width = w;
        pack.stage.height = h;
        auto& root = pack.symbols["root"];
        root.name = "root";
        root.frames.resize(1);
        root.frames[0].items = std::move(items);
        stage::link(pack);
        st = std::make_unique<stage::Stage>(pack);
    }
};

}  // namespace support
