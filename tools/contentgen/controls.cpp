#include "controls.hpp"

#include <algorithm>
#include <cmath>

#include "ads/promotion.hpp"
#include "artwork.hpp"
#include "export/banner.hpp"

namespace gen {

namespace {

const Color kInk = rgb(0x3b2b55);
const Color kEdge = rgb(0x8a78a8);
const Color kBlueText = rgb(0x0033ff);

}  // namespace

std::string label_button(Pack& pack, const std::string& symbol, const std::string& label, double w,
                         double h, Color face, double text_size) {
    Symbol& s = add_symbol(pack, symbol);
    // Long labels shrink to fit the face.
    double room = w - 6, need = text_width(label, text_size);
    if (need > room) text_size = std::max(7.0, std::floor(text_size * room / need));
    double th = text_size * 1.2;
    s.frames[0].items = {round_rect(0, 0, w, h, 7, face, kEdge, 1.5),
                         text(2, (h - th) / 2, w - 4, th, label, text_size, kInk)};
    return s.name;
}

std::string item_button(Pack& pack, const avatar::FamilyRow& family, int n) {
    std::string art;
    int frame = 1;
    if (const avatar::SlotGroupRow* g = avatar::slot_group(family.target)) {
        art = slot_symbol(g->slot_stem + std::to_string(n));
    } else {
        art = layer_symbol(family.target);
        frame = family.behaviour == avatar::Behaviour::Pick ? n : n + 1;
    }
    // A pair (earrings, bracelets) is drawn as its right and left pieces;
    // the button shows the right one alone, large enough to read.
    if (const Symbol* a = pack.find(art); a && frame <= a->frame_count()) {
        const auto& items = a->frames[frame - 1].items;
        auto ends = [](const std::string& s, const char* tail) {
            return s.size() > 2 && s.compare(s.size() - 2, 2, tail) == 0;
        };
        if (items.size() == 2 && items[0].kind == stage::ItemKind::Use && ends(items[0].symbol, "/r") &&
            items[1].kind == stage::ItemKind::Use && ends(items[1].symbol, "/l"))
            art = items[0].symbol, frame = items[0].frame;
    }
    Rect picture;
    if (const Symbol* a = pack.find(art)) picture = extent(pack, *a, frame);
    // The face is one symbol that every item button draws. A panel shows
    // dozens of them: square and on whole pixels, the painter fills and
    // edges each as plain boxes, where rounded corners cost it a curve
    // fill and a curve stroke per button.
    const std::string face = "ui/itemface";
    if (!pack.find(face)) {
        DrawItem f = rect(0.5, 0.5, kItemButton - 1, kItemButton - 1, rgb(0xffffff));
        f.paint.stroke = kEdge;
        f.paint.stroke_width = 1;
        add_symbol(pack, face).frames[0].items = {f};
    }
    Matrix m = fit(picture, {2.5, 2.5, kItemButton - 5, kItemButton - 5});
    auto r2 = [](double v) { return std::round(v * 100) / 100; };
    m = {r2(m.a), 0, 0, r2(m.d), r2(m.tx), r2(m.ty)};
    Symbol& s = add_symbol(pack, "b/" + family.button_name(n).substr(10));
    s.frames[0].items = {use(face, 1, Matrix{}), use(art, frame, m)};
    return s.name;
}

std::string promotion_panel(Pack& pack) {
    Symbol& s = add_symbol(pack, "promo/advertforapp");
    const double w = 352.5, h = 46.75;
    s.frames[0].items = {text(-w / 2, -h / 2, w, h, std::string(ads::kPromoLine1) + "\n" + ads::kPromoLine2, 20,
                              kBlueText, stage::TextAlign::Center)};
    return s.name;
}

std::string save_banner(Pack& pack) {
    Symbol& s = add_symbol(pack, "banner/saving", exporting::kBannerFrames);
    auto line = [](const std::string& msg) {
        return text(0, -12.3, text_width(msg, 22), 24.6, msg, 22, kBlueText, stage::TextAlign::Center);
    };
    s.frames[0].action = {stage::ActionKind::Stop, 0};
    for (auto& seg : exporting::banner_segments()) {
        for (int f = seg.start; f < seg.start + exporting::kMessageFrames; ++f)
            s.frames[f - 1].items = {line(seg.message)};
        auto& back = s.frames[seg.start + exporting::kMessageFrames - 1];
        back.items = {line(exporting::kReturnLine)};
        back.action = {stage::ActionKind::GotoStop, 1};
    }
    return s.name;
}

std::string space_clip(Pack& pack, double w, double h) {
    Symbol& s = add_symbol(pack, "export/space");
    s.frames[0].items = {rect(0, 0, w, h, rgb(0xffffff, 0))};
    return s.name;
}

}  // namespace gen
