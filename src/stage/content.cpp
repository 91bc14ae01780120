/*
 * Ties a pack's symbols together by pointer and works out where drawing items lie. link() takes
 * two passes: the first sorts child names, gathers unknown symbols and bounds the items that draw
 * themselves, and the second bounds the `use` items from those results. PathBounds and UseBounds
 * are memos for one link() call, keyed by path content and by symbol and frame. They hold
 * addresses inside the pack, so its symbols and items must stay where they are until link()
 * returns.
 */
#include "stage/content.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stage/artwork.hpp"

namespace stage {

namespace {

// Most paths are drawn more than once (a shape in many frames and
// buttons): each distinct one is bounded once, found by a digest of its
// commands and then compared whole.
class PathBounds {
public:
    Rect of(const Path& path) {
        auto& same = seen_[digest(path)];
        for (const auto& [p, r] : same)
            if (equal(*p, path)) return r;
        Rect r = path_bounds(path);
        same.emplace_back(&path, r);
        return r;
    }

private:
    static std::uint64_t digest(const Path& path) {
        std::uint64_t h = path.cmds.size();
        auto mix = [&h](std::uint64_t w) {
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        };
        for (const auto& c : path.cmds) {
            mix(std::uint64_t(c.op));
            for (const auto& p : c.p)
                for (double v : {p.x, p.y}) {
                    // The bits are hashed, not the value, so 0.0 and -0.0 give different digests
                    // although equal() takes them as equal; such a path is then just bounded
                    // twice.
                    std::uint64_t u;
                    std::memcpy(&u, &v, 8);
                    mix(u);
                }
        }
        return h;
    }
    static bool equal(const Path& a, const Path& b) {
        if (a.cmds.size() != b.cmds.size()) return false;
        for (std::size_t i = 0; i < a.cmds.size(); ++i) {
            const PathCmd &x = a.cmds[i], &y = b.cmds[i];
            if (x.op != y.op) return false;
            for (int k = 0; k < 3; ++k)
                if (x.p[k].x != y.p[k].x || x.p[k].y != y.p[k].y) return false;
        }
        return true;
    }
    std::unordered_map<std::uint64_t, std::vector<std::pair<const Path*, Rect>>> seen_;
};

Rect own_bounds(const DrawItem& it, PathBounds& paths) {
    switch (it.kind) {
        case ItemKind::Path: return paths.of(it.path);
        case ItemKind::Use: return {};  // filled in once the used symbol is known
        default: return {it.x, it.y, it.w, it.h};
    }
}

// Bounds of symbol frames drawn as artwork, each walked once: a frame met
// again takes its bounds from the memo.
struct UseBounds {
    explicit UseBounds(const Pack& p) : pack(p) {}
    const Pack& pack;
    // The memo: a flat table probed from a hash of the symbol and frame,
    // grown at half full (a frame in many buttons is met often).
    struct Slot {
        const Symbol* s = nullptr;
        int frame = 0;
        Rect r;
    };
    std::vector<Slot> memo = std::vector<Slot>(64);
    std::size_t held = 0;

    Slot& slot(const Symbol* s, int frame) {
        std::size_t h = (reinterpret_cast<std::uintptr_t>(s) ^ std::size_t(frame) << 3) * 0x9E3779B97F4A7C15ull;
        // Linear probing. The mask needs memo.size() to be a power of two, which 64 and doubling
        // give, and the loop ends because at least half the slots stay empty.
        for (std::size_t k = h >> 20;; ++k) {
            Slot& at = memo[k & (memo.size() - 1)];
            if (!at.s || (at.s == s && at.frame == frame)) return at;
        }
    }
    const Rect* remembered(const Symbol* s, int frame) {
        Slot& at = slot(s, frame);
        return at.s ? &at.r : nullptr;
    }
    void remember(const Symbol* s, int frame, const Rect& r) {
        // With 64 slots the 33rd entry makes 66 > 64 and doubles the table. Entries change place
        // then, so a pointer from remembered() must not be used after this call.
        if (2 * (held + 1) > memo.size()) {
            std::vector<Slot> old(memo.size() * 2);
            old.swap(memo);
            for (const Slot& o : old)
                if (o.s) slot(o.s, o.frame) = o;
        }
        Slot& at = slot(s, frame);
        if (!at.s) ++held;
        at = {s, frame, r};
    }

    Rect of(const Symbol& s, int frame) {
        if (const Rect* r = remembered(&s, frame)) return *r;
        open.assign(1, Rect{});
        walk_artwork(pack, s, frame, *this);
        remember(&s, frame, open.back());
        return open.back();
    }
    bool item(const DrawItem& it) {
        open.back() = open.back().united(it.bounds);
        return true;
    }
    Visit enter(const Nested& n) {
        // A known frame adds its bounds and is skipped, so a walk descends only into frames not
        // yet in the memo.
        if (const Rect* r = remembered(&n.symbol, n.frame)) {
            open.back() = open.back().united(n.transform.map(*r));
            return Visit::Skip;
        }
        open.emplace_back();
        return Visit::Descend;
    }
    void leave(const Nested& n) {
        Rect inner = open.back();
        open.pop_back();
        // The memo keeps bounds in the nested frame's own coordinates, so each place that shows
        // the frame can map them through its own transform.
        remember(&n.symbol, n.frame, inner);
        open.back() = open.back().united(n.transform.map(inner));
    }
    std::vector<Rect> open;
};

}  // namespace

// The pointers go into pack.symbols, whose elements keep their address as the map grows. A copy of
// the pack would still point into the one it was copied from.
void resolve(Pack& pack) {
    for (auto& [name, sym] : pack.symbols) {
        for (auto& pl : sym.children) pl.resolved = pack.find(pl.symbol);
        for (auto& f : sym.frames)
            for (auto& it : f.items)
                if (it.kind == ItemKind::Use) it.used = pack.find(it.symbol);
    }
}

std::vector<std::string> link(Pack& pack, bool loaded) {
    if (!loaded) resolve(pack);
    std::set<std::string> unknown;
    PathBounds paths;
    // Every `use` with the symbol it draws, found once: bounded once the
    // items they may draw all are.
    std::vector<std::pair<DrawItem*, const Symbol*>> uses;
    for (auto& [name, sym] : pack.symbols) {
        sym.by_name.resize(sym.children.size());
        for (int i = 0; i < static_cast<int>(sym.children.size()); ++i) {
            auto& pl = sym.children[i];
            sym.by_name[i] = i;
            if (!pl.resolved) unknown.insert(pl.symbol);
        }
        // Ties are broken by index because std::sort is not stable: children named b, a, a give
        // by_name 1, 2, 0.
        std::sort(sym.by_name.begin(), sym.by_name.end(), [&kids = sym.children](int a, int b) {
            int c = kids[a].name.compare(kids[b].name);
            return c < 0 || (c == 0 && a < b);
        });
        for (auto& f : sym.frames)
            for (auto& it : f.items) {
                if (it.kind == ItemKind::Use) {
                    it.bounds = {};
                    if (const Symbol* u = it.used) uses.emplace_back(&it, u);
                    else unknown.insert(it.symbol);
                } else if (it.kind != ItemKind::Path || !loaded) {
                    it.bounds = own_bounds(it, paths);
                }
            }
    }
    UseBounds bounds(pack);
    // Done last because it unites the bounds of plain items from other symbols. Nested `use` items
    // are walked through, not read from their own bounds, so no `use` has to be bounded before
    // another.
    for (auto& [it, u] : uses) it->bounds = it->transform.map(bounds.of(*u, it->frame));
    return {unknown.begin(), unknown.end()};
}

}  // namespace stage
