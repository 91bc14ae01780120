#include "stage/pack_binary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>

#include "stage/pack_json.hpp"

namespace stage {

namespace {

constexpr char kMagic[4] = {'A', 'V', 'P', 'K'};
constexpr std::uint32_t kVersion = 6;
constexpr std::size_t kHeader = 16;  // magic, version, the digest made from
constexpr double kScale = 100;

// Folds the sign into the lowest bit so that small negative numbers stay short: 3 becomes 6 and -3
// becomes 5. Shifting a negative value right by 63 gives all ones, which flips the other bits.
std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t unzigzag(std::uint64_t u) { return std::int64_t(u >> 1) ^ -std::int64_t(u & 1); }

// Hundredths this far from 0 are still exact in a double.
constexpr double kLargest = 1e15;

// The last coordinate told on one axis of a path, in whole hundredths
// (`known`: it was one).
struct Axis {
    std::int64_t k = 0;
    bool known = true;
    static Axis of(double v) {
        double k = std::round(v * kScale);
        return std::fabs(k) < kLargest ? Axis{std::int64_t(k), true} : Axis{0, false};
    }
};

// A distinct path of the pack and its bounds, worked out by the writer.
struct PathEntry {
    Path path;
    Rect bounds;
    std::size_t uses = 0;  // items that draw it: the last one read takes it
};

// Little-endian writer. The layout is told once, in `visit` below, for
// both directions.
class Out {
public:
    static constexpr bool reading = false;
    std::string bytes;

    void raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    void u32(std::uint32_t v) {
        unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        raw(b, 4);
    }
    void varint(std::uint64_t v) {
        for (; v >= 0x80; v >>= 7) bytes.push_back(char(v | 0x80));
        bytes.push_back(char(v));
    }
    // Most numbers are hundredths held exactly (k / 100.0 gives back the very
    // same double): a short varint; any other, its eight bytes.
    void num(double& v) {
        double k = std::round(v * kScale);
        if (std::fabs(k) < 1e15 && k / kScale == v) {
            varint(zigzag(std::int64_t(k)) << 1);
            return;
        }
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        varint(1);
        u32(std::uint32_t(u)), u32(std::uint32_t(u >> 32));
    }
    void num(int& v) { varint(zigzag(v)); }
    // A path coordinate, told as its step in hundredths from the last one
    // on its axis while both are whole hundredths; else its eight bytes.
    void coord(double& v, Axis& axis) {
        double k = std::round(v * kScale);
        if (axis.known && std::fabs(k) < kLargest && k / kScale == v) {
            varint(zigzag(std::int64_t(k) - axis.k) << 1);
            axis.k = std::int64_t(k);
            return;
        }
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        varint(1);
        u32(std::uint32_t(u)), u32(std::uint32_t(u >> 32));
        axis = Axis::of(v);
    }
    // Each distinct path once, in a table before the symbols; an item
    // names its path by its place there.
    void path_ref(DrawItem& it) { varint(path_index.at(&it)); }
    void tally(std::size_t& n) { varint(n); }
    std::map<const DrawItem*, std::size_t> path_index;
    // A symbol a placement or a `use` names: its place in the names' list
    // plus one, or 0 and the name itself for one the pack lacks.
    void symbol_ref(std::string& name, const Symbol*&) {
        auto at = place_of.find(name);
        varint(at == place_of.end() ? 0 : at->second + 1);
        if (at == place_of.end()) str(name);
    }
    std::unordered_map<std::string, std::size_t> place_of;
    void byte(std::uint8_t& v) { raw(&v, 1); }
    void flag(bool& v) {
        std::uint8_t b = v ? 1 : 0;
        byte(b);
    }
    template <class E>
    void kind(E& v, int) {
        std::uint8_t b = std::uint8_t(v);
        byte(b);
    }
    void str(std::string& s) {
        u32(std::uint32_t(s.size()));
        raw(s.data(), s.size());
    }
    std::size_t count(std::size_t n) {
        u32(std::uint32_t(n));
        return n;
    }
    bool ok() const { return true; }
    bool fail(const char*) { return false; }  // checks are the reader's
};

// Reader over outside bytes: every read is bounded, every count is checked
// against the bytes left (each element takes at least one), and a value the
// model cannot hold stops the read.
class In {
public:
    static constexpr bool reading = true;
    explicit In(std::string_view b) : b_(b) {}

