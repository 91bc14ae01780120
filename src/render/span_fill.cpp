/*
 * Paints horizontal spans, each with one alpha, onto the image behind a cairo context. open()
 * comes first: it decides whether the pixels can be written directly and works out the clip in
 * device space. The fills then either blend into the image's memory, cut to the clip rectangles,
 * or turn the spans into a mask that cairo composites. Spans are in device pixels and must come
 * ordered by y, because the first and last give the vertical extent.
 */
#include "render/span_fill.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/composite.hpp"
#include "render/item_images.hpp"

namespace render {

namespace {

// The limit keeps later casts to int in range; infinities fail it, and NaN fails the comparison
// with its floor.
bool whole(double v) { return v == std::floor(v) && std::abs(v) < 1e9; }

// A mask's bytes kept between fills.
constexpr std::size_t kKeptMask = 256 << 10;

}  // namespace

// False means the spans cannot be drawn on this context at all. True with data_ unset still works,
// through the mask.
bool SpanTarget::open(cairo_t* cr) {
    close();
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_surface_t* s = cairo_get_group_target(cr);
    // Images only: they composite at once, so a mask may go right after.
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    double sx, sy, ox, oy;
    cairo_surface_get_device_scale(s, &sx, &sy);
    cairo_surface_get_device_offset(s, &ox, &oy);
    // A fraction of a pixel would shift the pixel grid under the mask.
    if (sx != 1 || sy != 1 || !whole(ox) || !whole(oy)) return false;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // The image's own pixels, in device space.
    const PixelBox image{-int(ox), -int(oy), w - int(ox), h - int(oy)};
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Cairo gives the clip in user space, so the identity matrix makes it device space; the
    // caller's matrix is put back right after.
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    double c0, r0, c1, r1;
    cairo_clip_extents(cr, &c0, &r0, &c1, &r1);
    cairo_set_matrix(cr, &m);
    cr_ = cr, surface_ = s;
    cairo_format_t f = cairo_image_surface_get_format(s);
    // A clip that is not made of rectangles comes back with an error status. The pixel loops also
    // need 32-bit pixels.
    bool direct = clip->status == CAIRO_STATUS_SUCCESS && (f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24);
    rects_.clear();
    for (int i = 0; direct && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        // A fractional clip edge covers its pixels partly, which cutting spans at whole pixels
        // cannot show, so one such rectangle sends everything to the mask.
        direct = whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
        PixelBox b{std::max(int(r.x), image.x0), std::max(int(r.y), image.y0), std::min(int(r.x + r.width), image.x1),
                   std::min(int(r.y + r.height), image.y1)};
        if (direct && !b.empty()) rects_.push_back(b);
    }
    cairo_rectangle_list_destroy(clip);
    // Overlapping rectangles would draw their common pixels twice.
    for (std::size_t i = 0; direct && i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            const PixelBox &a = rects_[i], &b = rects_[j];
            // Rectangles that merely touch pass: for 0 to 10 and 10 to 20, 10 < 10 is false.
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) direct = false;
        }
    if (direct) {
        cairo_surface_flush(s);
        data_ = cairo_image_surface_get_data(s);
        stride_ = cairo_image_surface_get_stride(s);
        ox_ = int(ox), oy_ = int(oy);
    }
    if (data_) {
        // With no rectangle left the bounds stay empty, and nothing is reached.
        bounds_ = {0, 0, 0, 0};
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const PixelBox& r = rects_[i];
            bounds_ = i == 0 ? r
                             : PixelBox{std::min(bounds_.x0, r.x0), std::min(bounds_.y0, r.y0),
                                        std::max(bounds_.x1, r.x1), std::max(bounds_.y1, r.y1)};
        }
    } else {
        // Clip extents can be huge, and casting a double beyond int's range is undefined. Rounding
        // outwards below keeps partly clipped pixels inside the bounds.
        auto in = [](double v) { return std::clamp(v, -1e9, 1e9); };
        bounds_ = {std::max(int(std::floor(in(c0))), image.x0), std::max(int(std::floor(in(r0))), image.y0),
                   std::min(int(std::ceil(in(c1))), image.x1), std::min(int(std::ceil(in(r1))), image.y1)};
    }
    return true;
}

// Tests each rectangle when writing directly, since bounds_ also spans the gaps: with clips 0 to
// 10 and 20 to 30, a shape from 12 to 18 is within the bounds but reaches nothing.
bool SpanTarget::reaches(double x0, double y0, double x1, double y1) const {
    auto meets = [&](const PixelBox& b) { return x0 < b.x1 && x1 > b.x0 && y0 < b.y1 && y1 > b.y0; };
    if (!data_) return meets(bounds_);
    for (const PixelBox& r : rects_)
        if (meets(r)) return true;
    return false;
}

