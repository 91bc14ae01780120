// The dress-up screen: the figure and its backdrop fill the picture region
// on the left; the controls sit to its right in rows (bar, tabs, item
// panel, hair pages, promotion), all above the advert strip; the save
// button takes the corner right of the strip.
#include "layout.hpp"

#include <algorithm>

#include "ads/advert.hpp"
#include "art/scenes.hpp"
#include "artwork.hpp"
#include "avatar/catalogue.hpp"
#include "controls.hpp"
#include "names.hpp"
#include "editor/navigation_tables.hpp"
#include "shell/reach.hpp"

namespace gen {

namespace {

// The picture region: what `space` measures.
constexpr double kPictureW = 320, kPictureH = 480;

// The control column right of the picture region.
constexpr double kColumnX = 326, kColumnW = 524;

constexpr double kBarY = 4, kBarH = 34, kBarW = 62, kBarPitch = 66;
constexpr double kSoundX = 792, kSoundW = 56;

constexpr double kTabsY = 42, kTabW = 70, kTabH = 24, kTabPitchX = 74, kTabPitchY = 27;
constexpr int kTabsPerRow = 7;

constexpr double kItemsY = 98, kItemPitch = 40;
constexpr int kItemColumns = 13;

constexpr double kPagesY = 342, kPageW = 100, kPageH = 24, kPageGap = 8;
constexpr double kBannerX = 540, kBannerY = 355;  // right of the page buttons
constexpr double kPromoX = 588, kPromoY = 394;    // centre; clears the strip's top
constexpr double kSaveW = 46, kSaveH = 52;

const Color kScreen = rgb(0xf7f2fb);

std::string item_panel(Pack& pack, const std::string& panel, const std::vector<std::pair<std::string, std::string>>& buttons) {
    Symbol& s = add_symbol(pack, "panel/" + panel);
    int rows = (static_cast<int>(buttons.size()) + kItemColumns - 1) / kItemColumns;
    double w = kItemColumns * kItemPitch + 4, h = std::max(rows, 1) * kItemPitch + 4;
    s.frames[0].items = {round_rect(-4, -4, w, h, 8, rgb(0xe9e0f3), rgb(0xc8b8dc))};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        double x = (i % kItemColumns) * kItemPitch, y = (i / kItemColumns) * kItemPitch;
        place(s, buttons[i].first, buttons[i].second, x, y);
    }
    return s.name;
}

void dress_up(Pack& pack, Symbol& root, int screen, const std::string& bg, const std::vector<Placed>& figure) {
    auto put = [&](const std::string& name, const std::string& symbol, double x, double y) {
        place(root, name, symbol, x, y, screen, screen);
    };

    put("bg", bg, 0, 0);
    put("space", space_clip(pack, kPictureW, kPictureH), 0, 0);
    for (auto& p : figure) put(p.name, p.symbol, 0, 0);

    // The category bar, then the music switch at the end of its row.
    auto& bar = editor::bar();
    for (std::size_t i = 0; i < bar.size(); ++i) {
        put(bar[i].control,
            label_button(pack, "control/" + bar[i].control, control_name(bar[i].control), kBarW, kBarH,
                         rgb(0xffd6e8), 11),
            kColumnX + i * kBarPitch, kBarY);
    }
    put("sound_mc", label_button(pack, "control/sound_mc", control_name("sound_mc"), kSoundW, kBarH, rgb(0xd6f0ff), 11), kSoundX, kBarY);

    // Category panels share one place: only one shows at a time.
    for (std::size_t c = 0; c < editor::categories().size(); ++c) {
        auto& cat = editor::categories()[c];
        Symbol& panel = add_symbol(pack, "tabs/" + cat.panel);
        int k = 0;
        for (auto& t : editor::tabs()) {
            if (t.category != static_cast<int>(c)) continue;
            std::string sym = label_button(pack, "tab/" + t.tab, control_name(t.tab), kTabW, kTabH,
                                           rgb(0xfff3c4), 10);
            place(panel, t.tab, sym, (k % kTabsPerRow) * kTabPitchX, (k / kTabsPerRow) * kTabPitchY);
            ++k;
        }
        put(cat.panel, panel.name, kColumnX, kTabsY);
    }

    // Item panels share one place too; each lists its buttons in item order.
    std::vector<std::string> order = editor::buttonslots_order();
    auto& hp = editor::hair_pages();
    for (auto& panel : order) {
        if (panel == hp.switcher) continue;
        std::vector<std::pair<std::string, std::string>> buttons;
        for (auto& fam : avatar::families())
            for (int n = 1; n <= fam.count; ++n)
                if (fam.panel_of(n) == panel) buttons.push_back({fam.button_name(n), item_button(pack, fam, n)});
        put(panel, item_panel(pack, panel, buttons), kColumnX, kItemsY);
    }

    Symbol& pages = add_symbol(pack, "control/" + hp.switcher);
    place(pages, hp.button1, label_button(pack, "control/" + hp.button1, control_name(hp.button1), kPageW, kPageH, rgb(0xdff5d8), 11), 0, 0);
    place(pages, hp.button2, label_button(pack, "control/" + hp.button2, control_name(hp.button2), kPageW, kPageH, rgb(0xdff5d8), 11),
          kPageW + kPageGap, 0);
    put(hp.switcher, pages.name, kColumnX, kPagesY);

    put("saving", save_banner(pack), kBannerX, kBannerY);
    put("saveavi", label_button(pack, "control/saveavi", control_name("saveavi"), kSaveW, kSaveH, rgb(0xc8f0d0), 12),
        ads::kStripX + ads::kStripW + 2, ads::kStripY + 4);
    put("advertforapp", promotion_panel(pack), kPromoX, kPromoY);
}

}  // namespace

