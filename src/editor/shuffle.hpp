// The shuffle: a random complete outfit, put on through the item handlers.
#pragma once

#include "shell/root.hpp"

namespace editor {

inline const char* kShuffleButton = "shufflebtn";

// Remove-all's state (without its click), then one random item of each
// part of an outfit: hair, eyes, mouth; a dress, or a top with a skirt or
// trousers; shoes; and up to two accessories. Every draw is one fraction
// from the platform's random service, in that order.
void shufflebtnclick(shell::Root& r, const stage::TapEvent& e);

}  // namespace editor
