// Small in-memory packs for runtime tests (tests/support builds them).
#pragma once

#include <string>

#include "stage/content.hpp"
#include "stage/stage.hpp"
#include "support/pack.hpp"

namespace fixture {

using support::action;
using support::rect;
using support::symbol;

inline stage::Placement& place(stage::Symbol& parent, const std::string& name, const std::string& sym, int from, int to,
                               double x = 0, double y = 0) {
    return support::place(parent, name, sym, stage::Matrix::translate(x, y), from, to);
}

}  // namespace fixture
