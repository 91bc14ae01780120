// The stage's part of the window's picture: black bars, the stage's
// background, the stage drawn at the letterbox fit. The window's loop draws
// every frame through it, and the build draws the title picture the
// starter shows through it, so that the two are the same pixels.
#pragma once

#include "base/result.hpp"
#include "render/painter.hpp"
#include "render/resize_frames.hpp"
#include "stage/letterbox.hpp"
#include "stage/stage.hpp"

typedef struct _cairo cairo_t;

namespace platform::desktop {

// Paints within cr's clip and leaves cr clipped to the screen's rectangle
// (`screen`, device pixels: the arrangement's, or the stage's).
base::Result<> paint_stage(cairo_t* cr, render::CairoPainter& painter, render::ResizeFrames& frames,
                           const stage::Stage& stage, const stage::Letterbox& fit, const stage::Rect& screen,
                           bool resizing);

}  // namespace platform::desktop
