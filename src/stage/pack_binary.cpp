#include "stage/pack_binary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "stage/pack_json.hpp"

namespace stage {

namespace {

constexpr char kMagic[4] = {'A', 'V', 'P', 'K'};
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kHeader = 16;  // magic, version, the digest made from
constexpr double kScale = 100;

std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t unzigzag(std::uint64_t u) { return std::int64_t(u >> 1) ^ -std::int64_t(u & 1); }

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
    // A number told as its step from the one before (path points).
    void num_after(double& v, double prev) {
        double k = std::round(v * kScale), from = std::round(prev * kScale);
        if (std::fabs(k) < 1e15 && std::fabs(from) < 1e15 && k / kScale == v) {
            varint(zigzag(std::int64_t(k) - std::int64_t(from)) << 1);
            return;
        }
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        varint(1);
        u32(std::uint32_t(u)), u32(std::uint32_t(u >> 32));
    }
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
        v = 0;
        if (z == 1) {
            std::uint64_t lo = u32(), hi = u32();
            std::uint64_t u = lo | hi << 32;
            std::memcpy(&v, &u, 8);
        } else if (z & 1) {
            fail("an unknown number form");
        } else {
            v = double(unzigzag(z >> 1)) / kScale;
        }
        if (!std::isfinite(v)) fail("a number that is not finite"), v = 0;
    }
    void num_after(double& v, double prev) {
        std::uint64_t z = varint();
        v = 0;
        double from = hundredths(prev);
        if (z == 1) {
            std::uint64_t lo = u32(), hi = u32();
            std::uint64_t u = lo | hi << 32;
            std::memcpy(&v, &u, 8);
        } else if ((z & 1) || !(std::fabs(from) < 1e15)) {
            fail("an unknown number form");
        } else {
            std::int64_t k = std::int64_t(from) + unzigzag(z >> 1);
            v = double(k) / kScale;
            remember(v, k);
        }
        if (!std::isfinite(v)) fail("a number that is not finite"), v = 0;
    }
    void num(int& v) {
        std::int64_t x = unzigzag(varint());
        if (x < INT32_MIN || x > INT32_MAX) fail("a whole number out of range"), x = 0;
        v = int(x);
    }
    void byte(std::uint8_t& v) { raw(&v, 1); }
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
    // round(prev * 100) as the writer takes it, for the point before: the
    // last two read (x and y alternate) are known as whole hundredths, which
    // spares a call per number where rounding is not an instruction.
    double hundredths(double prev) const {
        if (prev == 0) return 0;
        for (const auto& r : recent_)
            if (r.known && prev == r.v) return double(r.k);
        return std::round(prev * kScale);
    }
    void remember(double v, std::int64_t k) {
        recent_[1] = recent_[0];
        // Far below 2^52, v * 100 rounds back to k exactly.
        recent_[0] = {v, k, k > -(std::int64_t(1) << 40) && k < (std::int64_t(1) << 40)};
    }
    struct Recent {
        double v = 0;
        std::int64_t k = 0;
        bool known = false;
    };
    Recent recent_[2];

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

template <class IO, class T>
void optional(IO& io, std::optional<T>& o) {
    bool has = o.has_value();
    io.flag(has);
    if (IO::reading && has) o.emplace();
    if (has && io.ok()) visit(io, *o);
}

template <class IO>
void visit(IO& io, Gradient& g) {
    io.flag(g.radial);
    io.num(g.x0), io.num(g.y0), io.num(g.x1), io.num(g.y1), io.num(g.r);
    list(io, g.stops);
}

template <class IO>
void visit(IO& io, Paint& p) {
    optional(io, p.fill);
    optional(io, p.gradient);
    optional(io, p.stroke);
    io.num(p.stroke_width);
}

// How many points each path command carries.
constexpr int kPoints[] = {1, 1, 3, 0};  // Move, Line, Cubic, Close

// A path's points, each from the last point told, so that the numbers
// stay small.
template <class IO>
void visit(IO& io, Path& path) {
    std::size_t n = io.count(path.cmds.size());
    if (IO::reading) {
        path.cmds.clear();
        path.cmds.reserve(std::min<std::size_t>(n, 1024));
    }
    Point last;
    for (std::size_t i = 0; i < n && io.ok(); ++i) {
        PathCmd& c = IO::reading ? path.cmds.emplace_back() : path.cmds[i];
        io.kind(c.op, int(PathOp::Close));
        for (int k = 0; k < kPoints[int(c.op)] && io.ok(); ++k) {
            io.num_after(c.p[k].x, last.x);
            io.num_after(c.p[k].y, last.y);
            last = c.p[k];
        }
    }
}

template <class IO>
void visit(IO& io, DrawItem& it) {
    io.kind(it.kind, int(ItemKind::Use));
    io.num(it.x), io.num(it.y), io.num(it.w), io.num(it.h), io.num(it.radius);
    visit(io, it.paint);
    visit(io, it.path);
    // As the path parser makes them: a path starts where it moves to.
    if (IO::reading && !it.path.cmds.empty() && it.path.cmds[0].op != PathOp::Move)
        io.fail("a path that does not start with a move");
    io.str(it.text), io.str(it.font);
    io.num(it.size);
    visit(io, it.color);
    io.kind(it.align, int(TextAlign::Right));
    io.num(it.line_height);
    io.str(it.image), io.str(it.symbol);
    io.num(it.frame);
    visit(io, it.transform);
    // `used` and `bounds` are link()'s, after reading.
}

template <class IO>
void visit(IO& io, FrameDef& f) {
    list(io, f.items);
    io.kind(f.action.kind, int(ActionKind::GotoPlay));
    io.num(f.action.frame);
}

template <class IO>
void visit(IO& io, Placement& p) {
    io.str(p.name), io.str(p.symbol);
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
    std::size_t n = io.count(names.size());
    if (IO::reading) p.symbols.reserve(n);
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
            visit(io, it->second);
        } else {
            visit(io, p.symbols.at(name));
        }
    }
}

}  // namespace

std::uint64_t pack_text_digest(std::string_view text) {
    // Eight bytes a step: the desktop digests pack.json on every start.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
    auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        mix(w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    mix(tail);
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

bool read_pack_binary(std::string_view bytes, Pack& pack, std::vector<std::string>& problems) {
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
    if (in.ok() && !in.at_end()) in.fail("bytes after the end of the pack");
    if (!in.ok()) {
        problems.push_back(std::string(kPackBinaryName) + ": " + in.why());
        return false;
    }
    return true;
}

}  // namespace stage
