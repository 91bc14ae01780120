/*
 * Turns JSON text into a tree of Value nodes and writes nodes back as text. parse resets the
 * Document and runs a Parser, which keeps open containers in a stack of frames and finished values
 * in a scratch vector. When a container closes, its members move from scratch into doc.members and
 * a single Value takes their place. Containers hold indexes into that table until link turns them
 * into pointers as the last step, so the tree can be walked only after parse returns true. Strings
 * are views into the input or into doc.unescaped; numbers keep their source token beside the
 * double.
 */
#include "stage/json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace stage::json {

// Neither the type nor the index is checked: the value must be an array or object and i below
// size().
const Value& Value::operator[](std::size_t i) const { return kids_[i].value; }

// Null means either that the key is absent or that this value is no object. Small objects are
// scanned; larger ones use a binary search, which depends on the key order set up by
// close_container.
const Value* Value::find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    if (count_ <= 8) {
        for (std::uint32_t i = 0; i < count_; ++i)
            if (kids_[i].key == key) return &kids_[i].value;
        return nullptr;
    }
    auto it = std::lower_bound(kids_, kids_ + count_, key,
                               [](const Member& m, std::string_view k) { return m.key < k; });
    return it != kids_ + count_ && it->key == key ? &it->value : nullptr;
}

namespace {

// The index is the exponent, so an index must stay within 0 to 22; to_double tests that range
// before it looks here.
const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Gathers the digits into an integer m and a decimal exponent exp10, then scales m once. For
// "12.5" m is 125 and exp10 is -1, giving 125 / 10. Tokens outside the exact range go to strtod
// instead.
double to_double(std::string_view t) {
    // A mantissa up to 2^53 and a power of ten up to 1e22 are both exact in a
    // double, so one multiply or divide rounds once, as strtod does.
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    std::uint64_t m = 0;
    int digits = 0, exp10 = 0;
    bool exact = true;
    for (; i < t.size() && digit(t[i]); ++i) {
        // Leading zeros do not count towards the 19 digits, so they cannot push a short number off
        // the fast path.
        if (m == 0 && t[i] == '0') continue;
        // Nineteen digits stay below 10^19, which fits in 64 bits; a twentieth could overflow m.
        // Further digits are counted but dropped, and exact then rules out the fast path.
        if (digits < 19) m = m * 10 + std::uint64_t(t[i] - '0');
        else exact = false;
        ++digits;
    }
    if (digits > 19) exp10 += digits - 19;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && digit(t[i]); ++i) {
            // Zeros straight after the point add no digit but still shift the scale: "0.001" ends
            // with m = 1 and exp10 = -3.
            if (m == 0 && t[i] == '0') {
                --exp10;
                continue;
            }
            if (digits < 19) {
                m = m * 10 + std::uint64_t(t[i] - '0');
                --exp10;
            } else {
                exact = false;
            }
            ++digits;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) eneg = t[i++] == '-';
        int e = 0;
        // The exponent stops growing once it reaches 100000, so a long run of exponent digits
        // cannot overflow the int. The loop still consumes them.
        for (; i < t.size() && digit(t[i]); ++i)
            if (e < 100000) e = e * 10 + (t[i] - '0');
        exp10 += eneg ? -e : e;
    }
    if (exact && m <= (std::uint64_t(1) << 53) && exp10 >= -22 && exp10 <= 22) {
        double v = double(m);
        v = exp10 < 0 ? v / kPow10[-exp10] : v * kPow10[exp10];
        return neg ? -v : v;
    }
    // strtod needs a terminating zero, which a view into the middle of the text does not have,
    // hence the copy.
    std::string copy(t);
    return std::strtod(copy.c_str(), nullptr);
}

class Parser {
public:
    Parser(std::string_view text, Document& doc, ParseError& err) : t_(text), doc_(doc), err_(err) {}

