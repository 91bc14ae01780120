/*
 * Binds the three drawing factories to render's cairo painter, PNG writer and font file checks, so
 * a session handles only abstract types.
 */
#include "driver/drawing.hpp"

#include "render/fonts.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"

namespace driver {

std::unique_ptr<stage::Painter> make_painter(const stage::Pack& pack) {
    return std::make_unique<render::CairoPainter>(pack);
}

std::unique_ptr<base::PngEncoder> make_png_encoder() { return std::make_unique<render::PngWriter>(); }

stage::FileChecks pack_file_checks() { return render::pack_file_checks(); }

}  // namespace driver
