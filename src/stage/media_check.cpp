/*
 * Judges picture and sound files from their raw bytes and answers with text: an empty string means
 * acceptable, anything else is a phrase that reads on after the file's name. The path overloads
 * load the file through read_media_file, pass on its refusal, and otherwise hand the bytes to the
 * overload that does the checking. Sounds split by signature into a WAV chunk walk or an MPEG
 * frame walk; both end in length_problem with a duration and a size at the mixer's format. Nothing
 * is kept between calls.
 */
#include "stage/media_check.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace stage {

namespace {

// Six significant digits without trailing zeros, so 600.0 prints as "600" where std::to_string
// would give "600.000000".
std::string num(double v) {
    std::ostringstream o;
    o.precision(6);
    o << v;
    return o.str();
}

// The top byte is widened to unsigned before the shift, since as a promoted int a value of 0x80 or
// more would reach the sign bit.
std::uint32_t be32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint32_t le32(const unsigned char* p) { return std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]; }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[1] << 8 | p[0]); }

}  // namespace

std::string read_media_file(const std::filesystem::path& file, const MediaLimits& limits,
                            std::vector<unsigned char>& out) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return "cannot be read (" + ec.message() + ")";
    // Tested before the resize, so an oversized file costs no memory.
    if (size > limits.file_bytes)
        return "is " + std::to_string(size) + " bytes, more than " + std::to_string(limits.file_bytes);
    std::ifstream in(file, std::ios::binary);
    out.resize(std::size_t(size));
    // Reading fewer bytes than the size found above also sets the stream's fail state, so a file
    // that shrank meanwhile is refused. An empty file passes here and is refused later by the
    // format checks.
    if (!in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size))) return "cannot be read";
    return "";
}

// What the samples cost once the mixer holds them: converted to its own
// rate and channels (the file's are no bound: 8 kHz mono becomes 44.1 kHz stereo).
std::uint64_t mixer_bytes(std::uint64_t frames, std::uint32_t rate, const MediaLimits& limits) {
    // The rate must not be 0: the WAV path checks its range first, and the MP3 path takes it from
    // a table. For example, 8000 frames at 8 kHz become 44100 at the default mixer rate, which is
    // 176400 bytes in stereo.
    double at_mixer = std::ceil(double(frames) * limits.mixer_rate / rate);
    return std::uint64_t(at_mixer) * limits.mixer_channels * 2;
}

// Values equal to a limit pass. Duration is tested first, so a sound over both limits is reported
// by its seconds.
std::string length_problem(double seconds, std::uint64_t decoded, const MediaLimits& limits) {
    if (seconds > limits.sound_seconds) return "lasts " + num(seconds) + " s, more than " + num(limits.sound_seconds);
    if (decoded > limits.sound_decoded_bytes)
        return "decodes to " + std::to_string(decoded) + " bytes, more than " +
               std::to_string(limits.sound_decoded_bytes);
    return "";
}

namespace {

std::string wav_problem(const std::vector<unsigned char>& b, const MediaLimits& limits, std::uint64_t& decoded) {
    // The chunks start after "RIFF", a four-byte size and "WAVE"; the caller has made sure these
    // 12 bytes exist.
    std::size_t at = 12;
    std::uint32_t rate = 0;
    std::uint16_t channels = 0, bits = 0, format = 0;
    bool has_format = false;
    while (at + 8 <= b.size()) {
        std::uint32_t len = le32(&b[at + 4]);
        const unsigned char* id = &b[at];
        if (std::memcmp(id, "fmt ", 4) == 0 && len >= 16 && at + 8 + 16 <= b.size()) {
            format = le16(&b[at + 8]), channels = le16(&b[at + 10]), rate = le32(&b[at + 12]), bits = le16(&b[at + 22]);
            has_format = true;
            // The extensible form names its real format in a sub-format.
            if (format == 0xfffe && len >= 40 && at + 8 + 26 <= b.size()) format = le16(&b[at + 8 + 24]);
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!has_format) return "is a WAV file with its data before its format";
            if (format != 1 && format != 0xfffe)
                return "is a WAV file that is not PCM (format " + std::to_string(format) + ")";
            // What the mixer converts; anything else it refuses when the sound is first played.
            if (channels < 1 || channels > 8)
                return "is a WAV file of " + std::to_string(channels) + " channels (the mixer plays 1 to 8)";
            if (rate < 1 || rate > 384000)
                return "is a WAV file of " + std::to_string(rate) + " samples a second (the mixer plays 1 to 384000)";
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return "is a WAV file of " + std::to_string(bits) + "-bit samples (the mixer plays 8, 16, 24 or 32)";
            // The chunk may claim more than the file holds, so only bytes present are counted.
            // With 16-bit stereo at 44100, 176400 bytes give 44100 frames, or one second.
            std::uint64_t data = std::min<std::uint64_t>(len, b.size() - at - 8);
            std::uint64_t frames = data / (std::uint64_t(channels) * (bits / 8));
            decoded = mixer_bytes(frames, rate, limits);
            return length_problem(double(frames) / rate, decoded, limits);
        }
        // Chunks are padded to an even length that their size field leaves out: a length of 5
        // moves on by 14.
        at += 8 + std::uint64_t(len) + (len & 1);
    }
    return "is a WAV file without sound data";
}

