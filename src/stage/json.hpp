// A small JSON reader for the content pack: one pass over the text into a
// read-only tree, no recursion (nesting is capped), strings and numbers
// checked as they are read. Objects behave like a sorted map: members are
// kept in key order, and an object that gives a key twice is refused.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace stage::json {

enum class Type : std::uint8_t { Null, Boolean, Number, String, Array, Object };

struct Member;

class Value {
public:
    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Boolean; }
    bool is_number() const { return type_ == Type::Number; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }

    bool boolean() const { return flag_; }
    double number() const { return num_; }
    // A number written as a whole number (no '.', no exponent) that fits 64 bits.
    bool integral() const { return flag_; }
    std::string_view text() const { return {str_, len_}; }  // strings; integral numbers as written

    // Arrays and objects: members in order (an array's keys are empty).
    std::size_t size() const { return count_; }
    const Member* begin() const { return kids_; }
    const Member* end() const;
    const Value& operator[](std::size_t i) const;
    const Value* find(std::string_view key) const;  // objects only

    std::size_t offset() const { return offset_; }  // where it starts in the text

private:
    friend class Parser;
    Type type_ = Type::Null;
    bool flag_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t offset_ = 0;
    std::uint32_t len_ = 0;
    double num_ = 0;
    const char* str_ = "";
    union {
        std::size_t first_ = 0;  // while parsing: index of the first member
        const Member* kids_;
    };
};

struct Member {
    std::string_view key;
    Value value;
};

inline const Member* Value::end() const { return kids_ + count_; }

// Nesting deeper than this is refused: the pack's own depth is a handful.
inline constexpr int kMaxDepth = 256;

struct Document {
    Value root;
    std::vector<Member> members;
    std::deque<std::string> unescaped;  // strings that held escapes
};

struct ParseError {
    std::size_t offset = 0;  // byte where the fault is
    std::string reason;      // in plain words, without the position
};

// Parses text; the document refers into text, which must outlive it.
// False on a fault, described in err.
bool parse(std::string_view text, Document& doc, ParseError& err);

// The value in JSON, for messages; longer than max_chars it is cut with "...".
std::string dump(const Value& v, std::size_t max_chars = 120);

// Exact decimal to double as strtod reads it, for a token already checked
// to be a number; fast for the short numbers a pack is full of.
double to_double(std::string_view token);

}  // namespace stage::json