    // One loop reads a value, then an inner loop handles what may follow it: a comma goes back for
    // the next value, a closing bracket finishes a container and looks again, since that container
    // is itself a finished value. The explicit frame stack replaces recursion.
    bool run() {
        // A byte order mark at the start is allowed and skipped.
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        // An open container. Its members are the scratch entries from start onwards; key is the
        // name it has in its own parent, kept here because reading inner members overwrites the
        // local key.
        struct Frame {
            std::size_t start;  // first member in scratch
            std::string_view key;
            std::uint32_t offset;
            bool object;
        };
        std::vector<Frame> frames;
        std::vector<Member> scratch;
        scratch.reserve(64);
        std::string_view key;
        for (;;) {
            // A value is expected here.
            ws();
            if (i_ >= t_.size()) return fail(i_, "the text ends where a value should be");
            char c = t_[i_];
            if (c == '{' || c == '[') {
                // Tested before the push, so kMaxDepth containers may be open at once and the next
                // opening bracket is refused.
                if (int(frames.size()) >= kMaxDepth)
                    return fail(i_, "lists and objects are nested more than " + std::to_string(kMaxDepth) + " deep");
                frames.push_back({scratch.size(), key, std::uint32_t(i_), c == '{'});
                ++i_;
                ws();
                char close = c == '{' ? '}' : ']';
                // An empty container is closed here because the path below goes on to demand a key
                // or a value. That is also why a trailing comma fails: after ',' a member must
                // follow.
                if (i_ < t_.size() && t_[i_] == close) {
                    ++i_;
                    Frame f = frames.back();
                    frames.pop_back();
                    if (!close_container(f.object, f.start, f.offset, f.key, scratch)) return false;
                } else {
                    // Array elements carry an empty key, so the name of the enclosing member must
                    // not leak into them.
                    key = {};
                    if (c == '{' && !member_key(key)) return false;
                    continue;
                }
            } else {
                Member m;
                m.key = key;
                if (!scalar(m.value)) return false;
                scratch.push_back(m);
            }
            // After a value: the next member, or the end of containers.
            for (;;) {
                if (frames.empty()) {
                    ws();
                    if (i_ < t_.size()) return fail(i_, "more text after the end of the JSON document");
                    // With no frame open, scratch holds exactly one entry, the outermost value;
                    // its key is empty.
                    doc_.root = scratch.back().value;
                    link(doc_.root);
                    return true;
                }
                Frame& f = frames.back();
                ws();
                char close = f.object ? '}' : ']';
                if (i_ >= t_.size())
                    return fail(i_, std::string("the text ends inside ") + (f.object ? "an object" : "a list") +
                                        " (a '" + close + "' is missing)");
                char d = t_[i_];
                if (d == ',') {
                    ++i_;
                    if (f.object && !member_key(key)) return false;
                    if (!f.object) key = {};
                    break;
                }
                if (d != close) return fail(i_, std::string("expected ',' or '") + close + "', found " + shown(i_));
                ++i_;
                // f refers into frames, so the frame is popped only after its fields have been
                // used.
                if (!close_container(f.object, f.start, f.offset, f.key, scratch)) return false;
                frames.pop_back();
            }
        }
    }

private:
    bool fail(std::size_t at, std::string reason) {
        err_.offset = at;
        err_.reason = std::move(reason);
        return false;
    }

    // Describes one byte for a message: printable ASCII in quotes, anything else in hex, such as
    // "byte 0x09" for a tab. The caller must have checked that at lies inside the text.
    std::string shown(std::size_t at) const {
        unsigned char c = static_cast<unsigned char>(t_[at]);
        if (c < 0x20 || c >= 0x7F) {
            char b[16];
            std::snprintf(b, sizeof b, "byte 0x%02X", c);
            return b;
        }
        return std::string("'") + char(c) + "'";
    }

