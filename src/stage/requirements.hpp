// What an app reaches in a pack: instance paths with the frames they need.
// The validator checks a pack against such a list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "stage/content.hpp"

namespace stage {

// A placed clip, or a sound asset or font family the app asks for by name.
enum class Needs { Clip, Sound, Font };

struct Requirement {
    Needs kind = Needs::Clip;
    std::string path;                                  // dotted instance path from the root, or the asset / family name
    int screen = 1;                                    // root frame on which the path must exist
    int min_frames = 1;                                // least frame count of the clip at the end of the path
    bool every_parent_frame = false;                   // present on every frame of its parent
    std::vector<std::pair<int, FrameAction>> actions;  // frame actions it must carry
    bool tappable = false;                             // draws something a tap can hit
};

using Requirements = std::vector<Requirement>;

}  // namespace stage
