// A pack's pictures, decoded once while the loader checks them and held in
// the pack: the painters draw what was checked and never open the file
// again (a file swapped or linked elsewhere after the load is not seen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "stage/media_check.hpp"

namespace stage {

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // straight (not premultiplied) 8-bit RGBA, rows top down
    std::uint64_t bytes() const { return rgba.size(); }
};

// The PNG decoded, or why not, for a message that names the file: past the
// limits by its header, data that inflates to more or less than its header
// says (a cut or damaged file), or data the decoder refuses.
base::Result<Picture> decode_picture(const std::vector<unsigned char>& png, const MediaLimits& limits = {});

// What the PNG holds decoded, by its header (0 for no PNG header).
std::uint64_t decoded_bytes(const std::vector<unsigned char>& png);

struct Pack;
// For a pack made in memory (the loader does this itself while it checks):
// decodes the picture of every image item into `pack.pictures`; one line
// per picture that cannot be.
std::vector<std::string> decode_pictures(Pack& pack, const MediaLimits& limits = {});

}  // namespace stage
