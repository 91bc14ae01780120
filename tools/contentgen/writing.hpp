// Writing the pack folder: pack.json in the documented schema, the sound
// files and the font.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "stage/content.hpp"

namespace gen {

// pack.json's text for a pack in memory; runs of equal frames are written
// once with "repeat".
std::string pack_json(const stage::Pack& pack);

// Writes bytes to a temporary file beside `file` and renames it into place,
// so a reader never sees half a file. Returns an error text, empty on success.
std::string write_file(const std::filesystem::path& file, const void* data, std::size_t size);

}  // namespace gen
