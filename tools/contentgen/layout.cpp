// The dress-up screen: the figure and its backdrop fill the picture region
// on the left; the controls sit to its right in rows (bar, tabs with the
// hair page buttons, item panel, promotion with the shuffle), all above the
// advert strip; the save button takes the corner right of the strip. Every
// control is a finger's size on a phone: item cells 40 square, tabs 36 tall,
// the bar 40 tall, labels 14 or more.
#include "layout.hpp"

#include <algorithm>

#include "ads/advert.hpp"
#include "art/scenes.hpp"
#include "arrangements.hpp"
#include "artwork.hpp"
#include "avatar/catalogue.hpp"
#include "controls.hpp"
#include "names.hpp"
#include "editor/navigation_tables.hpp"
#include "editor/shuffle.hpp"
#include "shell/reach.hpp"
#include "stage/arrangement.hpp"

namespace gen {

namespace {

// The picture region: what `space` measures.
constexpr double kPictureW = 320, kPictureH = 480;

// The control column right of the picture region.
constexpr double kColumnX = 326, kColumnW = 524;
constexpr double kGap = 3;
constexpr double kLabel = 14;  // every label's size

constexpr double kBarY = 1, kBarH = 40, kBarMinW = 46, kBarPad = 2;

constexpr double kTabsY = 44, kTabH = 36, kTabPitchY = 38, kTabMinW = 50, kTabMaxW = 110;
constexpr int kTabsOneRow = 6;  // more tabs than this take two rows

// The hair page buttons stand right of the body tabs.
constexpr double kPageW = 70, kPageH = 44;
constexpr double kPagesX = kColumnX + kColumnW - 2 * kPageW - kGap;

constexpr double kItemsY = 121;
constexpr int kItemColumns = 13;  // 6 rows hold the largest panel (78 hairs, 69 dresses)

constexpr double kPromoX = kColumnX + 186, kPromoY = 388;  // centre; clears the strip's top
constexpr double kShuffleW = 96, kShuffleH = 44, kShuffleY = 370;
// The page buttons of a paged item panel (an arrangement's): one size.
constexpr double kPagerW = 56, kPagerH = 44;
// The save banner shows over the item panel's top, outside the picture
// region: a save made while a message shows does not draw the message.
constexpr double kBannerX = kColumnX + 14, kBannerY = kItemsY + 24;
constexpr double kSaveW = 50, kSaveH = 44;

const Color kScreen = rgb(0xf7f2fb);
const Color kBarFace = rgb(0xffd6e8), kTabFace = rgb(0xfff3c4), kPageFace = rgb(0xdff5d8);

std::string item_panel(Pack& pack, const std::string& panel,
                       const std::vector<std::pair<std::string, std::string>>& buttons) {
    // The buttons alone: an arrangement lays them out in grids of its own.
    Symbol& s = add_symbol(pack, "panel/" + panel);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        double x = (i % kItemColumns) * kItemButton, y = (i / kItemColumns) * kItemButton;
        place(s, buttons[i].first, buttons[i].second, x, y);
    }
    return s.name;
}

// Controls in a row of `room`: each as wide as its label needs on one line
// (at least `min_w`, at most `max_w`), no wider, so that an arrangement can
// lay them out in rows of its own. Where the row would run past `room`,
// the longest labels break in two (on a face tall enough), one by one,
// until it fits. Gives the widths.
std::vector<double> row_widths(const std::vector<std::string>& controls, double room, double min_w, double h,
                               double pad = 4, double max_w = 1e9) {
    const bool two = h >= 2 * kLabel * 1.2 + 2;
    auto width = [&](const std::string& c, bool broken) {
        return std::floor(
            std::min(max_w, std::max(min_w, std::ceil(label_width(control_name(c), kLabel, broken) + pad))));
    };
    std::vector<double> w;
    double used = kGap * (controls.size() - 1);
    for (auto& c : controls) w.push_back(width(c, false)), used += w.back();
    while (two && used > room) {
        std::size_t best = controls.size();
        double gain = 0;
        // The longest label breaks first: a short one in two lines crowds.
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (double g = w[i] - width(controls[i], true); g > 0 && (best == controls.size() || w[i] > w[best]))
                gain = g, best = i;
        if (best == controls.size()) break;
        w[best] -= gain, used -= gain;
    }
    return w;
}

void dress_up(Pack& pack, Symbol& root, int screen, const std::string& bg, const std::vector<Placed>& figure) {
    auto put = [&](const std::string& name, const std::string& symbol, double x, double y) {
        place(root, name, symbol, x, y, screen, screen);
    };

    put("bg", bg, 0, 0);
    put("space", space_clip(pack, kPictureW, kPictureH), 0, 0);
    for (auto& p : figure) put(p.name, p.symbol, 0, 0);

    // The category bar, then the music switch, across the column: each as
    // wide as its label needs, the room left over shared out evenly.
    std::vector<std::string> bar_row;
    for (auto& b : editor::bar()) bar_row.push_back(b.control);
    bar_row.push_back("sound_mc");
    std::vector<double> widths = row_widths(bar_row, kColumnW, kBarMinW, kBarH, kBarPad);
    double x = kColumnX;
    for (std::size_t i = 0; i < bar_row.size(); ++i) {
        const std::string& c = bar_row[i];
        put(c,
            label_button(pack, "control/" + c, control_name(c), widths[i], kBarH,
                         c == "sound_mc" ? rgb(0xd6f0ff) : kBarFace, kLabel),
            x, kBarY);
        x += widths[i] + kGap;
    }

    // Category panels share one place: only one shows at a time. Their tabs
    // go in list order, in one row or two; the body tabs leave room for the
    // hair page buttons.
    for (std::size_t c = 0; c < editor::categories().size(); ++c) {
        auto& cat = editor::categories()[c];
        std::vector<const editor::TabRow*> tabs;
        for (auto& t : editor::tabs())
            if (t.category == static_cast<int>(c)) tabs.push_back(&t);
        std::sort(tabs.begin(), tabs.end(), [](auto* a, auto* b) { return a->index < b->index; });
        const int n = static_cast<int>(tabs.size());
        const int per_row = n > kTabsOneRow ? (n + 1) / 2 : n;
        Symbol& panel = add_symbol(pack, "tabs/" + cat.panel);
        for (int first = 0, row = 0; first < n; first += per_row, ++row) {
            std::vector<std::string> names;
            for (int k = first; k < std::min(n, first + per_row); ++k) names.push_back(tabs[k]->tab);
            // As narrow as two lines make them: the tabs stand in rows of
            // their own on every screen, and a row grown wider takes a row
            // more on the shortest (a landscape 16:9 phone has none to spare).
            std::vector<double> w = row_widths(names, 0, kTabMinW, kTabH, 4, kTabMaxW);
            double x = 0;
            for (std::size_t k = 0; k < names.size(); ++k) {
                double tw = std::min(kTabMaxW, w[k]);
                place(panel, names[k],
                      label_button(pack, "tab/" + names[k], control_name(names[k]), tw, kTabH, kTabFace, kLabel), x,
                      row * kTabPitchY);
                x += tw + kGap;
            }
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
        put(panel, item_panel(pack, panel, buttons), kColumnX + 2, kItemsY);
    }

    Symbol& pages = add_symbol(pack, "control/" + hp.switcher);
    place(pages, hp.button1,
          label_button(pack, "control/" + hp.button1, control_name(hp.button1), kPageW, kPageH, kPageFace, kLabel), 0,
          0);
    place(pages, hp.button2,
          label_button(pack, "control/" + hp.button2, control_name(hp.button2), kPageW, kPageH, kPageFace, kLabel),
          kPageW + kGap, 0);
    put(hp.switcher, pages.name, kPagesX, kTabsY);

    // The page buttons: nothing on frame 1 (as the pack places the panels,
    // none has pages); an arrangement with pages shows frame 2.
    Symbol& pager = add_symbol(pack, std::string("control/") + stage::kPager, 2);
    auto pager_button = [&](const char* name, double x) {
        place(pager, name,
              label_button(pack, std::string("control/") + name, control_name(name), kPagerW, kPagerH, kPageFace,
                           kLabel),
              x, 0, 2, 2);
    };
    pager_button(stage::kPageBack, 0);
    pager_button(stage::kPageNext, kPagerW + kGap);
    put(stage::kPager, pager.name, kColumnX, kTabsY);

    put("saving", save_banner(pack), kBannerX, kBannerY);
    put("saveavi",
        label_button(pack, "control/saveavi", control_name("saveavi"), kSaveW, kSaveH, rgb(0xc8f0d0), kLabel),
        ads::kStripX + ads::kStripW + 2, ads::kStripY + 3);
    put("advertforapp", promotion_panel(pack), kPromoX, kPromoY);
    put(editor::kShuffleButton,
        label_button(pack, std::string("control/") + editor::kShuffleButton, control_name(editor::kShuffleButton),
                     kShuffleW, kShuffleH, rgb(0xe6dcff), kLabel),
        kColumnX + kColumnW - kShuffleW, kShuffleY);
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
    // Under the title's art, its sky's colour where an arrangement shows more.
    root.frames[shell::kTitleScreen - 1].items = art::title_art(pack, kStageW, kStageH);
    root.frames[shell::kTitleScreen - 1].items.insert(root.frames[shell::kTitleScreen - 1].items.begin(),
                                                      rect(-2 * kStageW, -2 * kStageH, 5 * kStageW, 5 * kStageH,
                                                           rgb(0xe6dcff)));
    place(root, shell::kStartButton,
          art::start_button(pack, "control/startbtn", control_name(shell::kStartButton), 200, 70),
          (kStageW - 200) / 2.0 + 4, 250, shell::kTitleScreen, shell::kTitleScreen);

    // Theme screen: a grid of theme swatches, clear of the advert strip.
    root.frames[shell::kThemeScreen - 1].items = {rect(-2 * kStageW, -2 * kStageH, 5 * kStageW, 5 * kStageH,
                                                       rgb(0xeef3fb)),
                                                  text(0, 36, kStageW, 48, "Choose a theme", 36, rgb(0x3a4a8a))};
    // Portrait previews of the scenes, seven then six, clear of the strip.
    // Each card names its scene under the preview (the number alone says
    // nothing, and at a phone's scale it was too small to read).
    const int cols = 7;
    const double bw = 88, preview_h = 96, name_h = 44, name_size = 18, bh = preview_h + name_h, px = 100, py = bh + 12;
    for (int n = 1; n <= shell::kThemes; ++n) {
        std::string name = shell::theme_button(n);
        int row = (n - 1) / cols, in_row = row ? shell::kThemes - cols : cols;
        double x0 = (kStageW - (in_row * px - (px - bw))) / 2;
        std::string card = art::theme_button(pack, "control/" + name, n, bw, preview_h);
        auto& items = pack.symbols[card].frames[0].items;
        items.resize(3);  // the face, the preview and its rim; not the number's badge
        items[0].h = bh;
        std::string scene = theme_name(n);
        if (text_width(scene, name_size) > bw - 8 && scene.find(' ') != std::string::npos)
            scene[scene.find(' ')] = '\n';
        const double lines = scene.find('\n') == std::string::npos ? 1 : 2;
        items.push_back(text(4, preview_h - 6 + (name_h - lines * name_size * 1.1) / 2, bw - 8, lines * name_size * 1.1,
                             scene, name_size, rgb(0x3b2b55)));
        items.back().line_height = 1.1;
        place(root, name, card, x0 + ((n - 1) % cols) * px, 96 + row * py, shell::kThemeScreen, shell::kThemeScreen);
    }

    // Dress-up screen.
    // Wider than the stage: arrangements show the stage beyond its edges.
    root.frames[shell::kDressUpScreen - 1].items = {
        rect(-2 * kStageW, -2 * kStageH, 5 * kStageW, 5 * kStageH, kScreen)};
    dress_up(pack, pack.symbols["root"], shell::kDressUpScreen, bg, figure);
    arrange(pack);
}

}  // namespace gen
