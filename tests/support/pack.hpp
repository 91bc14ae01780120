// Builders of small in-memory packs: items, symbols, placements, frame
// actions. Link the pack (stage::link) once it is complete.
#pragma once

#include <string>

#include "stage/content.hpp"

namespace support {

inline constexpr stage::Color kRed{255, 0, 0, 255};

inline stage::DrawItem rect(double x, double y, double w, double h, stage::Color fill = kRed) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Rect;
    it.x = x, it.y = y, it.w = w, it.h = h;
    it.paint.fill = fill;
    return it;
}

// A symbol of `frames` empty frames.
inline stage::Symbol& symbol(stage::Pack& p, const std::string& name, int frames) {
    stage::Symbol& s = p.symbols[name];
    s.name = name;
    s.frames.resize(frames);
    return s;
}

inline stage::Placement& place(stage::Symbol& parent, const std::string& name, const std::string& sym,
                               const stage::Matrix& m, int from = 1, int to = 1) {
    stage::Placement pl;
    pl.name = name;
    pl.symbol = sym;
    pl.transform = m;
    pl.from = from;
    pl.to = to;
    parent.children.push_back(pl);
    return parent.children.back();
}

inline void action(stage::Symbol& s, int frame, stage::ActionKind kind, int target = 0) {
    s.frames[frame - 1].action = {kind, target};
}

}  // namespace support
