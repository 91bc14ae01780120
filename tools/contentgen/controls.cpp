#include "controls.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "ads/promotion.hpp"
#include "artwork.hpp"
#include "export/banner.hpp"

namespace gen {

namespace {

const Color kInk = rgb(0x3b2b55);
const Color kEdge = rgb(0x8a78a8);
const Color kBlueText = rgb(0x0033ff);

}  // namespace

const std::string& plain_label(const std::string& instance) {
    // What people call each control; the instance names stay the app's.
    static const std::map<std::string, std::string> names = {
        {"catbtnbase", "Body"}, {"catbtnclothes", "Clothes"}, {"catbtnshoes", "Shoes"},
        {"catbtnglasses", "Accessories"}, {"catbtnremoveall", "Remove all"}, {"catbtnbg", "Pattern"},
        {"themeswitchbtn", "Theme"}, {"sound_mc", "Music"}, {"saveavi", "Save"}, {"shufflebtn", "Shuffle"},
        {"hairpg1", "Hair page 1"}, {"hairpg2", "Hair page 2"},
        {"bodycolortab", "Skin"}, {"facetab", "Face"}, {"makeuptab", "Make-up"}, {"mouthtab", "Mouth"},
        {"hairtab", "Hair"}, {"eyestab", "Eyes"}, {"tattootab", "Tattoos"},
        {"stockingstab", "Tights"}, {"kneehighstab", "Knee socks"}, {"undershirttab", "Vests"},
        {"bodytab", "Tops"}, {"bodybottab", "Bottoms"}, {"leggingstab", "Leggings"},
        {"pantstab", "Trousers"}, {"skirtstab", "Skirts"}, {"shirt1tab", "Shirts"},
        {"shirt2tab", "Blouses"}, {"shirt3tab", "Tees"}, {"dresstab", "Dresses"},
        {"jackettab", "Jackets"}, {"heelstab", "Heels"}, {"tennistab", "Trainers"},
        {"bootstab", "Boots"}, {"armstab", "Gloves"}, {"beltstab", "Belts"},
        {"necklacetab", "Necklaces"}, {"bracelettab", "Bracelets"}, {"glassestab", "Glasses"},
        {"hatstab", "Hats"}, {"othertab", "Other"}, {"earstab", "Earrings"},
        {"weaponstab", "Weapons"}, {"shieldtab", "Shields"}, {"backtab", "Backs"}, {"bagtab", "Bags"},
    };
    auto it = names.find(instance);
    return it != names.end() ? it->second : instance;
}

std::string label_of(std::string name, const std::string& strip_prefix, const std::string& strip_suffix) {
    if (name.size() > strip_prefix.size() && name.compare(0, strip_prefix.size(), strip_prefix) == 0)
        name = name.substr(strip_prefix.size());
    if (name.size() > strip_suffix.size() &&
        name.compare(name.size() - strip_suffix.size(), strip_suffix.size(), strip_suffix) == 0)
        name.resize(name.size() - strip_suffix.size());
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

namespace {

// The label with the space at `at` turned into a line break.
std::string broken(const std::string& label, std::size_t at) {
    std::string two = label;
    two[at] = '\n';
    return two;
}
}  // namespace

std::string label_button(Pack& pack, const std::string& symbol, const std::string& label, double w,
                         double h, Color face, double text_size) {
    Symbol& s = add_symbol(pack, symbol);
    // A label too wide for the face breaks into two lines where that gives the
    // shorter longest line, if the face is tall enough; only then does it shrink.
    const double room = w - 6;
    std::string shown = label;
    int lines = 1;
    if (text_width(label, text_size) > room && h >= 2 * text_size * 1.2 + 2) {
        std::size_t best = std::string::npos;
        double best_w = 1e9;
        for (std::size_t i = label.find(' '); i != std::string::npos; i = label.find(' ', i + 1)) {
            double lw = std::max(text_width(label.substr(0, i), text_size), text_width(label.substr(i + 1), text_size));
            if (lw < best_w) best_w = lw, best = i;
        }
        if (best != std::string::npos) shown = broken(label, best), lines = 2;
    }
    double need = 0;
    for (std::size_t a = 0, b; a <= shown.size(); a = b + 1) {
        b = shown.find('\n', a);
        if (b == std::string::npos) b = shown.size();
        need = std::max(need, text_width(shown.substr(a, b - a), text_size));
    }
    if (need > room) text_size = std::max(7.0, std::floor(text_size * room / need));
    double th = text_size * 1.2 * lines;
    s.frames[0].items = {round_rect(0, 0, w, h, 7, face, kEdge, 1.5),
                         text(2, (h - th) / 2, w - 4, th, shown, text_size, kInk)};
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
    // A see-through square under it fills the whole cell, so that a touch
    // between two faces still lands on a button.
    if (!pack.find(face)) {
        const double in = kItemInset;
        DrawItem f = rect(in + 0.5, in + 0.5, kItemButton - 2 * in - 1, kItemButton - 2 * in - 1, rgb(0xffffff));
        f.paint.stroke = kEdge;
        f.paint.stroke_width = 1;
        add_symbol(pack, face).frames[0].items = {rect(0, 0, kItemButton, kItemButton, rgb(0xffffff, 0)), f};
    }
    const double pad = kItemInset + 2.5;
    Matrix m = fit(picture, {pad, pad, kItemButton - 2 * pad, kItemButton - 2 * pad});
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
