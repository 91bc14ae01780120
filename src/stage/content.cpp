/*
 * Links a loaded pack in two passes over its symbols. The first rebuilds the name index, points
 * placements at their symbols and gives each item the bounds it can have by itself. The second
 * fills in `use` items through UseBounds, which walks the used frame and unites what it finds. It
 * has to come second, because a used symbol may be one that the first pass reaches late.
 */
#include "stage/content.hpp"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "stage/artwork.hpp"

namespace stage {

namespace {

Rect own_bounds(const DrawItem& it) {
    switch (it.kind) {
        case ItemKind::Path: return path_bounds(it.path);
        case ItemKind::Use: return {};  // filled in once the used symbol is known
        default: return {it.x, it.y, it.w, it.h};
    }
}

// Bounds of symbol frames drawn as artwork, each walked once: a frame met
// again takes its bounds from the memo.
struct UseBounds {
    const Pack& pack;
    // Kept in the symbol's own coordinates, before any placing transform, so one entry serves uses
    // with different transforms.
    std::map<std::pair<const Symbol*, int>, Rect> memo;
    // One running union per frame being walked, innermost last: enter pushes, leave pops and
    // merges into the parent.
    std::vector<Rect> open;

    Rect of(const Symbol& s, int frame) {
        auto key = std::make_pair(&s, frame);
        if (auto it = memo.find(key); it != memo.end()) return it->second;
        open.assign(1, Rect{});
        walk_artwork(pack, s, frame, *this);
        return memo[key] = open.back();
    }
    bool item(const DrawItem& it) {
        open.back() = open.back().united(it.bounds);
        return true;
    }
    Visit enter(const Nested& n) {
        if (auto it = memo.find({&n.symbol, n.frame}); it != memo.end()) {
            open.back() = open.back().united(n.transform.map(it->second));
            return Visit::Skip;
        }
        open.emplace_back();
        return Visit::Descend;
    }
    void leave(const Nested& n) {
        Rect inner = open.back();
        open.pop_back();
        memo[{&n.symbol, n.frame}] = inner;
        open.back() = open.back().united(n.transform.map(inner));
    }
};

}  // namespace

std::vector<std::string> link(Pack& pack) {
    std::set<std::string> unknown;
    for (auto& [name, sym] : pack.symbols) {
        // Cleared so that linking a pack twice does not list each index twice.
        sym.by_name.clear();
        for (int i = 0; i < static_cast<int>(sym.children.size()); ++i) {
            auto& pl = sym.children[i];
            sym.by_name[pl.name].push_back(i);
            // Points into pack.symbols, so a copied pack must be linked again or its placements
            // still point into the source.
            pl.resolved = pack.find(pl.symbol);
            if (!pl.resolved) unknown.insert(pl.symbol);
        }
        for (auto& f : sym.frames)
            for (auto& it : f.items) {
                it.bounds = own_bounds(it);
                if (it.kind == ItemKind::Use && !pack.find(it.symbol)) unknown.insert(it.symbol);
            }
    }
    UseBounds bounds{pack, {}, {}};
    for (auto& [name, sym] : pack.symbols)
        for (auto& f : sym.frames)
            for (auto& it : f.items)
                if (it.kind == ItemKind::Use)
                    if (const Symbol* u = pack.find(it.symbol)) it.bounds = it.transform.map(bounds.of(*u, it.frame));
    return {unknown.begin(), unknown.end()};
}

}  // namespace stage
