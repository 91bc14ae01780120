#include "stage/content.hpp"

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
    const Pack& pack;
    std::map<std::pair<const Symbol*, int>, Rect> memo;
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
    PathBounds paths;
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
                it.bounds = own_bounds(it, paths);
                if (it.kind != ItemKind::Use) continue;
                it.used = pack.find(it.symbol);
                if (!it.used) unknown.insert(it.symbol);
            }
    }
    UseBounds bounds{pack, {}, {}};
    for (auto& [name, sym] : pack.symbols)
        for (auto& f : sym.frames)
            for (auto& it : f.items)
                if (it.kind == ItemKind::Use)
                    if (it.used) it.bounds = it.transform.map(bounds.of(*it.used, it.frame));
    return {unknown.begin(), unknown.end()};
}

}  // namespace stage