    bool raw(void* p, std::size_t n) {
        if (!ok_ || b_.size() - at_ < n) return fail("cut short");
        std::memcpy(p, b_.data() + at_, n);
        at_ += n;
        return true;
    }
    std::uint32_t u32() {
        unsigned char b[4] = {0, 0, 0, 0};
        raw(b, 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    std::uint64_t varint() {
        // Most are one or two bytes: read straight while ten are left.
        if (ok_ && b_.size() - at_ >= 10) {
            const auto* p = reinterpret_cast<const unsigned char*>(b_.data()) + at_;
            std::uint64_t v = p[0] & 0x7F;
            if (!(p[0] & 0x80)) return at_ += 1, v;
            v |= std::uint64_t(p[1] & 0x7F) << 7;
            if (!(p[1] & 0x80)) return at_ += 2, v;
            for (int i = 2; i < 10; ++i) {
                v |= std::uint64_t(p[i] & 0x7F) << (7 * i);
                if (!(p[i] & 0x80)) return at_ += i + 1, v;
            }
            at_ += 10;
            fail("a number too long");
            return 0;
        }
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!raw(&b, 1)) return 0;
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number too long");
        return 0;
    }
    void num(double& v) {
        std::uint64_t z = varint();
        if (!(z & 1)) {
            v = double(unzigzag(z >> 1)) / kScale;  // whole hundredths: always finite
            return;
        }
        v = 0;
        if (z != 1) {
            fail("an unknown number form");
            return;
        }
        std::uint64_t lo = u32(), hi = u32();
        std::uint64_t u = lo | hi << 32;
        std::memcpy(&v, &u, 8);
        if (!std::isfinite(v)) fail("a number that is not finite"), v = 0;
    }
    void coord(double& v, Axis& axis) {
        std::uint64_t z = varint();
        if (z & 1) {
            v = 0;
            if (z != 1) {
                fail("an unknown number form");
                return;
            }
            std::uint64_t lo = u32(), hi = u32();
            std::uint64_t u = lo | hi << 32;
            std::memcpy(&v, &u, 8);
            if (!std::isfinite(v)) fail("a number that is not finite"), v = 0;
            axis = Axis::of(v);
            return;
        }
        // Wrapping, so that no step overflows; the sum is then bounded.
        std::int64_t k = std::int64_t(std::uint64_t(axis.k) + std::uint64_t(unzigzag(z >> 1)));
        if (!axis.known || !(std::fabs(double(k)) < kLargest)) {
            fail("a path point out of range");
            v = 0;
            return;
        }
        axis.k = k;
        v = double(k) / kScale;
    }
    void path_ref(DrawItem& it) {
        std::uint64_t i = varint();
        if (!ok_) return;
        if (i >= paths.size()) {
            fail("a path that is not in the table");
            return;
        }
        PathEntry& e = paths[i];
        if (e.uses == 0) {
            fail("a path used more often than the table says");
            return;
        }
        it.path = --e.uses ? e.path : std::move(e.path);
        it.bounds = e.bounds;
    }
    // How many of something are told, each of which takes a byte at least.
    void tally(std::size_t& n) {
        n = std::size_t(varint());
        if (ok_ && n > b_.size() - at_) fail("cut short (a count past the end)"), n = 0;
    }
    std::vector<PathEntry> paths;
    bool paths_in_range = true;  // every point of the table's paths, so far
    // Found by its place: no name looked up as the pack loads.
    void symbol_ref(std::string& name, const Symbol*& found) {
        std::uint64_t i = varint();
        found = nullptr;
        if (!ok_) return;
        if (i == 0) {
            // By name only when the pack lacks it, as the writer does.
            str(name);
            if (ok_ && all && all->count(name)) fail("a symbol named that is in the list");
        } else if (i - 1 < symbols.size()) {
            found = symbols[i - 1];
            name = found->name;
        } else {
            fail("a symbol that is not in the list");
        }
    }
    std::vector<const Symbol*> symbols;  // in the names' order
    const std::unordered_map<std::string, Symbol>* all = nullptr;
    void num(int& v) {
        std::int64_t x = unzigzag(varint());
        if (x < INT32_MIN || x > INT32_MAX) fail("a whole number out of range"), x = 0;
        v = int(x);
    }
    void byte(std::uint8_t& v) {
        if (ok_ && at_ < b_.size()) {
            v = std::uint8_t(b_[at_++]);
            return;
        }
        v = 0;
        fail("cut short");
    }
    void flag(bool& v) {
        std::uint8_t b = 0;
        byte(b);
        if (b > 1) fail("a flag that is neither 0 nor 1");
        v = b == 1;
    }
    template <class E>
    void kind(E& v, int last) {
        std::uint8_t b = 0;
        byte(b);
        if (b > last) fail("an unknown kind"), b = 0;
        v = E(b);
    }
    void str(std::string& s) {
        std::size_t n = u32();
        if (!ok_ || b_.size() - at_ < n) {
            fail("cut short");
            return;
        }
        s.assign(b_.data() + at_, n);
        at_ += n;
    }
    std::size_t count(std::size_t) {
        std::size_t n = u32();
        if (ok_ && n > b_.size() - at_) fail("cut short (a count past the end)"), n = 0;
        return ok_ ? n : 0;
    }
    bool fail(const char* why) {
        if (ok_) why_ = std::string(why) + " at byte " + std::to_string(at_);
        ok_ = false;
        return false;
    }
    bool ok() const { return ok_; }
    bool at_end() const { return at_ == b_.size(); }
    const std::string& why() const { return why_; }

private:
    std::string_view b_;
    std::size_t at_ = 0;
    bool ok_ = true;
    std::string why_;
};

template <class IO>
void visit(IO& io, Color& c) {
    io.byte(c.r), io.byte(c.g), io.byte(c.b), io.byte(c.a);
}
template <class IO>
void visit(IO& io, Point& p) {
    io.num(p.x), io.num(p.y);
}
template <class IO>
void visit(IO& io, Matrix& m) {
    io.num(m.a), io.num(m.b), io.num(m.c), io.num(m.d), io.num(m.tx), io.num(m.ty);
}
template <class IO>
void visit(IO& io, GradientStop& s) {
    io.num(s.offset);
    visit(io, s.color);
}

// Both branches are compiled for both classes, which is why Out has a fail and In's count takes an
// argument it ignores. A visit written further down is found through io's own type, which is in
// this same unnamed namespace; moving In or Out out of it would break that.
template <class IO, class T>
void list(IO& io, std::vector<T>& v) {
    std::size_t n = io.count(v.size());
    if (!IO::reading) {
        for (auto& x : v) visit(io, x);
        return;
    }
    // Grown as the bytes are read, never by the count alone.
    v.clear();
    v.reserve(std::min<std::size_t>(n, 1024));
    for (std::size_t i = 0; i < n && io.ok(); ++i) visit(io, v.emplace_back());
}

template <class IO>
void visit(IO& io, Gradient& g) {
    io.flag(g.radial);
    io.num(g.x0), io.num(g.y0), io.num(g.x1), io.num(g.y1), io.num(g.r);
    list(io, g.stops);
}

template <class IO>
void visit(IO& io, Paint& p) {
    // Which of fill, gradient and stroke it has, one bit each.
    std::uint8_t has = std::uint8_t(p.fill.has_value() | p.gradient.has_value() << 1 | p.stroke.has_value() << 2);
    io.byte(has);
    if (IO::reading && has > 7) io.fail("an unknown paint");
    if (IO::reading && (has & 1)) p.fill.emplace();
    if (IO::reading && (has & 2)) p.gradient.emplace();
    if (IO::reading && (has & 4)) p.stroke.emplace();
    if (p.fill) visit(io, *p.fill);
    if (p.gradient && io.ok()) visit(io, *p.gradient);
    if (p.stroke) visit(io, *p.stroke);
    io.num(p.stroke_width);
}

// How many points each path command carries.
constexpr int kPoints[] = {1, 1, 3, 0};  // Move, Line, Cubic, Close

// A path's points, each from the last point told, so that the numbers
// stay small; then its bounds, as path_bounds() gives them.
template <class IO>
void visit(IO& io, PathEntry& e) {
    Path& path = e.path;
    std::size_t n = io.count(path.cmds.size());
    if (IO::reading) {
        path.cmds.clear();
        path.cmds.reserve(std::min<std::size_t>(n, 1024));
    }
    Axis x, y;
    // The points' hull, which the bounds must lie in.
    double l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    for (std::size_t i = 0; i < n && io.ok(); ++i) {
        PathCmd& c = IO::reading ? path.cmds.emplace_back() : path.cmds[i];
        io.kind(c.op, int(PathOp::Close));
        for (int k = 0; k < kPoints[int(c.op)]; ++k) {
            io.coord(c.p[k].x, x);
            io.coord(c.p[k].y, y);
            if (IO::reading) {
                if (!any) l = r = c.p[k].x, t = b = c.p[k].y, any = true;
                l = std::min(l, c.p[k].x), r = std::max(r, c.p[k].x);
                t = std::min(t, c.p[k].y), b = std::max(b, c.p[k].y);
            }
        }
    }
    // As the path parser makes them: a path starts where it moves to.
    if (IO::reading && io.ok() && !path.cmds.empty() && path.cmds[0].op != PathOp::Move)
        io.fail("a path that does not start with a move");
    if constexpr (IO::reading)
        io.paths_in_range = io.paths_in_range && std::fmax(std::fabs(l), std::fabs(r)) <= kMaxPathCoordinate &&
                            std::fmax(std::fabs(t), std::fabs(b)) <= kMaxPathCoordinate;
    else e.bounds = path_bounds(path);
    Rect& box = e.bounds;
    io.num(box.x), io.num(box.y), io.num(box.w), io.num(box.h);
    io.tally(e.uses);
    if (IO::reading && io.ok() && e.uses == 0) io.fail("a path no item draws");
    if (IO::reading && io.ok() && !(box.w == 0 && box.h == 0)) {
        // A curve's points lie in its control points' hull (a rounding's
        // width aside).
        auto slack = [](double v) { return 1e-9 * (1 + std::fabs(v)); };
        if (path.cmds.empty() || !(box.w >= 0 && box.h >= 0) || box.x < l - slack(l) || box.y < t - slack(t) ||
            box.x + box.w > r + slack(r) || box.y + box.h > b + slack(b))
            io.fail("path bounds that are not the path's");
    }
}

// The fields each kind takes in pack.json, and no others.
template <class IO>
void visit(IO& io, DrawItem& it) {
    io.kind(it.kind, int(ItemKind::Use));
    auto box = [&] { io.num(it.x), io.num(it.y), io.num(it.w), io.num(it.h); };
    switch (it.kind) {
        case ItemKind::Rect:
        case ItemKind::Ellipse:
            box();
            visit(io, it.paint);
            break;
        case ItemKind::RoundRect:
            box();
            io.num(it.radius);
            visit(io, it.paint);
            break;
        case ItemKind::Path:
            io.path_ref(it);
            visit(io, it.paint);
            break;
        case ItemKind::Text:
            box();
            io.str(it.text), io.str(it.font);
            io.num(it.size);
            visit(io, it.color);
            io.kind(it.align, int(TextAlign::Right));
            io.num(it.line_height);
            break;
        case ItemKind::Image:
            box();
            io.str(it.image);
            break;
        case ItemKind::Use:
            io.symbol_ref(it.symbol, it.used);
            io.num(it.frame);
            visit(io, it.transform);
            break;
    }
}

template <class IO>
void visit(IO& io, FrameDef& f) {
    list(io, f.items);
    io.kind(f.action.kind, int(ActionKind::GotoPlay));
    io.num(f.action.frame);
}

template <class IO>
void visit(IO& io, Placement& p) {
    io.str(p.name);
    io.symbol_ref(p.symbol, p.resolved);
    visit(io, p.transform);
    io.num(p.from), io.num(p.to);
    io.str(p.label);
}

template <class IO>
void visit(IO& io, Symbol& s) {
    io.flag(s.plays);
    list(io, s.frames);
    if (IO::reading && long(s.frames.size()) > kMaxFrames) io.fail("more frames than a symbol may have");
    list(io, s.children);
}

template <class IO>
void files(IO& io, std::map<std::string, std::filesystem::path>& m) {
    std::size_t n = io.count(m.size());
    auto it = m.begin();
    for (std::size_t i = 0; i < n && io.ok(); ++i) {
        std::string key, file;
        // The iterator moves only when writing, where n is the map's own size. generic_string uses
        // forward slashes, so the bytes do not depend on the platform's separator.
        if (!IO::reading) key = it->first, file = it->second.generic_string(), ++it;
        io.str(key), io.str(file);
        if (IO::reading && !m.emplace(key, file).second) io.fail("a name given twice");
    }
}

// The pictures are not written: the loader decodes them from their files
// after reading, as for pack.json.
template <class IO>
void visit(IO& io, Arrangement::Origin& o) {
    io.num(o.frame), io.num(o.x), io.num(o.y);
}

template <class IO>
void visit(IO& io, Arrangement::Place& p) {
    io.str(p.clip), io.num(p.x), io.num(p.y), io.num(p.scale);
}

template <class IO>
void visit(IO& io, Arrangement::Pages& p) {
    io.str(p.panel), io.num(p.columns), io.num(p.rows), io.num(p.cell), io.num(p.scale);
    if (IO::reading &&
        (p.columns < 1 || p.rows < 1 || p.columns > 1000 || p.rows > 1000 || !(p.cell > 0) || !(p.scale > 0)))
        io.fail("pages of no size");
}

template <class IO>
void visit(IO& io, Arrangement& a) {
    io.str(a.name), io.num(a.width), io.num(a.height);
    if (IO::reading && !(a.width > 0 && a.height > 0)) io.fail("an arrangement of no size");
    list(io, a.origins);
    bool strip = a.strip.has_value();
    io.flag(strip);
    if (IO::reading && strip) a.strip = Rect{};
    if (strip) io.num(a.strip->x), io.num(a.strip->y), io.num(a.strip->w), io.num(a.strip->h);
    list(io, a.places);
    for (auto& p : a.places)
        if (IO::reading && !(p.scale > 0)) io.fail("a place of no scale");
    list(io, a.pages);
}

// The table of distinct paths, in the order the symbols (by name) first
// draw them.
void paths(Out& out, Pack& p, const std::vector<std::string>& names) {
    std::map<std::string, std::size_t> seen;  // a path's bytes, its place
    std::vector<PathEntry> table;
    for (const std::string& name : names)
        for (auto& f : p.symbols.at(name).frames)
            for (auto& it : f.items) {
                if (it.kind != ItemKind::Path) continue;
                Out one;
                PathEntry e{it.path, {}};
                visit(one, e);
                auto [at, fresh] = seen.try_emplace(std::move(one.bytes), table.size());
                if (fresh) table.push_back(std::move(e));
                out.path_index[&it] = at->second;
                ++table[at->second].uses;
            }
    out.count(table.size());
    for (auto& e : table) visit(out, e);
}

void paths(In& in, Pack&, const std::vector<std::string>&) {
    std::size_t n = in.count(0);
    in.paths.reserve(std::min<std::size_t>(n, 1 << 16));
    for (std::size_t i = 0; i < n && in.ok(); ++i) visit(in, in.paths.emplace_back());
}

template <class IO>
void visit(IO& io, Pack& p) {
    io.num(p.stage.width), io.num(p.stage.height), io.num(p.stage.frame_rate);
    visit(io, p.stage.background);
    list(io, p.arrangements);
    files(io, p.fonts);
    files(io, p.sounds);
    io.str(p.root);
    std::vector<std::string> names;
    if (!IO::reading) {
        for (auto& [name, s] : p.symbols) names.push_back(name);
        std::sort(names.begin(), names.end());  // the same pack, the same bytes
    }
    paths(io, p, names);
    // Every name first, so that what refers to a symbol names it by its place.
    std::size_t n = io.count(names.size());
    if (IO::reading) p.symbols.reserve(n);
    std::vector<Symbol*> order;
    if constexpr (IO::reading) io.all = &p.symbols;
    for (std::size_t i = 0; i < n && io.ok(); ++i) {
        std::string name = IO::reading ? std::string() : names[i];
        io.str(name);
        if constexpr (IO::reading) {
            // The name read becomes the key; one look-up for both.
            auto [it, fresh] = p.symbols.try_emplace(std::move(name));
            if (!fresh) {
                io.fail("a symbol given twice");
                break;
            }
            it->second.name = it->first;
            io.symbols.push_back(&it->second);
            order.push_back(&it->second);
        } else {
            io.place_of.emplace(name, i);
            order.push_back(&p.symbols.at(name));
        }
    }
    for (Symbol* s : order) {
        if (!io.ok()) break;
        visit(io, *s);
    }
}

}  // namespace

std::uint64_t pack_text_digest(std::string_view text) {
    // Four lanes of eight bytes a step, each a chain of its own, so that the
    // multiplies overlap: the desktop digests pack.json on every start.
    std::uint64_t lane[4] = {0x9e3779b97f4a7c15ull ^ text.size(), 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                             0x27d4eb2f165667c5ull};
    auto mix = [](std::uint64_t& h, std::uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    std::size_t i = 0;
    for (; i + 32 <= text.size(); i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i + 8 * k, 8);
            mix(lane[k], w);
        }
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        mix(lane[0], w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    mix(lane[0], tail);
    std::uint64_t h = lane[0];
    for (int k = 1; k < 4; ++k) mix(h, lane[k]);
    return h ? h : 1;
}

std::uint64_t pack_binary_made_from(std::string_view bytes) {
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0) return 0;
    auto le = [&bytes](std::size_t at, int n) {
        std::uint64_t v = 0;
        for (int k = n - 1; k >= 0; --k) v = v << 8 | std::uint8_t(bytes[at + std::size_t(k)]);
        return v;
    };
    return le(4, 4) == kVersion ? le(8, 8) : 0;
}

std::string write_pack_binary(const Pack& pack, std::uint64_t made_from) {
    Out out;
    out.raw(kMagic, 4);
    out.u32(kVersion);
    out.u32(std::uint32_t(made_from)), out.u32(std::uint32_t(made_from >> 32));
    visit(out, const_cast<Pack&>(pack));  // the writer only reads
    return std::move(out.bytes);
}

bool read_pack_binary(std::string_view bytes, Pack& pack, std::vector<std::string>& problems, bool* paths_in_range) {
    In in(bytes);
    char magic[4] = {0, 0, 0, 0};
    in.raw(magic, 4);
    if (!in.ok() || std::memcmp(magic, kMagic, 4) != 0) {
        problems.push_back(std::string(kPackBinaryName) + ": not a binary pack");
        return false;
    }
    if (std::uint32_t v = in.u32(); in.ok() && v != kVersion) {
        problems.push_back(std::string(kPackBinaryName) + ": version " + std::to_string(v) + ", this program reads " +
                           std::to_string(kVersion));
        return false;
    }
    in.u32(), in.u32();  // the digest it was made from: the loader's
    visit(in, pack);
    for (const PathEntry& e : in.paths)
        if (in.ok() && e.uses) in.fail("a path drawn less often than the table says");
    if (in.ok() && !in.at_end()) in.fail("bytes after the end of the pack");
    if (!in.ok()) {
        problems.push_back(std::string(kPackBinaryName) + ": " + in.why());
        return false;
    }
    if (paths_in_range) *paths_in_range = in.paths_in_range;
    return true;
}

}  // namespace stage
