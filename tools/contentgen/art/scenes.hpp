// The backdrops (13 scenes and the patterns over them), the theme buttons
// that preview them, and the title screen's art.
#pragma once

#include <string>

#include "pen.hpp"

namespace gen::art {

// The backdrop: one frame per theme, with the pattern clip spanning them all.
std::string add_backdrop(Pack& pack, int themes, const std::string& pattern_instance);

// Theme n's scene by name ("Beach"), for its button's plain name.
std::string scene_name(int theme);

// A theme button of its own drawing: its scene in a frame, and its number.
std::string theme_button(Pack& pack, const std::string& symbol, int theme, double w, double h);

// The title screen's drawing: a scene, the figure dressed, and the logo.
Items title_art(Pack& pack, double w, double h);

// The start button: a raised pill with a play mark and its label.
std::string start_button(Pack& pack, const std::string& symbol, const std::string& label, double w, double h);

}  // namespace gen::art