    void ws() {
        while (i_ < t_.size()) {
            char c = t_[i_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++i_;
        }
    }

    // Reads a quoted name and its colon, leaving i_ just after the colon. Used after '{' and after
    // each comma in an object.
    bool member_key(std::string_view& key) {
        ws();
        if (i_ >= t_.size()) return fail(i_, "the text ends inside an object (a '}' is missing)");
        if (t_[i_] != '"') return fail(i_, "expected a field name in quotes, found " + shown(i_));
        if (!string(key)) return false;
        ws();
        if (i_ >= t_.size() || t_[i_] != ':')
            return fail(i_, i_ >= t_.size() ? "the text ends after a field name"
                                            : "expected ':' after the field name, found " + shown(i_));
        ++i_;
        return true;
    }

    // False when an object gives a field twice: which of the two was meant
    // is not for the reader to guess.
    bool close_container(bool object, std::size_t start, std::uint32_t offset, std::string_view key,
                         std::vector<Member>& scratch) {
        auto b = scratch.begin() + std::ptrdiff_t(start), e = scratch.end();
        if (object) {
            // True when the keys already rise strictly, which proves both the order and the
            // absence of duplicates, so the sort can be skipped. An empty object passes as well.
            bool strictly = std::adjacent_find(b, e,
                                               [](const Member& x, const Member& y) { return !(x.key < y.key); }) == e;
            if (!strictly) {
                // The sort must be stable: equal keys stay in reading order, so twice[1] below is
                // the later member and the reported offset points at its value.
                std::stable_sort(b, e, [](const Member& x, const Member& y) { return x.key < y.key; });
                // Of equal keys, the second read (the later one) is where the fault is.
                auto twice = std::adjacent_find(b, e, [](const Member& x, const Member& y) { return x.key == y.key; });
                if (twice != e)
                    return fail(twice[1].value.offset_,
                                "the field \"" + std::string(twice->key) + "\" is given twice in one object");
            }
        }
        Value v;
        v.type_ = object ? Type::Object : Type::Array;
        v.offset_ = offset;
        // An index, not a pointer, because the table may still be reallocated. Inner containers
        // close first: for {"a":[1,2]} the numbers take slots 0 and 1, and the member "a" takes
        // slot 2.
        v.first_ = doc_.members.size();
        v.count_ = std::uint32_t(e - b);
        doc_.members.insert(doc_.members.end(), b, e);
        // Drops the children and puts the finished container in their place, so the parent sees it
        // as one more member of its own.
        scratch.resize(start);
        scratch.push_back({key, v});
        return true;
    }

    // Containers point at their members once the member table stops growing.
    void link(Value& root) {
        Member* base = doc_.members.data();
        // first_ and kids_ share storage, so the index is read and overwritten in one step.
        // Running this twice on a value would treat a pointer as an index.
        auto fix = [&](Value& v) {
            if (v.type_ == Type::Array || v.type_ == Type::Object) v.kids_ = base + v.first_;
        };
        for (auto& m : doc_.members) fix(m.value);
        // The root is a separate copy outside the member table, so the loop above does not reach
        // it.
        fix(root);
    }

    // Compares the whole word at i_; substr shortens itself near the end of the text, so "tru"
    // simply fails to match.
    bool literal(const char* word, Value& v, Type type, bool flag) {
        std::size_t n = std::strlen(word);
        if (t_.substr(i_, n) != word) return fail(i_, "expected a value, found " + shown(i_));
        v.type_ = type;
        v.flag_ = flag;
        i_ += n;
        return true;
    }

    // Expects i_ to be on a character of the text, as run has checked. The first character alone
    // decides which kind of value is read.
    bool scalar(Value& v) {
        v.offset_ = std::uint32_t(i_);
        char c = t_[i_];
        switch (c) {
            case '"': {
                std::string_view s;
                if (!string(s)) return false;
                v.type_ = Type::String;
                v.str_ = s.data();
                v.len_ = std::uint32_t(s.size());
                return true;
            }
            case 't': return literal("true", v, Type::Boolean, true);
            case 'f': return literal("false", v, Type::Boolean, false);
            case 'n': return literal("null", v, Type::Null, false);
            default:
                if (c == '-' || digit(c)) return number(v);
                return fail(i_, "expected a value, found " + shown(i_));
        }
    }

    // Checks the JSON grammar first, moving j ahead while i_ stays put, and converts the token
    // only once its shape is known to be valid. i_ advances on success.
    bool number(Value& v) {
        std::size_t s = i_, j = i_;
        if (t_[j] == '-') ++j;
        if (j >= t_.size() || !digit(t_[j])) return fail(j, "a number needs a digit after '-'");
        if (t_[j] == '0') {
            ++j;
            if (j < t_.size() && digit(t_[j])) return fail(j, "a number cannot start with 0 followed by digits");
        } else {
            while (j < t_.size() && digit(t_[j])) ++j;
        }
        bool whole = true;
        if (j < t_.size() && t_[j] == '.') {
            whole = false;
            ++j;
            if (j >= t_.size() || !digit(t_[j])) return fail(j, "a number needs a digit after '.'");
            while (j < t_.size() && digit(t_[j])) ++j;
        }
        if (j < t_.size() && (t_[j] == 'e' || t_[j] == 'E')) {
            whole = false;
            ++j;
            if (j < t_.size() && (t_[j] == '+' || t_[j] == '-')) ++j;
            if (j >= t_.size() || !digit(t_[j])) return fail(j, "a number needs a digit in its exponent");
            while (j < t_.size() && digit(t_[j])) ++j;
        }
        std::string_view tok = t_.substr(s, j - s);
        // Whole numbers beyond 64 bits are read as ordinary floating point.
        std::size_t ndig = tok.size() - (tok[0] == '-');
        // Strings of equal length compare as their numbers do, so no arithmetic can overflow here.
        // The limits are those of unsigned 64 bits for positive and signed 64 bits for negative
        // numbers: 18446744073709551616 is still accepted, but integral() is false for it.
        if (whole && (ndig > 20 || (ndig == 20 && (tok[0] == '-' || tok.substr(0) > "18446744073709551615")) ||
                      (tok[0] == '-' && ndig == 19 && tok.substr(1) > "9223372036854775808")))
            whole = false;
        double d = to_double(tok);
        // A number such as 1e400 becomes infinity in to_double and is refused; one too small for a
        // double is accepted.
        if (!std::isfinite(d))
            return fail(s, "the number " + std::string(tok.substr(0, 40)) + (tok.size() > 40 ? "..." : "") +
                               " is too large");
        v.type_ = Type::Number;
        v.flag_ = whole;
        v.num_ = d;
        // The token is kept because a double cannot hold every 64-bit integer: 9007199254740993 is
        // rounded in num_ but stays exact in text().
        v.str_ = tok.data();
        v.len_ = std::uint32_t(tok.size());
        i_ = j;
        return true;
    }

    // Length of a valid UTF-8 sequence at p, or 0 (no overlongs, no surrogates, at most U+10FFFF).
    static std::size_t utf8(const unsigned char* p, std::size_t left) {
        unsigned char c = p[0];
        // The bounds test comes before the read, so a sequence cut off by the end of the text
        // counts as invalid.
        auto cont = [&](std::size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
        // Lead bytes 0xC0 and 0xC1 are left out because they could only encode characters that fit
        // in one byte.
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            // The second byte narrows the range: after 0xE0 a low one would be overlong, and after
            // 0xED a high one would encode a surrogate. The four-byte case does the same for
            // overlongs and for values past U+10FFFF.
            if (c == 0xE0 && p[1] < 0xA0) return 0;
            if (c == 0xED && p[1] > 0x9F) return 0;
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            if (c == 0xF0 && p[1] < 0x90) return 0;
            if (c == 0xF4 && p[1] > 0x8F) return 0;
            return 4;
        }
        return 0;
    }

    // Splits the code point into groups of six bits behind a lead byte that tells the length.
    // U+00E9 becomes 0xC3 0xA9.
    static void put_utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Reads exactly four hex digits at a position without moving i_. When it returns false, out
    // may hold a partial value.
    bool hex4(std::size_t at, std::uint32_t& out) {
        if (at + 4 > t_.size()) return false;
        out = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            char c = t_[k];
            int h = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (h < 0) return false;
            out = out * 16 + std::uint32_t(h);
        }
        return true;
    }

