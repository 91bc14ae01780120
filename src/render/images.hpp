// Pictures from the pack's images/ folder, decoded once and kept.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/result.hpp"
#include "stage/content.hpp"

namespace render {

class Images {
public:
    Images() = default;
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // Draws an image item scaled into its box, from the file the walk found.
    base::Result<> draw(cairo_t* cr, const stage::DrawItem& item, const std::filesystem::path& file);

private:
    struct Entry {
        cairo_surface_t* surface = nullptr;
        std::string error;
    };
    const Entry& get(const std::filesystem::path& file);

    std::map<std::string, Entry> entries_;
};

}  // namespace render
