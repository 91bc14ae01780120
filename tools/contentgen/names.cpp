#include "names.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "ads/promotion.hpp"
#include "art/scenes.hpp"
#include "looks.hpp"
#include "shell/reach.hpp"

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
        // Named as it reads: its two lines.
        {ads::kPromoPanel, std::string(ads::kPromoLine1) + " " + ads::kPromoLine2},
        // Named but never tapped: a status line, read out as its messages show.
        {"saving", "Save status"},
    };
    return rows;
}

// Scans from the top, so the first of two rows for one control would win here, while the map in
// name_controls would keep the last.
const std::string& control_name(const std::string& control) {
    for (auto& r : control_names())
        if (r.control == control) return r.label;
    std::fprintf(stderr, "contentgen: the control %s has no plain name in the names table\n", control.c_str());
    std::exit(1);
}

std::string theme_name(int theme) { return art::scene_name(theme); }

namespace {

// The texts a symbol's first frame draws, its children's included, in
// drawing order.
void texts_of(const stage::Pack& pack, const std::string& symbol, std::vector<std::string>& out, int depth = 0) {
    const stage::Symbol* s = pack.find(symbol);
    if (!s || s->frames.empty() || depth > 8) return;
    for (auto& it : s->frames[0].items) {
        if (it.kind == stage::ItemKind::Text && !it.text.empty()) {
            // Lines broken to fit the card read as one.
            std::string t = it.text;
            std::replace(t.begin(), t.end(), '\n', ' ');
            out.push_back(t);
        }
        if (it.kind == stage::ItemKind::Use) texts_of(pack, it.symbol, out, depth + 1);
    }
    for (auto& pl : s->children) texts_of(pack, pl.symbol, out, depth + 1);
}

}  // namespace

// A theme card is named as it reads: what is written on it first, then its
// scene's name where the card does not say it.
std::string card_name(const stage::Pack& pack, int theme) {
    std::string scene = theme_name(theme), shown;
    for (auto& [name, sym] : pack.symbols)
        for (auto& pl : sym.children)
            if (pl.name == shell::theme_button(theme)) {
                std::vector<std::string> texts;
                texts_of(pack, pl.symbol, texts);
                for (auto& t : texts) shown += (shown.empty() ? "" : " ") + t;
            }
    if (shown.empty() || shown == scene) return scene;
    if (shown.find(scene) != std::string::npos) return shown;
    return shown + ", " + scene;
}

namespace {

struct NounRow {
    std::string stem;  // item family
    std::string noun;
};

const std::vector<NounRow>& nouns() {
    static const std::vector<NounRow> rows = {
        {"base", "Skin tone"},
        {"face", "Face mark"},
        {"makeup", "Make-up"},
        {"mouth", "Mouth"},
        {"hair", "Hair style"},
        {"eye", "Eyes"},
        {"tattoo", "Tattoo"},
        {"stock", "Stockings"},
        {"kneehigh", "Knee-highs"},
        {"undershirt", "Undershirt"},
        {"bodytop", "Top"},
        {"bodybot", "Bottom"},
        {"leggings", "Leggings"},
        {"pants", "Pants"},
        {"skirts", "Skirt"},
        {"shirt1", "Shirt"},
        {"shirt2", "Overshirt"},
        {"shirt3", "Outer shirt"},
        {"dress", "Dress"},
        {"jacket", "Jacket"},
        {"shoes", "Shoes"},
        {"arms", "Gloves"},
        {"belt", "Belt"},
        {"necklace", "Necklace"},
        {"bracelet", "Bracelets"},
        {"mask", "Glasses or mask"},
        {"hats", "Hat"},
        {"other", "Accessory"},
        {"earrings", "Earrings"},
        {"weapons", "Weapon"},
        {"shield", "Shield"},
        {"back", "Back piece"},
        {"bags", "Bag"},
    };
    return rows;
}

}  // namespace

