// What the main program and the advert view process say to each other.
// The main program sends one load request as text lines, then "paint S"
// lines; the view answers with framed messages: a kind byte, a 32-bit
// little-endian length, the payload. The view is outside input to the main
// program: every message is checked for size and shape before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/htmlview/limits.hpp"
#include "base/result.hpp"

namespace advert_channel {

struct Request {
    std::string url;
    int width = 0, height = 0;  // the strip, in stage units
    double scale = 1;           // window pixels to a stage unit
    htmlview::Limits limits;
    std::map<std::string, std::string> fonts;  // family to font file
};

std::string encode(const Request& r);
// One line of a request, fed in order; true once the request is whole.
class RequestReader {
public:
    base::Result<bool> line(const std::string& l);
    const Request& request() const { return r_; }

private:
    Request r_;
};
// A "paint S" line's scale, if it is one.
std::optional<double> paint_scale(const std::string& line);
std::string encode_paint(double scale);

struct LinkBox {
    int x = 0, y = 0, w = 0, h = 0;  // in the page, stage units
    std::string href;                // absolute
};

struct Message {
    enum Kind : char { Location = 'L', Failed = 'F', Ready = 'R', Picture = 'P' };
    Kind kind = Failed;
    std::string text;  // Location: the new address; Failed: why
    // Ready: the page, laid out.
    int page_w = 0, page_h = 0, pictures = 0;
    std::vector<LinkBox> links;
    // Picture: cairo RGB24 pixels, rows packed.
    int width = 0, height = 0;
    double scale = 0;
    std::vector<std::uint32_t> pixels;
};

std::string encode(const Message& m);

// What the main program accepts from the view.
constexpr std::size_t kMaxText = 16 * 1024;
constexpr std::size_t kMaxLinks = 4096;
constexpr int kMaxSide = 8192;
constexpr std::uint64_t kMaxPixels = 16u << 20;

// Bytes in, whole messages out; once it has failed it stays failed.
class Decoder {
public:
    void feed(const char* data, std::size_t n) { buf_.append(data, n); }
    // The next whole message, nothing while one is still arriving, or a
    // failure saying what was wrong.
    base::Result<std::optional<Message>> next();

private:
    std::string buf_;
    std::size_t at_ = 0;
    std::string failed_;
};

}  // namespace advert_channel
