#include "names.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "art/scenes.hpp"
#include "shell/reach.hpp"
#include "stage/path.hpp"

namespace gen {

const std::vector<NameRow>& control_names() {
    static const std::vector<NameRow> rows = {
        {"startbtn", "Start"},
        // The category bar and the music switch at its end.
        {"catbtnbase", "Body"},
        {"catbtnclothes", "Clothes"},
        {"catbtnshoes", "Shoes"},
        {"catbtnglasses", "Accessories"},
        {"catbtnremoveall", "Remove all"},
        {"catbtnbg", "Pattern"},
        {"themeswitchbtn", "Theme"},
        {"sound_mc", "Music"},
        {"shufflebtn", "Shuffle"},
        // Body tabs.
        {"bodycolortab", "Skin"},
        {"facetab", "Face"},
        {"makeuptab", "Make-up"},
        {"mouthtab", "Mouth"},
        {"hairtab", "Hair"},
        {"eyestab", "Eyes"},
        {"tattootab", "Tattoos"},
        // Clothing tabs.
        {"stockingstab", "Stockings"},
        {"kneehighstab", "Knee-highs"},
        {"undershirttab", "Undershirt"},
        {"bodytab", "Tops"},
        {"bodybottab", "Bottoms"},
        {"leggingstab", "Leggings"},
        {"pantstab", "Pants"},
        {"skirtstab", "Skirts"},
        {"shirt1tab", "Shirts"},
        {"shirt2tab", "Overshirts"},
        {"shirt3tab", "Outer shirts"},
        {"dresstab", "Dresses"},
        {"jackettab", "Jackets"},
        // Shoe tabs.
        {"heelstab", "Heels"},
        {"tennistab", "Trainers"},
        {"bootstab", "Boots"},
        // Accessory tabs.
        {"armstab", "Gloves"},
        {"beltstab", "Belts"},
        {"necklacetab", "Necklaces"},
        {"bracelettab", "Bracelets"},
        {"glassestab", "Glasses and masks"},
        {"hatstab", "Hats"},
        {"othertab", "More accessories"},
        {"earstab", "Earrings"},
        {"weaponstab", "Weapons"},
        {"shieldtab", "Shields"},
        {"backtab", "Back pieces"},
        {"bagtab", "Bags"},
        // Hair pages, saving and the promotion.
        {"hairpg1", "Hair page 1"},
        {"hairpg2", "Hair page 2"},
        {"pageback", "Back"},
        {"pagenext", "More"},
        {"saveavi", "Save"},
        {"advertforapp", "Get the deluxe edition"},
        // Named but never tapped: a status line, read out as its messages show.
        {"saving", "Save status"},
    };
    return rows;
}

const std::string& control_name(const std::string& control) {
    for (auto& r : control_names())
        if (r.control == control) return r.label;
    std::fprintf(stderr, "contentgen: the control %s has no plain name in the names table\n", control.c_str());
    std::exit(1);
}

std::string theme_name(int theme) { return art::scene_name(theme); }

namespace {

struct NounRow {
    std::string stem;  // item family
    std::string noun;
};

const std::vector<NounRow>& nouns() {
    static const std::vector<NounRow> rows = {
        {"base", "Skin tone"},   {"face", "Face mark"},     {"makeup", "Make-up"},
        {"mouth", "Mouth"},      {"hair", "Hair style"},    {"eye", "Eyes"},
        {"tattoo", "Tattoo"},    {"stock", "Stockings"},    {"kneehigh", "Knee-highs"},
        {"undershirt", "Undershirt"}, {"bodytop", "Top"},   {"bodybot", "Bottom"},
        {"leggings", "Leggings"}, {"pants", "Pants"},       {"skirts", "Skirt"},
        {"shirt1", "Shirt"},     {"shirt2", "Overshirt"},   {"shirt3", "Outer shirt"},
        {"dress", "Dress"},      {"jacket", "Jacket"},      {"shoes", "Shoes"},
        {"arms", "Gloves"},      {"belt", "Belt"},          {"necklace", "Necklace"},
        {"bracelet", "Bracelets"}, {"mask", "Glasses or mask"}, {"hats", "Hat"},
        {"other", "Accessory"},  {"earrings", "Earrings"},  {"weapons", "Weapon"},
        {"shield", "Shield"},    {"back", "Back piece"},    {"bags", "Bag"},
    };
    return rows;
}

}  // namespace

const std::string& item_noun(const avatar::FamilyRow& family) {
    for (auto& r : nouns())
        if (r.stem == family.stem) return r.noun;
    std::fprintf(stderr, "contentgen: the item family %s has no plain name in the names table\n",
                 family.stem.c_str());
    std::exit(1);
}

std::string item_name(const avatar::FamilyRow& family, int n, const std::string& colour) {
    std::string s = item_noun(family) + " " + std::to_string(n);
    if (!colour.empty()) s += ", " + colour;
    return s;
}

std::string colour_word(unsigned r, unsigned g, unsigned b) {
    double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    double mx = std::max({R, G, B}), mn = std::min({R, G, B}), d = mx - mn;
    double l = (mx + mn) / 2, s = d == 0 ? 0 : d / (1 - std::fabs(2 * l - 1));
    if (s < 0.15 || d < 0.08) {
        if (l > 0.88) return "white";
        if (l < 0.15) return "black";
        return l > 0.6 ? "light grey" : l < 0.35 ? "dark grey" : "grey";
    }
    double h = 0;
    if (mx == R) h = std::fmod((G - B) / d + 6, 6);
    else if (mx == G) h = (B - R) / d + 2;
    else h = (R - G) / d + 4;
    h *= 60;
    // Dark oranges and yellows read as browns.
    if (h >= 15 && h < 50 && l < 0.45) return l < 0.25 ? "dark brown" : "brown";
    struct Hue { double upto; const char* word; };
    static const Hue hues[] = {{12, "red"},     {40, "orange"},  {65, "yellow"}, {160, "green"},
                               {195, "teal"},   {250, "blue"},   {285, "purple"}, {340, "pink"},
                               {361, "red"}};
    std::string w;
    for (auto& x : hues)
        if (h < x.upto) { w = x.word; break; }
    if (w == "red" && l > 0.7) w = "pink";
    if (l < 0.3) return "dark " + w;
    if (l > 0.78) return "light " + w;
    return w;
}

namespace {

// The fill that covers most of a symbol's frame, through the artwork it
// uses; its colour names the item.
void weigh(const stage::Pack& pack, const stage::Symbol& s, int frame, int depth,
           std::vector<std::pair<stage::Color, double>>& out) {
    if (depth > 8 || frame < 1 || frame > s.frame_count()) return;
    for (auto& it : s.frames[frame - 1].items) {
        if (it.kind == stage::ItemKind::Use) {
            if (const stage::Symbol* u = pack.find(it.symbol)) weigh(pack, *u, it.frame, depth + 1, out);
            continue;
        }
        if (it.kind == stage::ItemKind::Text || it.kind == stage::ItemKind::Image) continue;
        std::optional<stage::Color> c = it.paint.fill;
        if (it.paint.gradient && !it.paint.gradient->stops.empty()) c = it.paint.gradient->stops.front().color;
        if (!c || c->a < 40) continue;
        stage::Rect b = it.kind == stage::ItemKind::Path ? stage::path_bounds(it.path) : stage::Rect{it.x, it.y, it.w, it.h};
        double area = std::max(0.0, b.w) * std::max(0.0, b.h) * c->a / 255.0;
        auto same = [&](const std::pair<stage::Color, double>& e) { return e.first == *c; };
        auto f = std::find_if(out.begin(), out.end(), same);
        if (f == out.end()) out.push_back({*c, area});
        else f->second += area;
    }
    for (auto& pl : s.children)
        if (pl.from <= frame && frame <= pl.to)
            if (const stage::Symbol* c = pack.find(pl.symbol)) weigh(pack, *c, 1, depth + 1, out);
}

std::string item_colour(const stage::Pack& pack, const std::string& button_symbol) {
    const stage::Symbol* b = pack.find(button_symbol);
    if (!b) return "";
    std::vector<std::pair<stage::Color, double>> fills;
    // The button's face comes first; its picture is what tells the item.
    const auto& items = b->frames[0].items;
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].kind == stage::ItemKind::Use)
            if (const stage::Symbol* a = pack.find(items[i].symbol)) weigh(pack, *a, items[i].frame, 0, fills);
    if (fills.empty()) return "";
    auto best = std::max_element(fills.begin(), fills.end(),
                                 [](const auto& x, const auto& y) { return x.second < y.second; });
    return colour_word(best->first.r, best->first.g, best->first.b);
}

