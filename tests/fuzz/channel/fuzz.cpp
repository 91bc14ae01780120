// The main program's reader of what the advert view sends: whatever bytes
// come, in whatever pieces, it yields well-formed messages within its
// bounds or one failure, and never holds more than it allowed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/desktop/advert_channel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the allowed picture size and how the rest is cut up.
    const std::uint64_t allowed = std::uint64_t(data[0] % 16 + 1) * 64;
    const std::size_t piece = data[1] % 7 + 1;
    advert_channel::Decoder decoder(allowed);
    const char* p = reinterpret_cast<const char*>(data + 2);
    std::size_t left = size - 2;
    bool failed = false;
    while (left && !failed) {
        std::size_t n = std::min(piece, left);
        decoder.feed(p, n);
        p += n, left -= n;
        for (;;) {
            auto m = decoder.next();
            if (!m) {
                failed = true;
                if (decoder.next()) std::abort();  // a failure stays
                break;
            }
            if (!m.value()) break;
            const auto& msg = *m.value();
            if (msg.kind == advert_channel::Message::Picture &&
                (std::uint64_t(msg.width) * std::uint64_t(msg.height) > allowed ||
                 msg.pixels.size() != std::size_t(msg.width) * std::size_t(msg.height) || !(msg.scale > 0)))
                std::abort();
            if (msg.text.size() > advert_channel::kMaxText) std::abort();
            for (unsigned char c : msg.text)
                if (c < 0x20 || c == 0x7f) std::abort();
        }
    }
    return 0;
}
