// CSS gradients, which the layout engine does not know: its background
// parser would read one as a colour and paint it black. Before the page is
// parsed, each gradient function in the markup and its style sheets is
// written as a picture address of our own (gradient:...), which the
// container paints with cairo over the background's box.
#pragma once

#include <cairo.h>
#include <litehtml.h>

#include <string>

namespace htmlview {

// `text` with every linear-gradient(...) and radial-gradient(...) (and
// their -webkit- and repeating- forms) written as url(gradient:...).
std::string rewrite_gradients(const std::string& text);

bool is_gradient(const std::string& src);

// Paints the gradient `src` into `box`; false when it cannot be read (the
// background's colour then shows alone).
bool paint_gradient(cairo_t* cr, const std::string& src, const litehtml::position& box,
                    litehtml::document_container* colours);

}  // namespace htmlview
