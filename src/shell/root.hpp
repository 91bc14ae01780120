// The root object: every state field of the app and every list of clips,
// held for the whole run. Subsystems read and write it through their handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.hpp"
#include "stage/stage.hpp"

namespace shell {

using stage::Clip;
using ClipList = std::vector<Clip*>;

// An entry of layerslots: a layer clip, or one of the three slot groups
// (the very list, not a copy).
struct LayerEntry {
    Clip* clip = nullptr;
    const ClipList* slots = nullptr;
};

struct Root {
    Root(stage::Stage& s, platform::Services& p) : stage(s), platform(p), timeline(s.root()) {}

    stage::Stage& stage;
    platform::Services& platform;
    Clip& timeline;

    // Reaches a placed clip by its instance path from the root timeline.
    Clip* clip(const std::string& path) { return stage.find(path); }

    // Screen flow
    double themeswitch = 0;
    ClipList buttonArray;
    std::int32_t bi = 0;

    // Sounds
    std::unique_ptr<platform::Sound> selectsound;
    std::unique_ptr<platform::Sound> savecompletesound;
    std::unique_ptr<platform::Sound> bgsound;
    std::shared_ptr<platform::Channel> channelsmallseatest;
    double bgsoundswitch = 0;

    // The figure
    ClipList acslots, backsslots, tattooslots;
    std::vector<LayerEntry> layerslots;
    // The 33 button arrays, in the catalogue's order (basebtnscat first).
    std::vector<ClipList> btnscat;

    // Navigation
    ClipList categorytopslots, categoryslots, buttonslots;
    ClipList bodysubcat, clothingsubcat, shoessubcat, accessorysubcat;

    // Saving
    double saveswitchclick = 0;
    double randomnum = 0;
    base::Bitmap latest_picture;
    std::vector<std::uint8_t> latest_png;

    // Advert
    std::string myAdvertURL;
    std::unique_ptr<platform::AdvertView> advert;

    ClipList* slot_group(const std::string& field);
    ClipList& subcat(int category);
};

// Shows a clip with its pointer cue on / hides it leaving the cue alone;
// a missing clip is skipped.
void show_cued(Clip* clip);
void hide(Clip* clip);

// Attaches a named tap handler to a clip; a missing clip is skipped (the
// loader has already refused packs that lack what the app reaches).
void listen(Clip* clip, std::string handler_name, std::function<void(const stage::TapEvent&)> fn);

}  // namespace shell
