// What the main program and the advert view process say to each other.
// The main program sends one load request as text lines, then "scale S"
// and "tap X Y" lines; the view answers with framed messages: a kind byte,
// a 32-bit little-endian length, the payload. The view is outside input to
// the main program: every message is checked for size and shape before it
// is used, and nothing it says can make the main program hold more than
// the largest picture it asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace advert_channel {

// Only these addresses are loaded, and only these leave the app.
bool web_address(const std::string& url);

struct Request {
    std::string url;
    int width = 0, height = 0;  // the strip, in stage units
    double scale = 1;           // window pixels to a stage unit
};

constexpr int kMaxSide = 4096;    // of the strip, in stage units
constexpr double kMaxScale = 16;  // window pixels to a stage unit

std::string encode(const Request& r);
// One line of a request, fed in order; true once the request is whole.
class RequestReader {
public:
    base::Result<bool> line(const std::string& l);
    const Request& request() const { return r_; }

private:
    Request r_;
};

// What the main program says once the request is whole.
struct Command {
    enum Kind { Scale, Tap } kind = Scale;
    double scale = 1;     // Scale: window pixels to a stage unit
    double x = 0, y = 0;  // Tap: in the strip, stage units
};
std::optional<Command> command(const std::string& line);
std::string encode(const Command& c);

// The picture of a strip w x h stage units at `scale`, in whole pixels.
int pixels_across(int units, double scale);

struct Message {
    enum Kind : char { Location = 'L', Failed = 'F', Picture = 'P' };
    Kind kind = Failed;
    std::string text;  // Location: the new address; Failed: why
    // Picture: cairo RGB24 pixels, rows packed.
    int width = 0, height = 0;
    double scale = 0;
    std::vector<std::uint32_t> pixels;
};

std::string encode(const Message& m);

constexpr std::size_t kMaxText = 8 * 1024;

// The view's exit status when its display went away under it: no word on
// the channel (nothing of the page's failed), and no status that a crash
// or the namespace's first process (128 + a signal) would give.
constexpr int kDisplayLostStatus = 75;

// Bytes in, whole messages out; once it has failed it stays failed. A
// picture larger than `max_pixels`, or a message longer than any the view
// may send, fails as soon as its header is in: it is never buffered.
class Decoder {
public:
    explicit Decoder(std::uint64_t max_pixels) : max_pixels_(max_pixels) {}
    void allow_pixels(std::uint64_t n) { max_pixels_ = n; }
    void feed(const char* data, std::size_t n) { buf_.append(data, n); }
    // The next whole message, nothing while one is still arriving, or a
    // failure saying what was wrong.
    base::Result<std::optional<Message>> next();
    // Bytes held for a message still arriving.
    std::size_t buffered() const { return buf_.size() - at_; }

private:
    std::uint64_t max_pixels_;
    std::string buf_;
    std::size_t at_ = 0;
    std::string failed_;
};

}  // namespace advert_channel
