#include "arrangements.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/advert.hpp"
#include "avatar/catalogue.hpp"
#include "controls.hpp"
#include "editor/navigation_tables.hpp"
#include "editor/shuffle.hpp"
#include "shell/reach.hpp"
#include "layout.hpp"
#include "stage/arrangement.hpp"

namespace gen {

namespace {

using stage::Arrangement;

constexpr double kLabelSize = 14;     // every label button's text in the pack
constexpr double kPromoSize = 20;     // the promotion's text
constexpr double kCardNameSize = 18;  // a theme card's scene name
constexpr double kStripClear = 8.5;   // CSS px between the advert strip and any control
constexpr double kLabelPx = 14.1;     // what a label must measure on the screen, CSS px
constexpr double kGap = 3;            // between controls, stage units
constexpr double kPictureW = 320, kPictureH = 480;

// One shape: its screen (stage units), the scale its smallest window draws
// it at (CSS px a unit) and the finger's size there.
enum class Layout {
    Beside,            // controls right of the figure, the strip at its stage place
    StripUnderFigure,  // the strip drawn under the figure, the controls the whole height
    Below,             // portrait: the bar beside the figure, the rest below it
};

struct Shape {
    const char* name;
    double width, height;
    double scale;   // CSS px per stage unit on the smallest window of the shape
    double finger;  // CSS px every tapped control measures at least
    Layout layout;
};

// 21:9 and 19.5:9 phones, 16:9 phones, tablets near 4:3, portrait phones.
// Wide phones show the strip at its stage place under the controls; a 16:9
// phone has no room for that and shows it, smaller, under the figure; the
// portrait screen shows it under everything.
const Shape kShapes[] = {
    {"wide", 1120, 480, 412.0 / 480, 45, Layout::Beside},
    {"phone", 1040, 480, 390.0 / 480, 45, Layout::Beside},
    {"landscape", 960, 540, 360.0 / 540, 45, Layout::StripUnderFigure},
    {"tablet", 854, 640, 768.0 / 640, 49, Layout::Beside},
    {"portrait", 490, 1060, 390.0 / 490, 44.5, Layout::Below},
};

struct Box {
    std::string clip;
    Rect size;     // as authored, in the clip's units
    double k = 1;  // the scale it gets
    double w() const { return size.w * k; }
    double h() const { return size.h * k; }
};

struct Builder {
    Pack& pack;
    const Shape& shape;
    Arrangement a;

    // Large enough for a finger and for its text, never smaller than authored
    // on a phone (controls of a tablet may shrink to what they need).
    Box box(const std::string& clip, const std::string& symbol, double text_size) {
        Box b;
        b.clip = clip;
        b.size = extent(pack, *pack.find(symbol), 1);
        const double s = shape.scale;
        double k = shape.finger / (std::min(b.size.w, b.size.h) * s);
        if (text_size > 0) k = std::max(k, kLabelPx / (text_size * s));
        b.k = std::ceil(k * 100) / 100;
        return b;
    }
    Box root_box(const std::string& clip, double text_size) {
        for (auto& pl : pack.symbols.at("root").children)
            if (pl.name == clip) return box(clip, pl.symbol, text_size);
        std::abort();  // our own tables name every control
    }
    Box child_box(const std::string& parent, const std::string& clip, double text_size) {
        const std::string& sym = placed_symbol(parent);
        for (auto& pl : pack.symbols.at(sym).children)
            if (pl.name == clip) {
                Box b = box(parent + "." + clip, pl.symbol, text_size);
                return b;
            }
        std::abort();
    }
    const std::string& placed_symbol(const std::string& root_child) {
        for (auto& pl : pack.symbols.at("root").children)
            if (pl.name == root_child) return pl.symbol;
        std::abort();
    }

    void put(const Box& b, double x, double y) {
        // The clip's origin where its drawing's top-left should go.
        a.places.push_back({b.clip, x - b.size.x * b.k, y - b.size.y * b.k, b.k});
    }

