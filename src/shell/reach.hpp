// Everything the app reaches in the content pack, gathered from the tables
// of each subsystem. The validator and the content generator read this.
#pragma once

#include "stage/requirements.hpp"

namespace shell {

inline constexpr int kTitleScreen = 1;
inline constexpr int kThemeScreen = 2;
inline constexpr int kDressUpScreen = 3;
inline constexpr int kThemes = 13;

inline const char* kStartButton = "startbtn";
std::string theme_button(int n);  // defaultbtn1..defaultbtn13

stage::Requirements reached();

}  // namespace shell
