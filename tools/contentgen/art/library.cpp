#include "library.hpp"

namespace gen::art {

Look cycle(int n, int shapes) { return {(n - 1) % shapes, (n - 1) / shapes}; }

const std::vector<Library>& libraries() {
    static const std::vector<Library> all = [] {
        std::vector<Library> v;
        for (auto part : {face_libraries, hair_libraries, top_libraries, bottom_libraries, shoe_libraries,
                          hat_libraries, jewel_libraries, gear_libraries, accessory_libraries})
            for (auto& l : part()) v.push_back(std::move(l));
        return v;
    }();
    return all;
}

const Library* library(const std::string& target) {
    for (auto& l : libraries())
        if (l.target == target) return &l;
    return nullptr;
}

Color pick(const std::vector<std::uint32_t>& palette, const Look& look, int salt) {
    std::size_t n = palette.size();
    // A stride that shares no factor with the palette's size, so that each
    // colourway of a shape gets a colour of its own until the palette runs out.
    std::size_t stride = n % 5 ? 5 : n % 7 ? 7 : 11;
    return rgb(
        palette[(static_cast<std::size_t>(look.tone) * stride + static_cast<std::size_t>(look.shape) * 3 + salt) % n]);
}

}  // namespace gen::art
