/*
 * Turns 16-bit samples into a complete MP3 in memory with LAME. The encoder is configured once,
 * fed in chunks and flushed, with its output gathered in one byte vector. The opening frame of
 * that vector is then overwritten with the finished tag, so the steps must keep this order.
 */
#include "mp3.hpp"

#include <lame/lame.h>

#include <memory>

namespace gen {

// Stereo samples are interleaved, left then right. Each failure returns an empty vector and sets
// error; success leaves error untouched.
std::vector<std::uint8_t> mp3_bytes(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps,
                                    std::string& error) {
    if (channels != 1 && channels != 2)
        return error = "the MP3 encoder takes one or two channels", std::vector<std::uint8_t>{};
    // lame_close as the deleter frees the encoder on every return path.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> enc(lame_init(), lame_close);
    if (!enc) return error = "the MP3 encoder does not start", std::vector<std::uint8_t>{};
    lame_set_in_samplerate(enc.get(), rate);
    lame_set_out_samplerate(enc.get(), rate);
    lame_set_num_channels(enc.get(), channels);
    // Joint stereo: what the two sides share is stored once.
    lame_set_mode(enc.get(), channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(enc.get(), vbr_abr);
    lame_set_VBR_mean_bitrate_kbps(enc.get(), kbps);
    lame_set_bWriteVbrTag(enc.get(), 1);  // the frame that tells decoders the delay and padding
    // An automatic ID3 tag would come before the first frame, and the copy at the end relies on
    // that frame starting at byte 0.
    lame_set_write_id3tag_automatic(enc.get(), 0);
    if (lame_init_params(enc.get()) < 0)
        return error = "the MP3 encoder refuses its settings", std::vector<std::uint8_t>{};

    std::vector<std::uint8_t> out;
    // Room for LAME's worst case, even if all samples came in one call: 1000 samples give 7200 +
    // 1250 = 8450 bytes.
    std::vector<std::uint8_t> buf(7200 + samples.size() * 5 / 4);
    // 32768 frames a call, so a stereo pair is never split: 100000 stereo values go in as 65536
    // and 34464, or 32768 and 17232 frames.
    const std::size_t step = std::size_t(channels) << 15;
    for (std::size_t at = 0; at < samples.size(); at += step) {
        std::size_t n = std::min(step, samples.size() - at);
        std::vector<short> chunk(samples.begin() + at, samples.begin() + at + n);
        int frames = static_cast<int>(n / channels);
        int got = channels == 1 ? lame_encode_buffer(enc.get(), chunk.data(), chunk.data(), frames, buf.data(),
                                                     static_cast<int>(buf.size()))
                                : lame_encode_buffer_interleaved(enc.get(), chunk.data(), frames, buf.data(),
                                                                 static_cast<int>(buf.size()));
        // Zero is no error: the encoder may hold samples back until it can fill a frame.
        if (got < 0) return error = "the MP3 encoder fails (" + std::to_string(got) + ")", std::vector<std::uint8_t>{};
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    // Without the flush, the samples still held inside the encoder would be missing from the end.
    int got = lame_encode_flush(enc.get(), buf.data(), static_cast<int>(buf.size()));
    if (got < 0) return error = "the MP3 encoder fails (" + std::to_string(got) + ")", std::vector<std::uint8_t>{};
    out.insert(out.end(), buf.begin(), buf.begin() + got);
    // The first frame was kept free for the tag, now that lengths are known.
    std::size_t tag = lame_get_lametag_frame(enc.get(), buf.data(), buf.size());
    // The size check also keeps the copy below within out.
    if (tag == 0 || tag > out.size()) return error = "the MP3 encoder wrote no tag frame", std::vector<std::uint8_t>{};
    std::copy(buf.begin(), buf.begin() + tag, out.begin());
    return out;
}

}  // namespace gen