const std::string& item_noun(const avatar::FamilyRow& family) {
    for (auto& r : nouns())
        if (r.stem == family.stem) return r.noun;
    std::fprintf(stderr, "contentgen: the item family %s has no plain name in the names table\n", family.stem.c_str());
    std::exit(1);
}

std::string item_name(const std::string& style, const std::string& colour) {
    return colour.empty() ? style : style + ", " + colour;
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
    struct Hue {
        double upto;
        const char* word;
    };
    static const Hue hues[] = {{12, "red"},   {40, "orange"},  {65, "yellow"}, {160, "green"}, {195, "teal"},
                               {250, "blue"}, {285, "purple"}, {340, "pink"},  {361, "red"}};
    std::string w;
    for (auto& x : hues)
        if (h < x.upto) {
            w = x.word;
            break;
        }
    if (w == "red" && l > 0.7) w = "pink";
    if (l < 0.3) return w == "blue" ? "navy" : "dark " + w;
    if (l > 0.78) return "light " + w;
    return w;
}

namespace {

// A skin tone's lightness: the mean of what its layer draws.
double skin_lightness(const base::Bitmap& drawn) {
    double sum = 0, n = 0;
    for (std::uint32_t p : drawn.pixels()) {
        double a = (p >> 24) / 255.0;
        if (a < 0.6) continue;
        sum += (0.2126 * ((p >> 16) & 255) + 0.7152 * ((p >> 8) & 255) + 0.0722 * (p & 255)) / a;
        n += 1;
    }
    return n ? sum / n : 0;
}

}  // namespace

void name_controls(stage::Pack& pack) {
    std::unordered_map<std::string, std::string> labels;
    for (auto& r : control_names()) labels[r.control] = r.label;
    for (int n = 1; n <= shell::kThemes; ++n) labels[shell::theme_button(n)] = card_name(pack, n);
    // Item buttons are named from what they draw on the figure: its cut and
    // its colour, measured from the drawing.
    stage::link(pack);  // the figure is drawn from the pack as laid out so far
    FigureDrawings drawings(pack);
    std::unordered_map<std::string, std::string> items;
    for (auto& fam : avatar::families()) {
        std::vector<std::pair<double, std::string>> skins;
        std::map<std::string, std::vector<std::string>> by_name;  // "panel\nname" -> buttons, in item order
        for (int n = 1; n <= fam.count; ++n) {
            base::Bitmap drawn = drawings.item(fam, n);
            if (fam.stem == "base") {
                skins.push_back({skin_lightness(drawn), fam.button_name(n)});
                continue;
            }
            std::string name = item_name(drawn_style(fam, n, drawn), drawn_colour(fam, drawn));
            by_name[fam.panel_of(n) + "\n" + name].push_back(fam.button_name(n));
            items[fam.button_name(n)] = name;
        }
        // Skin tones by where they stand from the lightest to the darkest.
        static const char* words[] = {"fair", "light", "medium", "tan", "brown", "deep"};
        std::vector<std::pair<double, std::string>> ranked = skins;
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t r = 0; r < ranked.size(); ++r) {
            const std::string& button = ranked[r].second;
            int n = std::stoi(button.substr(fam.button_stem.size()));
            items[button] = item_name(item_noun(fam) + " " + std::to_string(n), words[r * 6 / ranked.size()]);
        }
        // No two items of a panel share a name: the second of a name and
        // after are told apart by their place among those that share it.
        for (auto& [key, buttons] : by_name)
            for (std::size_t k = 1; k < buttons.size(); ++k) items[buttons[k]] += " (" + std::to_string(k + 1) + ")";
    }
    for (auto& [name, sym] : pack.symbols)
        for (auto& pl : sym.children) {
            if (auto l = labels.find(pl.name); l != labels.end()) pl.label = l->second;
            else if (auto i = items.find(pl.name); i != items.end()) pl.label = i->second;
        }
}

}  // namespace gen
