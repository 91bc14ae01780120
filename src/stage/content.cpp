#include "stage/content.hpp"

#include <set>

namespace stage {

namespace {

Rect own_bounds(const DrawItem& it) {
    switch (it.kind) {
        case ItemKind::Path: return path_bounds(it.path);
        case ItemKind::Use: return {};  // filled in once the used symbol is known
        default: return {it.x, it.y, it.w, it.h};
    }
}

// Bounds of a symbol's frame drawn as artwork: its items and the children
// placed on that frame at their frame 1.
Rect frame_bounds(const Pack& pack, const Symbol& s, int frame, int depth) {
    if (depth > 16 || frame < 1 || frame > s.frame_count()) return {};
    Rect r;
    for (auto& it : s.frames[frame - 1].items) {
        if (it.kind == ItemKind::Use) {
            const Symbol* u = pack.find(it.symbol);
            if (u) r = r.united(it.transform.map(frame_bounds(pack, *u, it.frame, depth + 1)));
        } else {
            r = r.united(it.bounds);
        }
    }
    for (auto& pl : s.children)
        if (frame >= pl.from && frame <= pl.to && pl.resolved)
            r = r.united(pl.transform.map(frame_bounds(pack, *pl.resolved, 1, depth + 1)));
    return r;
}

}  // namespace

std::vector<std::string> link(Pack& pack) {
    std::set<std::string> unknown;
    for (auto& [name, sym] : pack.symbols) {
        sym.by_name.clear();
        for (int i = 0; i < static_cast<int>(sym.children.size()); ++i) {
            auto& pl = sym.children[i];
            sym.by_name[pl.name].push_back(i);
            pl.resolved = pack.find(pl.symbol);
            if (!pl.resolved) unknown.insert(pl.symbol);
        }
        for (auto& f : sym.frames)
            for (auto& it : f.items) {
                it.bounds = own_bounds(it);
                if (it.kind == ItemKind::Use && !pack.find(it.symbol)) unknown.insert(it.symbol);
            }
    }
    for (auto& [name, sym] : pack.symbols)
        for (auto& f : sym.frames)
            for (auto& it : f.items)
                if (it.kind == ItemKind::Use)
                    if (const Symbol* u = pack.find(it.symbol))
                        it.bounds = it.transform.map(frame_bounds(pack, *u, it.frame, 0));
    return {unknown.begin(), unknown.end()};
}

}  // namespace stage
