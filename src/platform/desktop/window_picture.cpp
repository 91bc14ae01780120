/*
 * Paints the whole clip black before narrowing it to the screen's rectangle, so the background and
 * the stage cannot spill onto the bars.
 */
#include "platform/desktop/window_picture.hpp"

#include <cairo.h>

namespace platform::desktop {

base::Result<> paint_stage(cairo_t* cr, render::CairoPainter& painter, render::ResizeFrames& frames,
                           const stage::Stage& stage, const stage::Letterbox& fit, const stage::Rect& screen,
                           bool resizing) {
    const auto& info = stage.pack().stage;
    cairo_set_source_rgb(cr, 0, 0, 0);  // the bars
    cairo_paint(cr);
    cairo_rectangle(cr, screen.x, screen.y, screen.w, screen.h);
    cairo_clip(cr);
    const auto& bg = info.background;
    cairo_set_source_rgb(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0);
    cairo_paint(cr);
    // The screen's rectangle taken back into stage units: with fit.x 100, scale 2 and a screen at
    // x 60, 800 wide, it starts at -20 and is 400 wide.
    const stage::Rect shown{(screen.x - fit.x) / fit.scale, (screen.y - fit.y) / fit.scale, screen.w / fit.scale,
                            screen.h / fit.scale};
    return frames.draw(cr, painter, stage.root(), shown, fit.x, fit.y, fit.scale, resizing, stage.revision());
}

}  // namespace platform::desktop
