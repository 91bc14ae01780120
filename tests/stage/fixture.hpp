// Small in-memory packs for runtime tests.
#pragma once

#include <string>

#include "stage/content.hpp"
#include "stage/stage.hpp"

namespace fixture {

inline stage::DrawItem rect(double x, double y, double w, double h) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Rect;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.paint.fill = stage::Color{255, 0, 0, 255};
    return it;
}

// A symbol of `frames` empty frames.
inline stage::Symbol& symbol(stage::Pack& p, const std::string& name, int frames) {
    stage::Symbol& s = p.symbols[name];
    s.name = name;
    s.frames.resize(frames);
    return s;
}

inline stage::Placement& place(stage::Symbol& parent, const std::string& name,
                               const std::string& sym, int from, int to, double x = 0,
                               double y = 0) {
    stage::Placement pl;
    pl.name = name;
    pl.symbol = sym;
    pl.from = from;
    pl.to = to;
    pl.transform = stage::Matrix::translate(x, y);
    parent.children.push_back(pl);
    return parent.children.back();
}

inline void action(stage::Symbol& s, int frame, stage::ActionKind kind, int target = 0) {
    s.frames[frame - 1].action = {kind, target};
}

}  // namespace fixture