// A skin tone's lightness, from its button's picture; skin tones read as
// fair to deep, not as hues.
double skin_lightness(const stage::Pack& pack, const std::string& button_symbol) {
    const stage::Symbol* b = pack.find(button_symbol);
    if (!b) return 0;
    std::vector<std::pair<stage::Color, double>> fills;
    for (std::size_t i = 1; i < b->frames[0].items.size(); ++i)
        if (const stage::Symbol* a = pack.find(b->frames[0].items[i].symbol))
            weigh(pack, *a, b->frames[0].items[i].frame, 0, fills);
    if (fills.empty()) return 0;
    auto best = std::max_element(fills.begin(), fills.end(),
                                 [](const auto& x, const auto& y) { return x.second < y.second; });
    const stage::Color& k = best->first;
    return 0.2126 * k.r + 0.7152 * k.g + 0.0722 * k.b;
}

}  // namespace

void name_controls(stage::Pack& pack) {
    std::unordered_map<std::string, std::string> labels;
    for (auto& r : control_names()) labels[r.control] = r.label;
    for (int n = 1; n <= shell::kThemes; ++n) labels[shell::theme_button(n)] = theme_name(n);
    // Item buttons are named from their symbol's artwork: collect them first.
    std::unordered_map<std::string, std::pair<const avatar::FamilyRow*, int>> items;
    for (auto& fam : avatar::families())
        for (int n = 1; n <= fam.count; ++n) items[fam.button_name(n)] = {&fam, n};
    std::vector<std::pair<double, stage::Placement*>> skins;
    for (auto& [name, sym] : pack.symbols) {
        for (auto& pl : sym.children) {
            if (auto l = labels.find(pl.name); l != labels.end()) {
                pl.label = l->second;
            } else if (auto i = items.find(pl.name); i != items.end()) {
                const avatar::FamilyRow& fam = *i->second.first;
                if (fam.stem == "base") {
                    skins.push_back({skin_lightness(pack, pl.symbol), &pl});
                    continue;
                }
                pl.label = item_name(fam, i->second.second, item_colour(pack, pl.symbol));
            }
        }
    }
    // Skin tones by where they stand from the lightest to the darkest.
    static const char* words[] = {"fair", "light", "medium", "tan", "brown", "deep"};
    std::sort(skins.begin(), skins.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t r = 0; r < skins.size(); ++r) {
        stage::Placement& pl = *skins[r].second;
        const auto& [fam, n] = items[pl.name];
        pl.label = item_name(*fam, n, words[r * 6 / skins.size()]);
    }
}

}  // namespace gen
