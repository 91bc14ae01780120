// The pack's pictures as cairo surfaces, made once from what the loader
// decoded while it checked them: no file is opened again at draw time.
#pragma once

#include <cairo.h>

#include <map>
#include <string>

#include "base/result.hpp"
#include "stage/content.hpp"

namespace render {

class Images {
public:
    explicit Images(const stage::Pack& pack) : pack_(pack) {}
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // Draws an image item scaled into its box.
    base::Result<> draw(cairo_t* cr, const stage::DrawItem& item);

private:
    struct Entry {
        cairo_surface_t* surface = nullptr;
        std::string error;
    };
    const Entry& get(const std::string& name);

    const stage::Pack& pack_;
    std::map<std::string, Entry> entries_;
};

}  // namespace render