    // At the opening quote. Plain strings stay views into the text.
    bool string(std::string_view& out) {
        // s marks the first byte of the content and stays fixed; i_ moves on past each piece
        // already handled. Errors about a missing closing quote point at s - 1, the opening one.
        std::size_t s = ++i_;
        std::string* buf = nullptr;
        const auto* u = reinterpret_cast<const unsigned char*>(t_.data());
        for (;;) {
            std::size_t j = i_;
            while (j < t_.size() && u[j] >= 0x20 && u[j] < 0x80 && u[j] != '"' && u[j] != '\\') ++j;
            // Once an escape has been seen, each plain run must be copied too, since the result no
            // longer matches the source bytes.
            if (buf) buf->append(t_.data() + i_, j - i_);
            i_ = j;
            if (i_ >= t_.size()) return fail(s - 1, "a text in quotes is not closed");
            unsigned char c = u[i_];
            if (c == '"') {
                out = buf ? std::string_view(*buf) : t_.substr(s, i_ - s);
                ++i_;
                return true;
            }
            if (c < 0x20) return fail(i_, "a control character inside quotes (write it as \\n, \\t or \\u00XX)");
            if (c >= 0x80) {
                std::size_t n = utf8(u + i_, t_.size() - i_);
                if (!n) return fail(i_, "the text is not valid UTF-8");
                if (buf) buf->append(t_.data() + i_, n);
                i_ += n;
                continue;
            }
            // A backslash: from here on the string is copied out.
            if (!buf) {
                // The buffer starts with what was read before the first escape. A deque does not
                // move its elements when it grows at the end, so the views handed out earlier stay
                // valid.
                buf = &doc_.unescaped.emplace_back(t_.substr(s, i_ - s));
            }
            if (i_ + 1 >= t_.size()) return fail(s - 1, "a text in quotes is not closed");
            char e = t_[i_ + 1];
            const char* simple = std::strchr("\"\\/bfnrt", e);
            // strchr also finds the terminating zero of its string, so a zero byte after the
            // backslash has to be excluded explicitly.
            if (e != 0 && simple) {
                static const char repl[] = "\"\\/\b\f\n\r\t";
                // The two strings run in parallel: the position of the escape letter in one is the
                // position of its character in the other.
                buf->push_back(repl[simple - "\"\\/bfnrt"]);
                i_ += 2;
                continue;
            }
            if (e != 'u')
                return fail(i_, "\\" + std::string(1, e) +
                                    " is not an escape (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)");
            std::uint32_t cp = 0;
            if (!hex4(i_ + 2, cp)) return fail(i_, "\\u needs four hex digits");
            std::size_t at = i_;
            i_ += 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                std::uint32_t lo = 0;
                if (t_.substr(i_, 2) != "\\u" || !hex4(i_ + 2, lo) || lo < 0xDC00 || lo > 0xDFFF)
                    return fail(at, "\\u" + std::string(t_.substr(at + 2, 4)) +
                                        " begins a surrogate pair that is not completed");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i_ += 6;
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                return fail(at, "\\u" + std::string(t_.substr(at + 2, 4)) + " is half of a surrogate pair");
            }
            put_utf8(*buf, cp);
        }
    }

    std::string_view t_;
    std::size_t i_ = 0;
    Document& doc_;
    ParseError& err_;
};

