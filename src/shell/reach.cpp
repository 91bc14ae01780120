/*
 * Gathers what the content pack must hold into one flat list of requirements. Sounds and the font
 * come first, then clips screen by screen, their paths joined from the subsystems' tables and
 * constants. A clip asks for one frame and no tap unless its call says otherwise.
 */
#include "shell/reach.hpp"

#include "ads/promotion.hpp"
#include "avatar/catalogue.hpp"
#include "editor/navigation_tables.hpp"
#include "editor/shuffle.hpp"
#include "export/banner.hpp"
#include "export/save.hpp"
#include "shell/sounds.hpp"

namespace shell {

std::string theme_button(int n) { return "defaultbtn" + std::to_string(n); }

stage::Requirements reached() {
    using stage::ActionKind;
    stage::Requirements r;
    // The returned pointer leads into r and is good only until the next push_back, so extra fields
    // must be set before need is called again.
    auto need = [&](std::string path, int screen, int frames = 1, bool tappable = false) {
        stage::Requirement q;
        q.path = std::move(path);
        q.screen = screen;
        q.min_frames = frames;
        q.tappable = tappable;
        r.push_back(std::move(q));
        return &r.back();
    };

    for (const char* asset : {kClickAsset, kSaveCompleteAsset, kMusicAsset}) {
        stage::Requirement q;
        q.kind = stage::Needs::Sound;
        q.path = asset;
        r.push_back(q);
    }
    stage::Requirement font;
    font.kind = stage::Needs::Font;
    font.path = ads::kFontFamily;
    r.push_back(font);

    need(kStartButton, kTitleScreen, 1, true);
    for (int n = 1; n <= kThemes; ++n) need(theme_button(n), kThemeScreen, 1, true);

    const int D = kDressUpScreen;
    // Theme n is frame n of bg, so bg needs a frame for each of the 13 themes.
    need("bg", D, kThemes);
    need("bg.bgbackground", D)->every_parent_frame = true;
    need("sound_mc", D, 1, true);
    for (auto& b : editor::bar()) need(b.control, D, 1, true);

    for (auto& c : editor::categories()) need(c.panel, D);
    for (auto& t : editor::tabs()) need(editor::categories()[t.category].panel + "." + t.tab, D, 1, true);
    for (auto& p : editor::buttonslots_order()) need(p, D);
    auto& hp = editor::hair_pages();
    need(hp.switcher + "." + hp.button1, D, 1, true);
    need(hp.switcher + "." + hp.button2, D, 1, true);

    for (auto& f : avatar::families())
        for (int n = 1; n <= f.count; ++n) need(f.panel_of(n) + "." + f.button_name(n), D, 1, true);

    // Rows of a slot group are passed over; the next loop asks for each group's container and its
    // slots, numbered from 1.
    for (auto& l : avatar::layer_rows())
        if (!l.slot_group) need(l.name, D, l.needed);
    for (auto& g : avatar::slot_groups()) {
        need(g.container, D);
        for (int k = 1; k <= g.count; ++k) need(g.container + "." + g.slot_stem + std::to_string(k), D);
    }
    need(avatar::kUntouchedLayer, D);

    need(exporting::kSaveButton, D, 1, true);
    need(exporting::kPictureArea, D);
    auto* saving = need(exporting::kSavingBanner, D, exporting::kBannerFrames);
    // The banner must rest on frame 1, and each message must return there kMessageFrames frames
    // after its start.
    saving->actions.push_back({1, {ActionKind::Stop, 0}});
    for (auto& s : exporting::banner_segments())
        saving->actions.push_back({s.start + exporting::kMessageFrames, {ActionKind::GotoStop, 1}});
    need(ads::kPromoPanel, D, 1, true);
    need(editor::kShuffleButton, D, 1, true);
    return r;
}

}  // namespace shell
