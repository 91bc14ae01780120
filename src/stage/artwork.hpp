// One walk of a symbol's frame drawn as artwork: its drawing items in
// order, then the children placed on that frame, each at its frame 1.
// Bounds, hit-testing, the validator, the painter and the generator all
// walk artwork with it, so they agree on what is drawn and how deep.
#pragma once

#include <vector>

#include "stage/content.hpp"

namespace stage {

// Artwork nested deeper than this is neither drawn nor hit; the validator
// refuses a pack that nests deeper.
inline constexpr int kMaxArtworkDepth = 16;

// A symbol frame met inside artwork: a `use` item, or a placed child.
struct Nested {
    const Symbol& symbol;
    int frame;
    const Matrix& transform;  // into the outer frame's coordinates
    const DrawItem* use;      // the `use` item; null for a placed child
    int depth;                // of the nested frame; the walked frame is 0
};

enum class Visit { Skip, Descend, Stop };

// The visitor gives `bool item(const DrawItem&)` for each drawing item
// other than `use` (false stops the walk), and `Visit enter(const Nested&)`
// with `void leave(const Nested&)` around each nested frame it descends
// into. Returns false when the visitor stopped it.
template <class Visitor>
bool walk_artwork(const Pack& pack, const Symbol& s, int frame, Visitor& v, int depth = 0) {
    if (depth > kMaxArtworkDepth || frame < 1 || frame > s.frame_count()) return true;
    auto nested = [&](const Nested& n) {
        Visit go = v.enter(n);
        if (go != Visit::Descend) return go != Visit::Stop;
        bool more = walk_artwork(pack, n.symbol, n.frame, v, n.depth);
        v.leave(n);
        return more;
    };
    for (const DrawItem& it : s.frames[frame - 1].items) {
        if (it.kind != ItemKind::Use) {
            if (!v.item(it)) return false;
        } else if (const Symbol* u = it.used ? it.used : pack.find(it.symbol)) {
            if (!nested({*u, it.frame, it.transform, &it, depth + 1})) return false;
        }
    }
    for (const Placement& pl : s.children) {
        if (!pl.spans(frame)) continue;
        const Symbol* c = pl.resolved ? pl.resolved : pack.find(pl.symbol);
        if (c && !nested({*c, 1, pl.transform, nullptr, depth + 1})) return false;
    }
    return true;
}

// Where a frame's artwork lies in its own coordinates: the union of its
// items' boxes (`box` gives one item's) and of each nested frame's bounds
// through its transform.
template <class Box>
Rect artwork_bounds(const Pack& pack, const Symbol& s, int frame, Box box) {
    struct Union {
        Box& box;
        std::vector<Rect> open{Rect{}};  // one per frame under way
        bool item(const DrawItem& it) {
            open.back() = open.back().united(box(it));
            return true;
        }
        Visit enter(const Nested&) {
            open.emplace_back();
            return Visit::Descend;
        }
        void leave(const Nested& n) {
            Rect inner = n.transform.map(open.back());
            open.pop_back();
            open.back() = open.back().united(inner);
        }
    } u{box};
    walk_artwork(pack, s, frame, u);
    return u.open.back();
}

}  // namespace stage
