// The pack in a binary form for the browser, where reading JSON and
// parsing path data is most of a load: the content model as written from
// a validated pack.json at build time (pack.json stays the artists' format).
// A served file is outside input, so reading it checks every count, value
// and kind against what the model allows, and the loader then validates
// the pack exactly as it does one read from JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stage/content.hpp"

namespace stage {

inline constexpr const char* kPackBinaryName = "pack.bin";

// The bytes of the pack's binary form (the same pack gives the same bytes).
std::string write_pack_binary(const Pack& pack);

// Fills `pack` from the binary form; false, with one problem line, when the
// bytes are not a whole pack of this version.
bool read_pack_binary(std::string_view bytes, Pack& pack, std::vector<std::string>& problems);

}  // namespace stage
