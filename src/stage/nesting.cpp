#include "stage/nesting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stage/artwork.hpp"

namespace stage {

namespace {

// A symbol this one holds: through a `use` on one of its frames, or as a child.
struct Edge {
    std::size_t to;  // its place (Places)
    double scale;
    int frame;  // the holder's frame for a `use`; 0 for a child (on its span)
};

// What a symbol's artwork and live subtree come to, each counted once.
struct Measure {
    int depth = 0;  // levels of nesting below it
    const Symbol* deepest = nullptr;
    double items = 0;  // drawing items and clips, expanded
    double scale = 1;  // largest enlargement of anything inside
    double text = 0;   // largest text size drawn, after that
};

// Every symbol's place in one table, found by its address in a flat open
// hash, so that the walk keeps its state in arrays rather than in a map
// entry per symbol.
class Places {
public:
    static constexpr std::size_t kNone = std::size_t(-1);
    explicit Places(const Pack& pack) {
        at_.reserve(pack.symbols.size());
        for (auto& [name, s] : pack.symbols) at_.push_back(&s);
        while ((std::size_t(1) << bits_) < 2 * at_.size()) ++bits_;
        slots_.assign(std::size_t(1) << bits_, 0);
        for (std::size_t i = 0; i < at_.size(); ++i) {
            std::size_t k = slot(at_[i]);
            while (slots_[k]) k = (k + 1) & (slots_.size() - 1);
            slots_[k] = std::uint32_t(i + 1);
        }
    }
    std::size_t size() const { return at_.size(); }
    std::size_t of(const Symbol* s) const {
        for (std::size_t k = slot(s);; k = (k + 1) & (slots_.size() - 1)) {
            if (!slots_[k]) return kNone;
            if (at_[slots_[k] - 1] == s) return slots_[k] - 1;
        }
    }
    const Symbol* symbol(std::size_t place) const { return at_[place]; }

private:
    // The top bits of the address times an odd constant (Fibonacci hashing).
    std::size_t slot(const Symbol* s) const {
        constexpr int width = int(sizeof(std::uintptr_t) * 8);
        const std::uintptr_t h = reinterpret_cast<std::uintptr_t>(s) * std::uintptr_t(0x9E3779B97F4A7C15ull);
        return bits_ ? std::size_t(h >> (width - bits_)) : 0;
    }
    std::vector<const Symbol*> at_;
    std::vector<std::uint32_t> slots_;  // place + 1, or 0 when free
    int bits_ = 1;
};

// Appends the edges of `s` to `e`.
void edges_of(const Pack& pack, const Places& places, const Symbol& s, std::vector<Edge>& e) {
    // By the symbol found at load, else by name.
    auto add = [&](const Symbol* found, const std::string& name, const Matrix& m, int frame) {
        if (const Symbol* t = found ? found : pack.find(name))
            if (std::size_t at = places.of(t); at != Places::kNone) e.push_back({at, axis_scale(m), frame});
    };
    for (auto& pl : s.children) add(pl.resolved, pl.symbol, pl.transform, 0);
    for (int f = 0; f < s.frame_count(); ++f)
        for (auto& it : s.frames[f].items)
            if (it.kind == ItemKind::Use) add(it.used, it.symbol, it.transform, f + 1);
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
std::string amount(double v, double limit) { return v >= 2 * limit ? "more than " + number(2 * limit) : number(v); }

enum class Seen : unsigned char { No, OnPath, Done };

// `frame_items` is scratch space, kept from symbol to symbol.
Measure measure(const Symbol& s, const Places& places, const Edge* edges, const Edge* edges_end,
                const std::vector<Measure>& done, const std::vector<Seen>& seen, std::vector<double>& frame_items) {
    Measure m;
    frame_items.assign(std::size_t(s.frame_count()), 0);
    for (int f = 0; f < s.frame_count(); ++f)
        for (auto& it : s.frames[f].items) {
            if (it.kind != ItemKind::Use) frame_items[f] += 1;
            // A size past its own limit is that item's problem, said once.
            if (it.kind == ItemKind::Text) m.text = std::max(m.text, std::min(it.size, kMaxTextSize));
        }
    double children = 0;
    for (const Edge* e = edges; e != edges_end; ++e) {
        if (seen[e->to] != Seen::Done) continue;  // a loop, reported as such
        const Measure& t = done[e->to];
        if (t.depth + 1 > m.depth) {
            m.depth = t.depth + 1;
            m.deepest = places.symbol(e->to);
        }
        double n = std::min(1 + t.items, kMaxExpandedItems * 2);
        if (e->frame) frame_items[e->frame - 1] += n;
        else children += n;
        m.scale = std::max(m.scale, std::min(e->scale * t.scale, kMaxNestedScale * 2));
        m.text = std::max(m.text, std::min(e->scale * t.text, kMaxDrawnTextSize * 2));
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
    const Places places(pack);
    std::vector<Measure> done(places.size());
    std::vector<Seen> seen(places.size(), Seen::No);
    std::vector<std::size_t> on_path(places.size());  // its place on the path, while there
    // The path's edges on one stack: a step's own are at its end.
    struct Step {
        std::size_t at;
        std::size_t begin, next;
    };
    std::vector<Step> path;
    std::vector<Edge> edges;
    std::vector<double> frame_items;
    auto push = [&](std::size_t at) {
        seen[at] = Seen::OnPath;
        on_path[at] = path.size();
        std::size_t begin = edges.size();
        edges_of(pack, places, *places.symbol(at), edges);
        path.push_back({at, begin, begin});
    };
    Capped loops(out);
    for (const Symbol* start : by_name) {
        const std::size_t first = places.of(start);
        if (first == Places::kNone || seen[first] != Seen::No) continue;
        push(first);
        while (!path.empty()) {
            Step& top = path.back();
            if (top.next < edges.size()) {
                const std::size_t t = edges[top.next++].to;
                if (seen[t] == Seen::OnPath) {
                    const Symbol* ts = places.symbol(t);
                    if (cyclic.insert(ts->name).second && loops.next()) {
                        std::vector<std::string> names;
                        for (std::size_t i = on_path[t]; i < path.size(); ++i)
                            names.push_back(places.symbol(path[i].at)->name);
                        names.push_back(ts->name);
                        loops.add("symbols." + ts->name + ": contains itself (" + chain(names) + ")");
                    }
                } else if (seen[t] == Seen::No) {
                    push(t);
                }
                continue;
            }
            const Step done_step = top;
            done[done_step.at] = measure(*places.symbol(done_step.at), places, edges.data() + done_step.begin,
                                         edges.data() + edges.size(), done, seen, frame_items);
            seen[done_step.at] = Seen::Done;
            edges.resize(done_step.begin);
            path.pop_back();
        }
    }
    loops.close("contain themselves");
    if (!cyclic.empty()) return false;  // the measures below mean nothing in a loop

    Capped deep(out), many(out), large(out), text(out);
    for (const Symbol* s : by_name) {
        const std::size_t place = places.of(s);
        if (place == Places::kNone) continue;
        const Measure& m = done[place];
        auto at = [s] { return "symbols." + s->name + ": "; };  // made only for a problem
        if (m.depth > kMaxArtworkDepth && deep.next()) {
            std::vector<std::string> names{s->name};
            for (const Symbol* d = m.deepest; d && names.size() <= std::size_t(m.depth); d = done[places.of(d)].deepest)
                names.push_back(d->name);
            deep.add(at() + "nests " + std::to_string(m.depth) + " levels deep (" + chain(names) + "), more than the " +
                     std::to_string(kMaxArtworkDepth) + " that are drawn and tapped");
        }
        if (m.items > kMaxExpandedItems && many.next())
            many.add(at() + "expands to " + amount(m.items, kMaxExpandedItems) +
                     " drawing items and clips, more than the " + number(kMaxExpandedItems) +
                     " a draw may take (a symbol placed many times at each of many levels)");
        if (m.scale > kMaxNestedScale && large.next())
            large.add(at() + "enlarges what it holds " + amount(m.scale, kMaxNestedScale) +
                      " times through its nesting, more than " + number(kMaxNestedScale));
        if (m.text > kMaxDrawnTextSize && text.next())
            text.add(at() + "draws text " + amount(m.text, kMaxDrawnTextSize) +
                     " pixels high through its nesting, more than " + number(kMaxDrawnTextSize));
    }
    deep.close("nest too deep");
    many.close("expand too far");
    large.close("enlarge too far");
    text.close("draw text too large");
    return !deep.any() && !many.any() && !large.any() && !text.any();
}

}  // namespace stage
