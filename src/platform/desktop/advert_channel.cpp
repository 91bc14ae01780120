/*
 * Turns requests and messages into bytes and back, checking what arrives against fixed limits.
 * Requests travel as text lines that RequestReader gathers until "go"; answers travel as a kind
 * byte, a length and a payload that Decoder cuts out of a growing buffer. Each encoder and its
 * reader must agree on field order, since neither numbers nor payload fields carry names. Decoder
 * hands out a message only when it has arrived whole and each of its bytes is accounted for.
 */
#include "platform/desktop/advert_channel.hpp"

#include <cmath>
#include <cstring>
#include <sstream>

namespace advert_channel {

namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 255);
}

void put_text(std::string& out, const std::string& s) {
    put32(out, std::uint32_t(s.size()));
    out += s;
}

// Reads the payload of one message, refusing anything out of bounds.
struct Reader {
    const char* p;
    std::size_t left;
    bool ok = true;
    std::uint32_t u32() {
        // A short read clears ok and yields 0 without moving on. ok never returns to true, so a
        // caller may read several fields and test once.
        if (left < 4) return ok = false, 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
        p += 4, left -= 4;
        return v;
    }
    int i32() { return int(std::int32_t(u32())); }
    double f64() {
        // Low half first, matching the order in which encode writes the scale.
        std::uint64_t lo = u32(), hi = u32();
        std::uint64_t bits = lo | (hi << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::string text() {
        std::uint32_t n = u32();
        // The length is checked against the bytes left before the string is built, so a false
        // length neither reads past the payload nor allocates for it.
        if (!ok || n > kMaxText || n > left) return ok = false, std::string();
        std::string s(p, n);
        p += n, left -= n;
        return s;
    }
};

// Refuses bytes below 0x20 and 0x7f, so line breaks cannot get into addresses or log lines. Bytes
// from 0x80 up pass, which lets UTF-8 through.
bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

std::string encode(const Request& r) {
    std::ostringstream o;
    // 17 significant digits bring a double back exactly, so the scale the view returns can be
    // compared with == in the main program.
    o.precision(17);
    const auto& l = r.limits;
    o << "url " << r.url << "\n"
      << "size " << r.width << " " << r.height << "\n"
      << "scale " << r.scale << "\n"
      << "limits " << l.connect_ms << " " << l.total_ms << " " << l.load_ms << " " << l.page_bytes << " "
      << l.image_bytes << " " << l.style_bytes << " " << l.font_bytes << " " << l.resources << " " << l.image_pixels << " "
      << l.total_pixels << " " << l.max_depth << " " << l.max_pieces << "\n";
    // A tab parts family from file because a family name may contain spaces.
    for (const auto& [family, file] : r.fonts) o << "font " << family << "\t" << file << "\n";
    o << "go\n";
    return o.str();
}

// Returns false while more lines are due and true at "go". Lines before it may come in any order,
// and a repeated one replaces the earlier value. Without a scale, limits or font line, the initial
// values in Request stand.
base::Result<bool> RequestReader::line(const std::string& l) {
    using base::fail;
    auto rest = [&](std::size_t n) { return l.size() > n ? l.substr(n) : std::string(); };
    if (l.rfind("url ", 0) == 0) {
        r_.url = rest(4);
    } else if (l.rfind("size ", 0) == 0) {
        std::istringstream in(rest(5));
        if (!(in >> r_.width >> r_.height) || r_.width <= 0 || r_.height <= 0 || r_.width > kMaxSide ||
            r_.height > kMaxSide)
            return fail("bad size line");
    } else if (l.rfind("scale ", 0) == 0) {
        std::istringstream in(rest(6));
        // Written as !(scale > 0) so that NaN is refused along with zero and negatives.
        if (!(in >> r_.scale) || !(r_.scale > 0) || r_.scale > 16) return fail("bad scale line");
    } else if (l.rfind("limits ", 0) == 0) {
        auto& m = r_.limits;
        std::istringstream in(rest(7));
        if (!(in >> m.connect_ms >> m.total_ms >> m.load_ms >> m.page_bytes >> m.image_bytes >> m.style_bytes >>
              m.font_bytes >> m.resources >> m.image_pixels >> m.total_pixels >> m.max_depth >> m.max_pieces))
            return fail("bad limits line");
    } else if (l.rfind("font ", 0) == 0) {
        std::string f = rest(5);
        std::size_t tab = f.find('\t');
        if (tab == std::string::npos) return fail("bad font line");
        r_.fonts[f.substr(0, tab)] = f.substr(tab + 1);
    } else if (l == "go") {
        // Url and size have no usable initial value, so "go" is refused if either line never came.
        if (r_.url.empty() || r_.width <= 0) return fail("an incomplete request");
        return true;
    } else {
        return fail("unknown request line");
    }
    return false;
}

// The line must come without its newline, as any character after the number refuses it. "paint
// 1.5" gives 1.5; "paint " gives nothing, because strtod then returns 0.
std::optional<double> paint_scale(const std::string& line) {
    if (line.rfind("paint ", 0) != 0) return std::nullopt;
    char* end = nullptr;
    double s = std::strtod(line.c_str() + 6, &end);
    if (!end || *end || !(s > 0) || s > 16) return std::nullopt;
    return s;
}

std::string encode_paint(double scale) {
    std::ostringstream o;
    o.precision(17);
    o << "paint " << scale << "\n";
    return o.str();
}

// The payload is built first, since the header needs its length. A 2 by 1 picture has 4 + 4 + 8
// bytes of fields and 8 of pixels, so 24 in the payload and 29 on the wire.
std::string encode(const Message& m) {
    std::string body;
    switch (m.kind) {
        case Message::Location:
        case Message::Failed: put_text(body, m.text); break;
        case Message::Ready:
            put32(body, std::uint32_t(m.page_w));
            put32(body, std::uint32_t(m.page_h));
            put32(body, std::uint32_t(m.pictures));
            put32(body, std::uint32_t(m.links.size()));
            for (const auto& b : m.links) {
                for (int v : {b.x, b.y, b.w, b.h}) put32(body, std::uint32_t(v));
                put_text(body, b.href);
            }
            break;
        case Message::Picture: {
            put32(body, std::uint32_t(m.width));
            put32(body, std::uint32_t(m.height));
            std::uint64_t bits;
            // The double's bits are copied whole and sent as two 32-bit halves.
            std::memcpy(&bits, &m.scale, sizeof bits);
            put32(body, std::uint32_t(bits));
            put32(body, std::uint32_t(bits >> 32));
            std::size_t at = body.size();
            body.resize(at + m.pixels.size() * 4);
            for (std::size_t i = 0; i < m.pixels.size(); ++i)
                for (int k = 0; k < 4; ++k) body[at + i * 4 + k] = char((m.pixels[i] >> (8 * k)) & 255);
            break;
        }
    }
    std::string out(1, char(m.kind));
    put32(out, std::uint32_t(body.size()));
    return out + body;
}

// An empty optional means wait for more bytes, and nothing is consumed then. A refusal is kept in
// failed_ and repeated on later calls, because after a bad frame the start of the next one cannot
// be found.
base::Result<std::optional<Message>> Decoder::next() {
    using base::fail;
    if (!failed_.empty()) return fail(failed_);
    auto refuse = [&](const std::string& why) -> base::Result<std::optional<Message>> {
        failed_ = why;
        return fail(why);
    };
    if (buf_.size() - at_ < 5) return std::optional<Message>();
    char kind = buf_[at_];
    Reader head{buf_.data() + at_ + 1, 4};
    std::uint32_t len = head.u32();
    // Covers the largest payload of either big kind: 16 bytes of fixed fields, 4 a pixel, and 20 a
    // link (four coordinates and a text length) plus its text. That comes to 134299664 bytes.
    const std::uint64_t max_len = 16 + kMaxPixels * 4 + kMaxLinks * (20 + kMaxText);
    // Compared as a plain char before the cast, so m.kind only ever holds one of the four named
    // kinds.
    if (kind != Message::Location && kind != Message::Failed && kind != Message::Ready && kind != Message::Picture)
        return refuse("a message of unknown kind " + std::to_string(static_cast<unsigned char>(kind)));
    // Refused from the header alone, before the buffer grows to hold such a message.
    if (len > max_len) return refuse("a message of " + std::to_string(len) + " bytes");
    if (buf_.size() - at_ - 5 < len) return std::optional<Message>();
    Reader r{buf_.data() + at_ + 5, len};
    Message m;
    m.kind = Message::Kind(kind);
    switch (m.kind) {
        case Message::Location:
        case Message::Failed:
            m.text = r.text();
            if (r.ok && !printable(m.text)) return refuse("control characters in a text");
            break;
        case Message::Ready: {
            m.page_w = r.i32(), m.page_h = r.i32(), m.pictures = r.i32();
            std::uint32_t n = r.u32();
            if (!r.ok || n > kMaxLinks) return refuse("too many link boxes");
            if (m.page_w <= 0 || m.page_h <= 0 || m.page_w > kMaxSide || m.page_h > kMaxSide || m.pictures < 0)
                return refuse("a page of impossible size");
            // Stops at the first short read; the check after the switch then refuses the message,
            // including the half-read box.
            for (std::uint32_t i = 0; i < n && r.ok; ++i) {
                LinkBox b;
                b.x = r.i32(), b.y = r.i32(), b.w = r.i32(), b.h = r.i32();
                b.href = r.text();
                if (r.ok && (b.w < 0 || b.h < 0 || !printable(b.href))) return refuse("a malformed link box");
                m.links.push_back(std::move(b));
            }
            break;
        }
        case Message::Picture: {
            m.width = r.i32(), m.height = r.i32();
            m.scale = r.f64();
            if (!r.ok || m.width <= 0 || m.height <= 0 || m.width > kMaxSide || m.height > kMaxSide ||
                std::uint64_t(m.width) * std::uint64_t(m.height) > kMaxPixels || !std::isfinite(m.scale) ||
                !(m.scale > 0))
                return refuse("a picture of impossible size");
            std::size_t n = std::size_t(m.width) * std::size_t(m.height);
            // r.left is the payload after the 16 bytes of fields. Requiring an exact match before
            // the resize means the pixel memory is never larger than the data received.
            if (r.left != n * 4) return refuse("a picture whose pixels do not match its size");
            m.pixels.resize(n);
            const auto* px = reinterpret_cast<const unsigned char*>(r.p);
            for (std::size_t i = 0; i < n; ++i)
                m.pixels[i] = std::uint32_t(px[i * 4]) | std::uint32_t(px[i * 4 + 1]) << 8 |
                              std::uint32_t(px[i * 4 + 2]) << 16 | std::uint32_t(px[i * 4 + 3]) << 24;
            r.left = 0;
            break;
        }
    }
    if (!r.ok) return refuse("a message cut short");
    if (r.left != 0) return refuse("a message with bytes left over");
    // Moves on only past an accepted message. An emptied buffer is cleared at once; otherwise the
    // used front is cut off after 1 MiB, so a run of small messages does not shift the remainder
    // each time.
    at_ += 5 + len;
    if (at_ == buf_.size()) buf_.clear(), at_ = 0;
    else if (at_ > (1u << 20)) buf_.erase(0, at_), at_ = 0;
    return std::optional<Message>(std::move(m));
}

}  // namespace advert_channel
