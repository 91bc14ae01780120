#include "stage/nesting.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "stage/artwork.hpp"

namespace stage {

double axis_scale(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

namespace {

// A symbol this one holds: through a `use` on one of its frames, or as a child.
struct Edge {
    const Symbol* to;
    double scale;
    int frame;  // the holder's frame for a `use`; 0 for a child (on its span)
};

// What a symbol's artwork and live subtree come to, each counted once.
struct Measure {
    int depth = 0;            // levels of nesting below it
    const Symbol* deepest = nullptr;
    double items = 0;         // drawing items and clips, expanded
    double scale = 1;         // largest enlargement of anything inside
    double text = 0;          // largest text size drawn, after that
};

std::vector<Edge> edges_of(const Pack& pack, const Symbol& s) {
    std::vector<Edge> e;
    std::size_t n = s.children.size();
    for (auto& f : s.frames)
        for (auto& it : f.items) n += it.kind == ItemKind::Use;
    e.reserve(n);
    for (auto& pl : s.children)
        if (const Symbol* c = pack.find(pl.symbol)) e.push_back({c, axis_scale(pl.transform), 0});
    for (int f = 0; f < s.frame_count(); ++f)
        for (auto& it : s.frames[f].items)
            if (it.kind == ItemKind::Use)
                if (const Symbol* u = pack.find(it.symbol)) e.push_back({u, axis_scale(it.transform), f + 1});
    return e;
}

// A chain of names, cut in the middle when long.
std::string chain(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names.size() > 9 && i == 4) {
            s += " > ... (" + std::to_string(names.size() - 7) + " more)";
            i = names.size() - 4;
            continue;
        }
        s += (i ? " > " : "") + names[i];
    }
    return s;
}

std::string number(double v) { return std::to_string(std::llround(v)); }

// A measure past its limit: exact below the point where counting stopped.
std::string amount(double v, double limit) {
    return v >= 2 * limit ? "more than " + number(2 * limit) : number(v);
}

Measure measure(const Symbol& s, const std::vector<Edge>& edges,
                const std::unordered_map<const Symbol*, Measure>& done) {
    Measure m;
    std::vector<double> frame_items(std::size_t(s.frame_count()), 0);
    for (int f = 0; f < s.frame_count(); ++f)
        for (auto& it : s.frames[f].items) {
            if (it.kind != ItemKind::Use) frame_items[f] += 1;
            // A size past its own limit is that item's problem, said once.
            if (it.kind == ItemKind::Text) m.text = std::max(m.text, std::min(it.size, kMaxTextSize));
        }
    double children = 0;
    for (const Edge& e : edges) {
        auto found = done.find(e.to);
        if (found == done.end()) continue;  // a loop, reported as such
        const Measure& t = found->second;
        if (t.depth + 1 > m.depth) {
            m.depth = t.depth + 1;
            m.deepest = e.to;
        }
        double n = std::min(1 + t.items, kMaxExpandedItems * 2);
        if (e.frame)
            frame_items[e.frame - 1] += n;
        else
            children += n;
        m.scale = std::max(m.scale, std::min(e.scale * t.scale, kMaxNestedScale * 2));
        m.text = std::max(m.text, std::min(e.scale * t.text, kMaxDrawnTextSize * 2));
    }
    double widest = frame_items.empty() ? 0 : *std::max_element(frame_items.begin(), frame_items.end());
    m.items = std::min(widest + children, kMaxExpandedItems * 2);
    return m;
}

// At most a few lines of one kind, then how many more.
class Capped {
public:
    explicit Capped(std::vector<std::string>& out) : out_(out) {}
    // Counts one more; true when its line is to be shown (then `add` it).
    bool next() { return ++count_ <= kShown; }
    bool any() const { return count_ > 0; }
    void add(std::string line) { out_.push_back(std::move(line)); }
    void close(const std::string& what) {
        if (count_ > kShown) out_.push_back("... and " + std::to_string(count_ - kShown) + " more symbols " + what);
    }

private:
    static constexpr int kShown = 5;
    std::vector<std::string>& out_;
    int count_ = 0;
};

}  // namespace

bool check_nesting(const Pack& pack, const std::vector<const Symbol*>& by_name, std::vector<std::string>& out,
                   std::set<std::string>& cyclic) {
    std::unordered_map<const Symbol*, Measure> done;
    std::unordered_map<const Symbol*, std::size_t> on_path;  // its place on the path
    done.reserve(by_name.size());
    struct Step {
        const Symbol* s;
        std::vector<Edge> edges;
        std::size_t next = 0;
    };
    std::vector<Step> path;
    Capped loops(out);
    for (const Symbol* start : by_name) {
        if (done.count(start) || on_path.count(start)) continue;
        path.push_back({start, edges_of(pack, *start)});
        on_path[start] = 0;
        while (!path.empty()) {
            Step& top = path.back();
            if (top.next < top.edges.size()) {
                const Symbol* t = top.edges[top.next++].to;
                if (auto at = on_path.find(t); at != on_path.end()) {
                    if (cyclic.insert(t->name).second && loops.next()) {
                        std::vector<std::string> names;
                        for (std::size_t i = at->second; i < path.size(); ++i) names.push_back(path[i].s->name);
                        names.push_back(t->name);
                        loops.add("symbols." + t->name + ": contains itself (" + chain(names) + ")");
                    }
                } else if (!done.count(t)) {
                    on_path[t] = path.size();
                    path.push_back({t, edges_of(pack, *t)});
                }
                continue;
            }
            done[top.s] = measure(*top.s, top.edges, done);
            on_path.erase(top.s);
            path.pop_back();
        }
    }
    loops.close("contain themselves");
    if (!cyclic.empty()) return false;  // the measures below mean nothing in a loop

    Capped deep(out), many(out), large(out), text(out);
    for (const Symbol* s : by_name) {
        const Measure& m = done[s];
        auto at = [s] { return "symbols." + s->name + ": "; };  // made only for a problem
        if (m.depth > kMaxArtworkDepth && deep.next()) {
            std::vector<std::string> names{s->name};
            for (const Symbol* d = m.deepest; d && names.size() <= std::size_t(m.depth); d = done[d].deepest)
                names.push_back(d->name);
            deep.add(at() + "nests " + std::to_string(m.depth) + " levels deep (" + chain(names) +
                     "), more than the " + std::to_string(kMaxArtworkDepth) + " that are drawn and tapped");
        }
        if (m.items > kMaxExpandedItems && many.next())
            many.add(at() + "expands to " + amount(m.items, kMaxExpandedItems) + " drawing items and clips, more than the " +
                     number(kMaxExpandedItems) + " a draw may take (a symbol placed many times at each of many levels)");
        if (m.scale > kMaxNestedScale && large.next())
            large.add(at() + "enlarges what it holds " + amount(m.scale, kMaxNestedScale) + " times through its nesting, more than " +
                      number(kMaxNestedScale));
        if (m.text > kMaxDrawnTextSize && text.next())
            text.add(at() + "draws text " + amount(m.text, kMaxDrawnTextSize) + " pixels high through its nesting, more than " +
                     number(kMaxDrawnTextSize));
    }
    deep.close("nest too deep");
    many.close("expand too far");
    large.close("enlarge too far");
    text.close("draw text too large");
    return !deep.any() && !many.any() && !large.any() && !text.any();
}

}  // namespace stage
