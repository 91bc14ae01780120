/*
 * Writes and reads both halves of the talk with the view process. One half is text lines: a
 * request of url, size and scale closed by "go", then scale and tap commands. The other is binary
 * messages, each a kind byte, a 32-bit length and a body, which Decoder cuts out of its buffer as
 * they become complete. A Decoder that has refused one message goes on refusing.
 */
#include "platform/desktop/advert_channel.hpp"

#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace advert_channel {

namespace {

// Lowest byte first, whatever the machine's order: 0x01020304 goes out as 04 03 02 01.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 255);
}

// Reads the payload of one message, refusing anything out of bounds.
struct Reader {
    const char* p;
    std::size_t left;
    bool ok = true;
    std::uint32_t u32() {
        // Too few bytes give 0 and clear ok for good, so a caller can read several values and test
        // ok once at the end.
        if (left < 4) return ok = false, 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
        p += 4, left -= 4;
        return v;
    }
    int i32() { return int(std::int32_t(u32())); }
    double f64() {
        // The low half comes first, as encode() writes the scale.
        std::uint64_t lo = u32(), hi = u32();
        std::uint64_t bits = lo | (hi << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

// Bytes from 0x80 up pass, so UTF-8 text does; a tab or a line break does not.
bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool finite_scale(double s) { return std::isfinite(s) && s > 0 && s <= kMaxScale; }

}  // namespace

bool web_address(const std::string& url) {
    auto starts = [&](const char* prefix) {
        std::size_t i = 0;
        for (; prefix[i]; ++i)
            if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// Rounds up, with 1 as the least: 50 units at 1.25 are 62.5, so 63 pixels.
int pixels_across(int units, double scale) { return std::max(1, int(std::ceil(units * scale))); }

std::string encode(const Request& r) {
    std::ostringstream o;
    // 17 significant digits bring a double back unchanged, so a scale can be compared with ==
    // after the trip.
    o.precision(17);
    o << "url " << r.url << "\n"
      << "size " << r.width << " " << r.height << "\n"
      << "scale " << r.scale << "\n"
      << "go\n";
    return o.str();
}

// Fills r_ line by line: false asks for more, true means the request is whole, and an error is a
// line that cannot be taken.
base::Result<bool> RequestReader::line(const std::string& l) {
    using base::fail;
    auto rest = [&](std::size_t n) { return l.size() > n ? l.substr(n) : std::string(); };
    if (l.rfind("url ", 0) == 0) {
        r_.url = rest(4);
        if (!web_address(r_.url) || !printable(r_.url) || r_.url.size() > kMaxText) return fail("bad url line");
    } else if (l.rfind("size ", 0) == 0) {
        std::istringstream in(rest(5));
        if (!(in >> r_.width >> r_.height) || r_.width <= 0 || r_.height <= 0 || r_.width > kMaxSide ||
            r_.height > kMaxSide)
            return fail("bad size line");
    } else if (l.rfind("scale ", 0) == 0) {
        std::istringstream in(rest(6));
        if (!(in >> r_.scale) || !finite_scale(r_.scale)) return fail("bad scale line");
    } else if (l == "go") {
        // Tests the url and the width; a missing scale line is not refused.
        if (r_.url.empty() || r_.width <= 0) return fail("an incomplete request");
        return true;
    } else {
        return fail("unknown request line");
    }
    return false;
}

std::optional<Command> command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    Command c;
    if (word == "scale") {
        c.kind = Command::Scale;
        if (!(in >> c.scale) || !finite_scale(c.scale)) return std::nullopt;
    } else if (word == "tap") {
        c.kind = Command::Tap;
        if (!(in >> c.x >> c.y) || !std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    std::string extra;
    // A word left over spoils the whole line: "tap 3 4 5" gives nothing.
    if (in >> extra) return std::nullopt;
    return c;
}

std::string encode(const Command& c) {
    std::ostringstream o;
    o.precision(17);
    if (c.kind == Command::Scale) o << "scale " << c.scale << "\n";
    else o << "tap " << c.x << " " << c.y << "\n";
    return o.str();
}

std::string encode(const Message& m) {
    std::string body;
    switch (m.kind) {
        case Message::Location:
        case Message::Failed: body = m.text; break;
        case Message::Picture: {
            put32(body, std::uint32_t(m.width));
            put32(body, std::uint32_t(m.height));
            std::uint64_t bits;
            std::memcpy(&bits, &m.scale, sizeof bits);
            put32(body, std::uint32_t(bits));
            put32(body, std::uint32_t(bits >> 32));
            // The pixels follow 16 bytes of width, height and scale. A 2 by 1 picture has a body
            // of 16 + 8 = 24 bytes, 29 with its kind and length.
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

// Gives an error, an empty optional when more bytes are needed, or one message; several may be
// waiting, so one call need not drain the buffer.
base::Result<std::optional<Message>> Decoder::next() {
    using base::fail;
    if (!failed_.empty()) return fail(failed_);
    auto refuse = [&](const std::string& why) -> base::Result<std::optional<Message>> {
        // The reason is kept and the buffer freed: after a bad message there is no telling where
        // the next one starts.
        failed_ = why;
        buf_.clear(), buf_.shrink_to_fit(), at_ = 0;
        return fail(why);
    };
    // Kind and length take 5 bytes. at_ moves on once a message is complete, so a partial one is
    // read again from its start.
    if (buf_.size() - at_ < 5) return std::optional<Message>();
    char kind = buf_[at_];
    Reader head{buf_.data() + at_ + 1, 4};
    std::uint64_t len = head.u32();
    std::uint64_t max_len = 0;
    switch (kind) {
        case Message::Location:
        case Message::Failed: max_len = kMaxText; break;
        case Message::Picture: max_len = 16 + max_pixels_ * 4; break;
        default: return refuse("a message of unknown kind " + std::to_string(static_cast<unsigned char>(kind)));
    }
    // Tested before waiting for the body, so an impossible length is refused at once instead of
    // being buffered for.
    if (len > max_len) return refuse("a message of " + std::to_string(len) + " bytes");
    if (buf_.size() - at_ - 5 < len) return std::optional<Message>();
    Reader r{buf_.data() + at_ + 5, std::size_t(len)};
    Message m;
    m.kind = Message::Kind(kind);
    switch (m.kind) {
        case Message::Location:
        case Message::Failed:
            m.text.assign(r.p, r.left);
            r.left = 0;
            if (!printable(m.text)) return refuse("control characters in a text");
            break;
        case Message::Picture: {
            m.width = r.i32(), m.height = r.i32();
            m.scale = r.f64();
            // The signs are tested first, so the casts keep the values, and the product of two
            // 31-bit numbers fits in 64 bits.
            if (!r.ok || m.width <= 0 || m.height <= 0 ||
                std::uint64_t(m.width) * std::uint64_t(m.height) > max_pixels_ || !finite_scale(m.scale))
                return refuse("a picture of impossible size");
            std::size_t n = std::size_t(m.width) * std::size_t(m.height);
            // Must match exactly, which keeps the loop below inside the body.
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
    at_ += 5 + std::size_t(len);
    if (at_ == buf_.size()) buf_.clear(), at_ = 0;
    else if (at_ > (1u << 20)) buf_.erase(0, at_), at_ = 0;
    return std::optional<Message>(std::move(m));
}

}  // namespace advert_channel