void lay_out(Pack& pack) {
    pack.stage.width = kStageW;
    pack.stage.height = kStageH;
    pack.stage.frame_rate = kFrameRate;
    pack.stage.background = rgb(0xffffff);
    pack.root = "root";
    Symbol& root = add_symbol(pack, "root", shell::kDressUpScreen);

    // Title screen.
    // The backdrop and the figure's layers come first: the title shows them.
    std::vector<Placed> figure = add_figure(pack);
    std::string bg = add_backdrop(pack, shell::kThemes, "bgbackground");
    root.frames[shell::kTitleScreen - 1].items = art::title_art(pack, kStageW, kStageH);
    place(root, shell::kStartButton, art::start_button(pack, "control/startbtn", 200, 70),
          (kStageW - 200) / 2.0 + 4, 250, shell::kTitleScreen, shell::kTitleScreen);

    // Theme screen: a grid of theme swatches, clear of the advert strip.
    root.frames[shell::kThemeScreen - 1].items = {
        rect(0, 0, kStageW, kStageH, rgb(0xeef3fb)),
        text(0, 36, kStageW, 48, "Choose a theme", 36, rgb(0x3a4a8a))};
    // Portrait previews of the scenes, seven then six, clear of the strip.
    const int cols = 7;
    const double bw = 66, bh = 96, px = 78, py = 110;
    for (int n = 1; n <= shell::kThemes; ++n) {
        std::string name = shell::theme_button(n);
        int row = (n - 1) / cols, in_row = row ? shell::kThemes - cols : cols;
        double x0 = (kStageW - (in_row * px - (px - bw))) / 2;
        place(root, name, art::theme_button(pack, "control/" + name, n, bw, bh), x0 + ((n - 1) % cols) * px,
              96 + row * py, shell::kThemeScreen, shell::kThemeScreen);
    }

    // Dress-up screen.
    root.frames[shell::kDressUpScreen - 1].items = {rect(0, 0, kStageW, kStageH, kScreen)};
    dress_up(pack, pack.symbols["root"], shell::kDressUpScreen, bg, figure);
}

}  // namespace gen