// Walks the MPEG audio frames: each header gives its frame's length and
// sample count, so the duration is known without decoding. Bytes that are
// no frame are stepped over one at a time, as the decoder resyncs past
// them: frames after a gap or junk are played, so they are counted.
std::string mp3_problem(const std::vector<unsigned char>& b, const MediaLimits& limits, std::uint64_t& decoded) {
    static const int kBitrates[2][16] = {// kbit/s, layer III: MPEG-1, MPEG-2/2.5
                                         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRates[3] = {44100, 48000, 32000};
    std::size_t at = 0;
    if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
        // Tag size: four 7-bit bytes, plus a footer when flagged.
        std::size_t tag = std::size_t(b[6] & 127) << 21 | std::size_t(b[7] & 127) << 14 | std::size_t(b[8] & 127) << 7 |
                          std::size_t(b[9] & 127);
        // Each tag byte carries seven bits, so size bytes 0, 0, 2, 1 mean 257 and the frames start
        // at 267, or 277 with a footer.
        at = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
    }
    double seconds = 0;
    std::uint64_t frames = 0, at_mixer = 0;
    while (at + 4 <= b.size()) {
        const unsigned char* h = &b[at];
        int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        int layer = (h[1] >> 1) & 3;    // 1: layer III
        int bitrate_index = h[2] >> 4, rate_index = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        // These tests must precede the table look-ups: rate index 3 lies outside kRates, and
        // bitrate entries 0 and 15 are zero and would give no usable frame length.
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0 || version == 1 || layer != 1 || bitrate_index == 0 ||
            bitrate_index == 15 || rate_index == 3) {
            ++at;  // junk before, between or after the frames
            continue;
        }
        bool mpeg1 = version == 3;
        int r = kRates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        int kbps = kBitrates[mpeg1 ? 0 : 1][bitrate_index];
        int per_frame = mpeg1 ? 1152 : 576;
        // MPEG-1 at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100, cut to 417 bytes, or 418
        // with padding.
        std::size_t len = std::size_t(per_frame / 8 * kbps * 1000 / r + padding);
        seconds += double(per_frame) / r;
        // Rounded up per frame, so the sum can slightly exceed the whole sound's size: 1152
        // samples at 48 kHz count as 1059 rather than 1058.4.
        at_mixer += mixer_bytes(std::uint64_t(per_frame), std::uint32_t(r), limits);
        ++frames;
        at += len;
    }
    if (!frames) return "is not an MP3 or WAV file";
    decoded = at_mixer;
    return length_problem(seconds, decoded, limits);
}

}  // namespace

std::string picture_problem(const std::vector<unsigned char>& b, const MediaLimits& limits) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature plus a complete IHDR chunk: length, type, 13 bytes of data and
    // checksum. This makes the fixed offsets below valid.
    if (b.size() < 33 || std::memcmp(b.data(), kSig, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0)
        return "is not a PNG file";
    std::uint64_t w = be32(&b[16]), h = be32(&b[20]);
    if (w == 0 || h == 0) return "is a PNG of no pixels";
    // Both sides come from 32-bit fields, so their product fits in 64 bits. By default 16384x1024
    // just passes, while 16384x1025 has too many pixels.
    if (w > limits.picture_side || h > limits.picture_side || w * h > limits.picture_pixels)
        return "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
               std::to_string(limits.picture_pixels) + " (or a side over " + std::to_string(limits.picture_side) + ")";
    return "";
}

std::string picture_problem(const std::filesystem::path& file, const MediaLimits& limits) {
    std::vector<unsigned char> b;
    if (std::string why = read_media_file(file, limits, b); !why.empty()) return why;
    return picture_problem(b, limits);
}

std::string sound_problem(const std::vector<unsigned char>& b, const MediaLimits& limits, std::uint64_t* decoded) {
    std::uint64_t bytes = 0;
    std::string why = b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0
                          ? wav_problem(b, limits, bytes)
                          : mp3_problem(b, limits, bytes);
    // Written even when the sound is refused: 0 if the refusal came before the size was worked
    // out, else the size that was judged.
    if (decoded) *decoded = bytes;
    return why;
}

std::string sound_problem(const std::filesystem::path& file, const MediaLimits& limits) {
    std::vector<unsigned char> b;
    if (std::string why = read_media_file(file, limits, b); !why.empty()) return why;
    return sound_problem(b, limits);
}

}  // namespace stage
