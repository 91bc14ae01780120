// The painter and PNG encoder a headless session draws and saves with:
// cairo and our libdeflate writer natively, our own scan converter and
// node's zlib in the build for node.
#pragma once

#include <memory>

#include "base/png_encoder.hpp"
#include "stage/content.hpp"
#include "stage/loader.hpp"
#include "stage/painter.hpp"

namespace driver {

std::unique_ptr<stage::Painter> make_painter(const stage::Pack& pack);
std::unique_ptr<base::PngEncoder> make_png_encoder();
// What the loader asks of the text engine (that a font file is a font).
stage::FileChecks pack_file_checks();

}  // namespace driver
