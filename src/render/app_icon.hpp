// The app's icon, a dress on a gold hanger, drawn by the build for the
// web app's home screen and by the desktop program for its window.
#pragma once

#include <cairo.h>

namespace render {

// The picture on a 1 x 1 square. An "any" icon is a round-cornered tile
// with see-through corners; a maskable one fills the square, and its
// picture is drawn smaller about the middle so that it stays inside the
// safe circle (radius 0.4) whatever mask the home screen puts on it.
enum class IconShape { Any, Maskable };

// Draws the icon on the unit square at the context's matrix (scale it to
// the icon's size first).
void draw_app_icon(cairo_t* cr, IconShape shape);

}  // namespace render
