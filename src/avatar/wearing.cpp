#include "avatar/wearing.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "avatar/worn.hpp"

namespace avatar {

namespace {

// Family stems in the order they are said: the body first, then what is
// worn from the head down, then what is carried.
const std::vector<std::string>& saying_order() {
    static const std::vector<std::string> rows = {
        "base",     "hair",     "eye",    "mouth",   "face",   "makeup",  "tattoo",   "hats",    "mask",
        "earrings", "necklace", "jacket", "dress",   "shirt3", "shirt2",  "shirt1",   "bodytop", "undershirt",
        "arms",     "bracelet", "belt",   "skirts",  "pants",  "bodybot", "leggings", "stock",   "kneehigh",
        "shoes",    "bags",     "back",   "weapons", "shield", "other",
    };
    return rows;
}

// The item buttons' plain names by instance name.
void names_of(const stage::Clip& c, std::unordered_map<std::string, std::string>& out) {
    if (!c.label().empty()) out.emplace(c.name(), c.label());
    for (const stage::Clip* child : c.children()) names_of(*child, out);
}

std::string lower_first(std::string s) {
    // Names begin with a capital; inside a sentence they do not (the
    // first word is never a proper name).
    if (!s.empty()) s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

bool body(const WornItem& w) {
    const std::string& s = w.family->stem;
    return s == "base" || s == "hair" || s == "eye" || s == "mouth" || s == "face" || s == "makeup" || s == "tattoo";
}

}  // namespace

std::vector<WornItem> wearing(stage::Stage& stage) {
    std::unordered_map<std::string, std::string> names;
    names_of(stage.root(), names);
    auto name_of = [&](const FamilyRow& fam, int n) {
        auto it = names.find(fam.button_name(n));
        return it == names.end() ? fam.button_name(n) : it->second;
    };
    std::vector<WornItem> out;
    for (auto& stem : saying_order())
        for (auto& fam : families()) {
            if (fam.stem != stem) continue;
            for (int n = 1; n <= fam.count; ++n)
                if (worn(stage, fam, n)) out.push_back({&fam, n, name_of(fam, n)});
        }
    return out;
}

std::string description(const std::vector<WornItem>& items) {
    std::string looks, wears;
    for (auto& w : items) {
        std::string& to = body(w) ? looks : wears;
        to += (to.empty() ? "" : "; ") + (to.empty() && &to == &looks ? w.name : lower_first(w.name));
    }
    std::string s = looks.empty() ? "" : looks + ". ";
    s += wears.empty() ? "Wears nothing else." : "Wears: " + wears + ".";
    return s;
}

std::string change(const std::vector<WornItem>& before, const std::vector<WornItem>& after) {
    auto has = [](const std::vector<WornItem>& v, const WornItem& w) {
        return std::any_of(v.begin(), v.end(), [&](const WornItem& x) { return x.family == w.family && x.n == w.n; });
    };
    std::vector<std::string> said;
    for (auto& w : before)
        if (!has(after, w)) said.push_back(w.name + " off");
    for (auto& w : after)
        if (!has(before, w)) said.push_back(w.name + " on");
    if (said.empty()) return "";
    // Many at once: what it wears now says it better than a list of changes.
    if (said.size() > 4) return "Now: " + description(after);
    std::string s;
    for (auto& l : said) s += (s.empty() ? "" : "; ") + l;
    return s;
}

}  // namespace avatar