bool parse(std::string_view text, Document& doc, ParseError& err) {
    // Whatever the document held is discarded first, so views and pointers from an earlier parse
    // into it become invalid. After a failure the root is null.
    doc = Document{};
    // Offsets, lengths and counts are stored in 32 bits; this limit is what makes the narrowing
    // casts in the parser lossless.
    if (text.size() >= 0xFFFFFFFFu) {
        err = {0, "the text is too long"};
        return false;
    }
    // About one member per dozen bytes of a pack: one allocation, no regrowth.
    doc.members.reserve(text.size() / 12 + 16);
    return Parser(text, doc, err).run();
}

namespace {

// Shortest digits that read back the same, laid out as the old reader wrote
// floating point: plain between 1e-5 and 1e15, else d.ddde+XX; ".0" on whole values.
std::string float_text(double d) {
    char b[40];
    // Tries one significant digit, then two, and so on until the text reads back as d. Seventeen
    // digits are enough for any finite double.
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(b, sizeof b, "%.*e", p - 1, d);
        if (std::strtod(b, nullptr) == d) break;
    }
    // b is [-]d[.ddd]e[+-]XX
    std::string s(b);
    bool neg = s[0] == '-';
    if (neg) s.erase(0, 1);
    std::size_t e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (s[k] != '.') digits += s[k];
    // For 1500 the text is "1.5e+03", so digits is "15", n is 2 and k is 4.
    int n = int(digits.size()), k = exp + 1;  // value = 0.digits * 10^k
    std::string out;
    if (k > 0 && k <= 15) {
        // When the digits end before the point they are padded with zeros: "15" with k = 4 gives
        // "1500.0". Otherwise the point falls among them: "123456" with k = 3 gives "123.456".
        if (n <= k) out = digits + std::string(std::size_t(k - n), '0') + ".0";
        else out = digits.substr(0, std::size_t(k)) + "." + digits.substr(std::size_t(k));
    } else if (k <= 0 && k > -4) {
        // 0.00012 has digits "12" and k = -3, so three zeros follow the point. The next power
        // down, k = -4, takes the exponent form, as in "1e-05".
        out = "0." + std::string(std::size_t(-k), '0') + digits;
    } else {
        out = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "");
        char eb[16];
        std::snprintf(eb, sizeof eb, "e%c%02d", k - 1 < 0 ? '-' : '+', std::abs(k - 1));
        out += eb;
    }
    return neg ? "-" + out : out;
}

