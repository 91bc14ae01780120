// The pack in a binary form, quicker to read than JSON and its path data:
// the content model as written from a validated pack.json at build time
// (pack.json stays the artists' format). The browser reads only this; the
// desktop reads it while it was made from the pack.json beside it.
// A served file is outside input, so reading it checks every count, value
// and kind against what the model allows, and the loader then validates
// the pack exactly as it does one read from JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stage/content.hpp"

namespace stage {

inline constexpr const char* kPackBinaryName = "pack.bin";

// A digest of pack.json's bytes (never 0), kept in the binary form made
// from them: it tells whether the binary form is still that pack.json's.
std::uint64_t pack_text_digest(std::string_view text);

// The bytes of the pack's binary form (the same pack gives the same bytes),
// made from the pack.json whose digest is `made_from` (0: none said).
std::string write_pack_binary(const Pack& pack, std::uint64_t made_from = 0);

// The digest of the pack.json the bytes were made from; 0 when they are no
// binary pack of this version, or say none.
std::uint64_t pack_binary_made_from(std::string_view bytes);

// Fills `pack` from the binary form; false, with one problem line, when the
// bytes are not a whole pack of this version. `paths_in_range` as for
// read_pack_json.
bool read_pack_binary(std::string_view bytes, Pack& pack, std::vector<std::string>& problems,
                      bool* paths_in_range = nullptr);

}  // namespace stage
