// What every painter is: a clip tree drawn into a bitmap, and overlays over
// it. The clip's stage coordinates map through `to_bitmap` into the bitmap.
// The services hand the app one; the cairo painter, the scan painter and
// the browser's canvas are the ones there are.
#pragma once

#include "base/bitmap.hpp"
#include "base/result.hpp"
#include "stage/geometry.hpp"

namespace stage {

class Clip;
struct Overlay;

class Painter {
public:
    virtual ~Painter() = default;
    virtual base::Result<> draw(const Clip& clip, base::Bitmap& into, const Matrix& to_bitmap) = 0;
    // A picture to keep (a save): the same pixels however often and after
    // whatever the screen drew, so from nothing a painter keeps between draws.
    virtual base::Result<> draw_picture(const Clip& clip, base::Bitmap& into, const Matrix& to_bitmap) {
        return draw(clip, into, to_bitmap);
    }
    // Over what the bitmap holds (a loupe, a focus ring: DrawWalk::overlay),
    // in the bitmap's pixels.
    virtual base::Result<> draw_overlay(base::Bitmap& into, const Overlay& overlay) = 0;
};

}  // namespace stage