void quote(std::string_view s, std::string& out) {
    out += '"';
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", c);
                    out += b;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// Explicit stack: the depth is capped by the parser, the length here.
void dump_into(const Value& root, std::string& out, std::size_t max) {
    // A value being written and the index of its next member; scalars leave next at 0.
    struct Step {
        const Value* v;
        std::size_t next;
    };
    std::vector<Step> stack{{&root, 0}};
    // Stops soon after the limit is passed, so a large tree is not written out in full. The output
    // may overshoot, and dump trims it.
    while (!stack.empty() && out.size() <= max) {
        Step& st = stack.back();
        const Value& v = *st.v;
        if (v.is_array() || v.is_object()) {
            bool obj = v.is_object();
            if (st.next == 0) out += obj ? '{' : '[';
            // Not an else of the test above: an empty container writes both brackets in the same
            // pass.
            if (st.next == v.size()) {
                out += obj ? '}' : ']';
                stack.pop_back();
                continue;
            }
            if (st.next > 0) out += ',';
            // next is advanced before the push below, which may reallocate the stack and leave st
            // dangling. m stays valid because it refers to the document's table.
            const Member& m = v.begin()[st.next++];
            if (obj) {
                quote(m.key, out);
                out += ':';
            }
            stack.push_back({&m.value, 0});
            continue;
        }
        switch (v.type()) {
            case Type::Null: out += "null"; break;
            case Type::Boolean: out += v.boolean() ? "true" : "false"; break;
            case Type::String: quote(v.text(), out); break;
            case Type::Number:
                // Integral numbers are written from their token, so they lose no digits; other
                // numbers are rebuilt from the double and may look different from the source.
                if (!v.integral()) out += float_text(v.number());
                else if (v.text() == "-0") out += "0";
                else out += v.text();
                break;
            default: break;
        }
        stack.pop_back();
    }
}

}  // namespace

std::string dump(const Value& v, std::size_t max_chars) {
    std::string out;
    dump_into(v, out, max_chars);
    // The cut counts bytes, and the dots come on top, so the result can be max_chars + 3 bytes
    // long.
    if (out.size() > max_chars) {
        out.resize(max_chars);
        out += "...";
    }
    return out;
}

}  // namespace stage::json