    // Boxes in rows from (x0, y) to x1; gives the bottom of the last row.
    double flow(const std::vector<Box>& boxes, double x0, double x1, double y, bool place = true) {
        double x = x0, row = 0;
        for (auto& b : boxes) {
            if (x > x0 && x + b.w() > x1) x = x0, y += row + kGap, row = 0;
            if (place) put(b, x, y);
            x += b.w() + kGap;
            row = std::max(row, b.h());
        }
        return y + row;
    }
};

std::vector<Box> bar_boxes(Builder& b) {
    std::vector<Box> out;
    for (auto& r : editor::bar()) out.push_back(b.root_box(r.control, kLabelSize));
    out.push_back(b.root_box("sound_mc", kLabelSize));
    return out;
}

// The tabs of each category, which all stand in one place (one shows at a
// time); gives the bottom of the tallest.
double lay_tabs(Builder& b, double x0, double x1, double y) {
    double bottom = y;
    for (auto& cat : editor::categories()) {
        std::vector<const editor::TabRow*> tabs;
        for (auto& t : editor::tabs())
            if (t.category == static_cast<int>(&cat - &editor::categories()[0])) tabs.push_back(&t);
        std::sort(tabs.begin(), tabs.end(), [](auto* p, auto* q) { return p->index < q->index; });
        std::vector<Box> boxes;
        for (auto* t : tabs) boxes.push_back(b.child_box(cat.panel, t->tab, kLabelSize));
        // The hair pages show with the body tabs only: they go in their rows.
        auto& hp = editor::hair_pages();
        if (cat.panel == editor::categories()[0].panel) {
            b.a.places.push_back({hp.switcher, 0, 0, 1});
            boxes.push_back(b.child_box(hp.switcher, hp.button1, kLabelSize));
            boxes.push_back(b.child_box(hp.switcher, hp.button2, kLabelSize));
        }
        // The panel stays at the origin; its tabs move.
        b.a.places.push_back({cat.panel, 0, 0, 1});
        bottom = std::max(bottom, b.flow(boxes, x0, x1, y));
    }
    return bottom;
}

// What is not the bar, the tabs or the items: the save button and the
// shuffle (first, so that they take the room beside the strip) and the
// promotion.
std::vector<Box> tool_boxes(Builder& b, bool shuffle) {
    std::vector<Box> out = {b.root_box("saveavi", kLabelSize)};
    if (shuffle) out.push_back(b.root_box(editor::kShuffleButton, kLabelSize));
    out.push_back(b.root_box("advertforapp", kPromoSize));
    // Its lines may reach past their box by a glyph's edge: room round them.
    out.back().size.x -= 6, out.back().size.w += 12;
    return out;
}

// The bar, and the shuffle with it when that takes no row more.
std::vector<Box> bar_row(Builder& b, double x0, double x1, bool& shuffle_with_bar) {
    std::vector<Box> bar = bar_boxes(b), more = bar;
    more.push_back(b.root_box(editor::kShuffleButton, kLabelSize));
    shuffle_with_bar = b.flow(more, x0, x1, 0, false) <= b.flow(bar, x0, x1, 0, false);
    return shuffle_with_bar ? more : bar;
}

// The bar, with the save button and the shuffle in its rows when they take
// no row more (else as bar_row()); says which of the two it took.
std::vector<Box> bar_row_with_tools(Builder& b, double x0, double x1, bool& save_with_bar, bool& shuffle_with_bar) {
    std::vector<Box> bar = bar_boxes(b), more = bar;
    more.push_back(b.root_box("saveavi", kLabelSize));
    more.push_back(b.root_box(editor::kShuffleButton, kLabelSize));
    // (A row a fraction of a unit taller, for a box a little taller, is no row more.)
    save_with_bar = shuffle_with_bar = b.flow(more, x0, x1, 0, false) <= b.flow(bar, x0, x1, 0, false) + 1;
    return save_with_bar ? more : bar_row(b, x0, x1, shuffle_with_bar);
}

// A rectangle of the stage filled with rows of controls.
struct Band {
    double x0, x1, y0, y1;
};

// Places the leading boxes that fit in the band's rows, from its top (or
// packed to its foot); gives those that did not fit and sets `bottom` (or
// `top`) to the edge the rows reach.
std::vector<Box> fill(Builder& b, const std::vector<Box>& boxes, const Band& band, bool foot, double& edge) {
    std::vector<std::vector<const Box*>> rows(1);
    std::vector<double> heights(1, 0);
    double x = band.x0, used = 0;
    std::size_t n = 0;
    for (; n < boxes.size(); ++n) {
        const Box& bx = boxes[n];
        if (bx.w() > band.x1 - band.x0) break;
        if (x > band.x0 && x + bx.w() > band.x1) {
            used += heights.back() + kGap;
            rows.emplace_back(), heights.push_back(0), x = band.x0;
        }
        if (used + std::max(heights.back(), bx.h()) > band.y1 - band.y0) {
            if (rows.back().empty()) rows.pop_back(), heights.pop_back();
            break;
        }
        rows.back().push_back(&bx);
        heights.back() = std::max(heights.back(), bx.h());
        x += bx.w() + kGap;
    }
    double total = 0;
    for (auto h : heights) total += h + kGap;
    double y = foot ? band.y1 - total + kGap : band.y0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double rx = band.x0;
        for (const Box* bx : rows[r]) {
            b.put(*bx, rx, y + (heights[r] - bx->h()) / 2);
            rx += bx->w() + kGap;
        }
        y += heights[r] + kGap;
    }
    edge = foot ? band.y1 - total : y - kGap;
    return std::vector<Box>(boxes.begin() + n, boxes.end());
}

std::vector<Box> pager_boxes(Builder& b) {
    return {b.child_box(stage::kPager, stage::kPageBack, kLabelSize),
            b.child_box(stage::kPager, stage::kPageNext, kLabelSize)};
}

// The item panels in one place, paged in a grid of whole cells, with the
// page buttons at the right of its first row (unless `pager_placed`: then
// the grid has the whole width).
void lay_items(Builder& b, double x0, double x1, double y0, double y1, bool pager_placed = false) {
    b.a.places.push_back({stage::kPager, 0, 0, 1});
    double pager_w = 0;
    if (!pager_placed) {
        std::vector<Box> pager = pager_boxes(b);
        const Box &back = pager[0], &next = pager[1];
        pager_w = back.w() + next.w() + 2 * kGap;
        b.put(next, x1 - next.w(), y0);
        b.put(back, x1 - pager_w + kGap, y0);
    }
    // The save banner over the grid's top, outside the picture region.
    Box banner;
    banner.clip = "saving";
    banner.size = {-8, -18, 16, 36};  // its plate's corner, for put()
    banner.k = std::ceil(kLabelPx / (22 * b.shape.scale) * 100) / 100;
    b.put(banner, x0 + kGap, y0 + kGap);
    const double cell = std::ceil(b.shape.finger / b.shape.scale);
    const int columns = std::max(1, int((x1 - pager_w - x0) / cell)), rows = std::max(1, int((y1 - y0) / cell));
    for (auto& panel : editor::buttonslots_order()) {
        if (panel == editor::hair_pages().switcher) continue;
        b.a.places.push_back({panel, x0, y0, 1});
        b.a.pages.push_back({panel, columns, rows, cell, cell / kItemButton});
    }
}

// The title and theme screens: the title's art centred; the theme cards
// in a grid that fits the screen, under the heading.
void lay_first_screens(Builder& b) {
    const Shape& s = b.shape;
    const double ox = (kStageW - s.width) / 2, oy = (kPictureH - s.height) / 2;
    b.a.origins.push_back({shell::kTitleScreen, ox, oy});
    b.a.origins.push_back({shell::kThemeScreen, ox, oy});
    std::vector<Box> cards;
    for (int n = 1; n <= shell::kThemes; ++n) cards.push_back(b.root_box(shell::theme_button(n), kCardNameSize));
    const double w = cards[0].w(), h = cards[0].h(), gap = 12;
    const int per_row = std::max(1, std::min(7, int((s.width - 16 + gap) / (w + gap))));
    const double top = 96;
    for (int n = 0; n < shell::kThemes; ++n) {
        const int row = n / per_row, in_row = std::min(per_row, shell::kThemes - row * per_row);
        const double x0 = ox + (s.width - (in_row * (w + gap) - gap)) / 2;
        b.put(cards[n], x0 + (n % per_row) * (w + gap), top + row * (h + gap));
    }
}

Arrangement build(Pack& pack, const Shape& s) {
    Builder b{pack, s, {}};
    b.a.name = s.name;
    b.a.width = s.width;
    b.a.height = s.height;
    lay_first_screens(b);
    const double strip_top = ads::kStripY, strip_right = ads::kStripX + ads::kStripW;
    const double clear = std::ceil(kStripClear / s.scale);  // round the strip
    double edge = 0;
    bool shuffle_with_bar = false;
    if (s.layout == Layout::Beside) {
        // Controls right of the picture region, above the strip; beside the
        // strip and (on a taller screen) below it, the tools; what is left
        // of them at the column's foot, the items between.
        const double x0 = kPictureW + kGap, x1 = s.width - kGap;
        double y = b.flow(bar_row(b, x0, x1, shuffle_with_bar), x0, x1, 2) + kGap;
        y = lay_tabs(b, x0, x1, y) + kGap;
        std::vector<Box> tools = tool_boxes(b, !shuffle_with_bar);
        tools = fill(b, tools, {strip_right + clear, x1, strip_top + 2, kPictureH - 2}, false, edge);
        if (s.height > kPictureH) tools = fill(b, tools, {kGap, x1, kPictureH + clear, s.height - kGap}, false, edge);
        double bottom = strip_top - clear;
        if (!tools.empty()) fill(b, tools, {x0, x1, y, bottom}, true, bottom), bottom -= kGap;
        lay_items(b, x0, x1, y, bottom);
    } else if (s.layout == Layout::StripUnderFigure) {
        // The strip under the picture region, drawn to its width; the
        // controls take the whole height right of it.
        const double strip_h = ads::kStripH * kPictureW / ads::kStripW;
        b.a.strip = stage::Rect{0, s.height - strip_h - kGap, kPictureW, strip_h};
        // Height is what is short: the save button and the shuffle go in the
        // bar's rows where there is room, the page buttons beside the
        // promotion, so that the items have the whole width.
        const double x0 = kPictureW + clear, x1 = s.width - kGap;
        bool save_with_bar = false;
        double y = b.flow(bar_row_with_tools(b, x0, x1, save_with_bar, shuffle_with_bar), x0, x1, 2) + kGap;
        y = lay_tabs(b, x0, x1, y) + kGap;
        double bottom = s.height - kGap;
        std::vector<Box> tools = tool_boxes(b, !shuffle_with_bar);
        if (save_with_bar) tools.erase(tools.begin());
        for (Box& p : pager_boxes(b)) tools.push_back(p);
        fill(b, tools, {x0, x1, y, bottom}, true, bottom);
        lay_items(b, x0, x1, y, bottom - kGap, true);
    } else {
        // The bar in a column left of the figure; below the figure the
        // tabs, the items and the tools; the strip under everything.
        const double side = std::ceil(s.width - kPictureW - 2 * kGap);
        b.a.origins.push_back({shell::kDressUpScreen, -side - 2 * kGap, 0});
        const double strip_h = ads::kStripH * s.width / ads::kStripW;
        b.a.strip = stage::Rect{0, s.height - strip_h, s.width, strip_h};
        // The bar, then the save button and the shuffle as far as they go.
        std::vector<Box> side_boxes = bar_boxes(b), tools = tool_boxes(b, true);
        side_boxes.insert(side_boxes.end(), tools.begin(), tools.end() - 1);
        tools = fill(b, side_boxes, {-side - kGap, -kGap, 2, kPictureH - 2}, false, edge);
        tools.push_back(b.root_box("advertforapp", kPromoSize));
        tools.back().size.x -= 6, tools.back().size.w += 12;
        const double x0 = -side - kGap, x1 = kPictureW - kGap;
        double y = lay_tabs(b, x0, x1, kPictureH + kGap) + kGap;
        double bottom = s.height - strip_h - clear;
        fill(b, tools, {x0, x1, y, bottom}, true, bottom);
        lay_items(b, x0, x1, y, bottom - kGap);
    }
    return b.a;
}

}  // namespace

void arrange(Pack& pack) {
    for (auto& s : kShapes) pack.arrangements.push_back(build(pack, s));
}

}  // namespace gen
