// The numbers the Canvas2D painter's lists are written in, told once for
// both sides: the build writes this table into the page's script as
// `DRAW_CODES` (draw_codes.js), so runtime.js spells none of them.
#pragma once

// X(name, number)
// clang-format off
#define AVATAR_DRAW_CODES(X)                                                          \
    /* path commands of a shape */                                                   \
    X(PathMove, 0) X(PathLine, 1) X(PathCubic, 2) X(PathClose, 3)                    \
    /* a shape's fill */                                                             \
    X(FillNone, 0) X(FillColour, 1) X(FillLinear, 2) X(FillRadial, 3)                 \
    /* the rule shapes fill by: 1 even-odd, 0 nonzero (stage::kShapeFill) */         \
    X(ShapeFillEvenOdd, 1)                                                           \
    /* records of a draw's list other than an item id (ids are from 1) */            \
    X(ListClip, -1) X(ListUnclip, -2) X(ListRing, -3)                               \
    /* numbers a record of the list takes: a code or an item id, then six */     \
    X(Record, 7)
// clang-format on

namespace platform::web {

enum DrawCode : int {
#define AVATAR_DRAW_CODE(name, number) k##name = number,
    AVATAR_DRAW_CODES(AVATAR_DRAW_CODE)
#undef AVATAR_DRAW_CODE
};

}  // namespace platform::web
