// A 32-bit bitmap with alpha: premultiplied ARGB, one uint32 a pixel
// (0xAARRGGBB in native order), rows packed without padding. Built only by
// make(), so its size always matches its pixels.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace base {

// Leaves new elements unset: a bitmap is filled once, by make().
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
};

class Bitmap {
public:
    // What the painter can draw into: cairo's side limit, and a pixel budget
    // far above any stage so that a picture never takes the machine's memory.
    static constexpr int kMaxSide = 32767;
    static constexpr std::size_t kMaxPixels = std::size_t(1) << 28;

    Bitmap() = default;  // empty

    // Refuses a size it cannot hold: non-positive, past the limits, or more
    // than memory allows.
    static Result<Bitmap> make(int width, int height, std::uint32_t fill = 0) {
        std::string size = std::to_string(width) + " x " + std::to_string(height);
        if (width < 1 || height < 1) return fail("a picture of " + size + " pixels has no size");
        if (width > kMaxSide || height > kMaxSide || std::size_t(width) * std::size_t(height) > kMaxPixels)
            return fail("a picture of " + size + " pixels is too large");
        Bitmap b;
        try {
            b.pixels_.resize(std::size_t(width) * std::size_t(height));
        } catch (const std::bad_alloc&) {
            return fail("not enough memory for a picture of " + size + " pixels");
        }
        b.width_ = width;
        b.height_ = height;
        b.fill(fill);
        return b;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    bool operator==(const Bitmap&) const = default;

    void fill(std::uint32_t colour) {
        // A colour of four equal bytes (clear, opaque white) is one memset.
        if (colour == (colour & 0xFFu) * 0x01010101u)
            std::memset(pixels_.data(), int(colour & 0xFFu), pixels_.size() * sizeof(std::uint32_t));
        else std::fill(pixels_.begin(), pixels_.end(), colour);
    }

    // Bytes from one row to the next.
    int stride() const { return width_ * 4; }

    // Row y, or an empty span outside the bitmap.
    std::span<std::uint32_t> row(int y) {
        if (y < 0 || y >= height_) return {};
        return {pixels_.data() + std::size_t(y) * std::size_t(width_), std::size_t(width_)};
    }
    std::span<const std::uint32_t> row(int y) const {
        if (y < 0 || y >= height_) return {};
        return {pixels_.data() + std::size_t(y) * std::size_t(width_), std::size_t(width_)};
    }
    // The pixel at (x, y); 0 (transparent) outside the bitmap.
    std::uint32_t at(int x, int y) const {
        auto r = row(y);
        return x >= 0 && std::size_t(x) < r.size() ? r[std::size_t(x)] : 0;
    }

    // Every pixel, row after row: for drawing libraries that take a buffer.
    std::span<std::uint32_t> pixels() { return pixels_; }
    std::span<const std::uint32_t> pixels() const { return pixels_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> pixels_;
};

}  // namespace base