// Hands `put` the parts of each span inside the clip and gathers the box they touch, to report it
// to cairo. The spans must not be empty.
template <class Put>
void SpanTarget::clipped(const std::vector<Span>& spans, const Put& put) {
    // The box starts inside out, so if no part is put, hi_x stays at or below lo_x and nothing is
    // marked.
    int lo_x = bounds_.x1, lo_y = bounds_.y1, hi_x = bounds_.x0, hi_y = bounds_.y0;
    if (rects_.size() == 1) {
        // The spans are within the one rectangle already.
        for (const Span& s : spans) {
            lo_x = std::min(lo_x, s.x), hi_x = std::max(hi_x, s.x + s.len);
            put(s, s.x, s.x + s.len);
        }
        lo_y = spans.front().y, hi_y = spans.back().y + 1;
    } else {
        for (const Span& s : spans)
            for (const PixelBox& r : rects_) {
                if (s.y < r.y0 || s.y >= r.y1) continue;
                // A span from 5 to 15 against clips 0 to 8 and 12 to 20 is put as 5 to 8 and 12 to
                // 15.
                int x0 = std::max(s.x, r.x0), x1 = std::min(s.x + s.len, r.x1);
                if (x1 <= x0) continue;
                lo_x = std::min(lo_x, x0), hi_x = std::max(hi_x, x1);
                lo_y = std::min(lo_y, s.y), hi_y = std::max(hi_y, s.y + 1);
                put(s, x0, x1);
            }
    }
    if (hi_x > lo_x) cairo_surface_mark_dirty_rectangle(surface_, lo_x, lo_y, hi_x - lo_x, hi_y - lo_y);
}

void SpanTarget::fill(const std::vector<Span>& spans, const stage::Color& colour) {
    // The empty check also protects the front() and back() calls further down.
    if (!surface_ || spans.empty() || colour.a == 0) return;
    if (data_) write(spans, colour);
    else mask(spans, {colour, nullptr, 0, 0, false});
}

void SpanTarget::fill_with_source(const std::vector<Span>& spans) {
    // Uses the mask even where pixels can be written, because only cairo can evaluate the
    // context's source.
    if (surface_ && !spans.empty()) mask(spans, {{}, nullptr, 0, 0, true});
}

// (x, y) is the device pixel where the image's top left corner lies.
void SpanTarget::fill(const std::vector<Span>& spans, cairo_surface_t* image, int x, int y) {
    if (!surface_ || spans.empty()) return;
    if (!data_) return mask(spans, {{}, image, x, y, false});
    cairo_surface_flush(image);
    const auto* px = cairo_image_surface_get_data(image);
    const int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    const int is = cairo_image_surface_get_stride(image);
    // An empty image would also give the clamps below an upper limit under their lower one.
    if (!px || iw < 1 || ih < 1 || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return mask(spans, {{}, image, x, y, false});
    cairo_surface_flush(surface_);
    clipped(spans, [&](const Span& s, int x0, int x1) {
        auto* row = reinterpret_cast<std::uint32_t*>(data_ + std::ptrdiff_t(s.y + oy_) * stride_) + ox_;
        // Beyond its edges the image's edge pixels go on (pad).
        const auto* from = reinterpret_cast<const std::uint32_t*>(px +
                                                                  std::ptrdiff_t(std::clamp(s.y - y, 0, ih - 1)) * is);
        // For an image 4 wide at x 10, device column 8 reads its column 0 and column 15 its column
        // 3.
        for (int i = x0; i < x1; ++i) row[i] = raster::over(from[std::clamp(i - x, 0, iw - 1)], s.alpha, row[i]);
    });
}

// The mask covers just the spans' box. Cairo applies the clip here, so the spans are not cut
// first.
void SpanTarget::mask(const std::vector<Span>& spans, const Source& source) {
    int x0 = spans.front().x, x1 = x0 + spans.front().len;
    for (const Span& s : spans) x0 = std::min(x0, s.x), x1 = std::max(x1, s.x + s.len);
    const int y0 = spans.front().y, y1 = spans.back().y + 1;
    // Cairo wants aligned rows, so the stride can exceed the width: 5 pixels take 8 bytes.
    const int w = x1 - x0, h = y1 - y0, stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    // Zero leaves the gaps between spans untouched.
    mask_.assign(std::size_t(stride) * std::size_t(h), 0);
    for (const Span& s : spans)
        std::memset(&mask_[std::size_t(s.y - y0) * stride + std::size_t(s.x - x0)], s.alpha, std::size_t(s.len));
    // The surface borrows mask_'s memory, so it has to be destroyed before that buffer is released
    // or resized.
    cairo_surface_t* m = cairo_image_surface_create_for_data(mask_.data(), CAIRO_FORMAT_A8, w, h, stride);
    cairo_save(cr_);
    // The mask and the image are placed in device pixels, so the user matrix must not apply; the
    // restore also brings back the caller's source.
    cairo_identity_matrix(cr_);
    if (source.current) {
        // The context's own, fixed to the user space it was set in.
    } else if (source.image) {
        set_image_source(cr_, source.image, source.x, source.y);
    } else {
        const stage::Color& c = source.colour;
        cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    }
    cairo_mask_surface(cr_, m, x0, y0);
    cairo_restore(cr_);
    cairo_surface_destroy(m);
    // A screen-wide mask at 4x is megabytes: not kept between fills.
    if (mask_.capacity() > kKeptMask) std::vector<unsigned char>().swap(mask_);
}

void SpanTarget::write(const std::vector<Span>& spans, const stage::Color& colour) {
    const std::uint32_t src = raster::premultiplied(colour);
    // Pixels changed behind cairo's back: it must not hold a copy of them.
    cairo_surface_flush(surface_);
    clipped(spans, [&](const Span& s, int x0, int x1) {
        // Adding the offsets here lets row[] be indexed by device column, the same coordinate the
        // spans use.
        auto* row = reinterpret_cast<std::uint32_t*>(data_ + std::ptrdiff_t(s.y + oy_) * stride_) + ox_;
        raster::blend(row, x0, x1, src, s.alpha);
    });
}

}  // namespace render
