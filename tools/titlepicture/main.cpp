// titlepicture: draws the title screen as the desktop window's first frame
// shows it, with the window's own painter, and stores it in the pack folder
// for the desktop program's starter to show before the rest has loaded.
// usage: titlepicture PACK [WIDTH HEIGHT]   (window pixels; the stage's size
// by default, the window a screen larger than the stage opens at)
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/session.hpp"
#include "platform/desktop/start/title_picture.hpp"
#include "platform/desktop/window_picture.hpp"
#include "render/damage.hpp"

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "titlepicture: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return fail("usage: titlepicture PACK [WIDTH HEIGHT]");
    std::filesystem::path dir = argv[1];
    // The keys before the drawing: a file changed meanwhile makes the picture stale, never wrong.
    auto keys = platform::desktop::pack_keys(dir);
    auto opened = driver::Session::open(dir);
    if (!opened) return fail(opened.error());
    stage::Stage& stage = opened.value()->stage();
    const auto& info = stage.pack().stage;
    platform::desktop::PictureSize size{info.width, info.height, info.width, info.height};
    if (argc == 4) size.width = std::atoi(argv[2]), size.height = std::atoi(argv[3]);
    if (size.width < 1 || size.height < 1 || size.width > 16384 || size.height > 16384) return fail("bad size");

    // What the window's loop does before its first frame, then that frame.
    stage.tick();
    render::CairoPainter painter(stage.pack());
    painter.set_device_size(size.width, size.height);
    render::ResizeFrames frames;
    render::Damage damage;
    auto fit = stage::Letterbox::fit(info.width, info.height, size.width, size.height);
    auto to_device = stage::Matrix::place(fit.x, fit.y, fit.scale, fit.scale, 0);
    auto rects = damage.update(painter, stage.root(), to_device, size.width, size.height);
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    if (cairo_surface_status(canvas) != CAIRO_STATUS_SUCCESS) return fail("out of memory");
    cairo_t* cr = cairo_create(canvas);
    render::Damage::clip_to(cr, rects);
    auto drawn = platform::desktop::paint_stage(cr, painter, frames, stage, fit,
                                                fit.to_window().map({0, 0, double(info.width), double(info.height)}),
                                                false);
    cairo_destroy(cr);
    cairo_surface_flush(canvas);
    base::Result<> written = drawn;
    if (drawn)
        written = platform::desktop::write_title_picture(dir / platform::desktop::kTitlePictureFile, size, keys,
                                                         cairo_image_surface_get_data(canvas),
                                                         cairo_image_surface_get_stride(canvas));
    cairo_surface_destroy(canvas);
    if (!written) return fail(written.error());
    return 0;
}
