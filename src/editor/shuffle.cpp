/*
 * Dresses the figure at random. One tap clears the panels and the figure, then picks from pools of
 * catalogue items and puts each pick on with avatar::apply_item. The reset has to come first,
 * because applying an item that is already worn takes it off. Picks go through choose, which uses
 * one random fraction each, so the order of the calls fixes which fraction decides what.
 */
#include "editor/shuffle.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "avatar/catalogue.hpp"
#include "avatar/figure.hpp"
#include "avatar/items.hpp"
#include "editor/categories.hpp"
#include "shell/sounds.hpp"

namespace editor {

namespace {

using Item = std::pair<const avatar::FamilyRow*, int>;

// Every item of the families named, in catalogue order.
std::vector<Item> pool(std::initializer_list<const char*> stems) {
    // Items are grouped by stem in the order given and numbered from 1. Each entry points at a row
    // of families(), so those rows must stay in place as long as the static pools.
    std::vector<Item> items;
    for (const char* stem : stems)
        for (auto& f : avatar::families())
            if (f.stem == stem)
                for (int n = 1; n <= f.count; ++n) items.push_back({&f, n});
    return items;
}

// One of `n` choices from one fraction; a fraction out of [0, 1) is held to it.
std::size_t choose(shell::Root& r, std::size_t n) {
    // n must be at least 1, as n - 1 would wrap at zero. With n = 3, a fraction of 0.5 gives 1,
    // and 1.0 gives 3, which is held to 2.
    double f = r.platform.random.fraction();
    auto k = static_cast<std::size_t>(std::max(0.0, f) * static_cast<double>(n));
    return std::min(k, n - 1);
}

void wear_one(shell::Root& r, const std::vector<Item>& items) {
    // An empty pool uses up no fraction, so the later draws move up by one.
    if (items.empty()) return;
    const Item& it = items[choose(r, items.size())];
    avatar::apply_item(r, *it.first, it.second);
}

}  // namespace

void shufflebtnclick(shell::Root& r, const stage::TapEvent&) {
    static const std::vector<Item> hair = pool({"hair"}), eyes = pool({"eye"}), mouth = pool({"mouth"}),
                                   dress = pool({"dress"}), top = pool({"bodytop", "shirt1", "shirt2", "shirt3"}),
                                   bottom = pool({"skirts", "pants"}), shoes = pool({"shoes"}),
                                   extras = pool({"arms", "belt", "necklace", "bracelet", "mask", "hats", "other",
                                                  "earrings", "weapons", "shield", "back", "bags"});
    shell::play_click(r);
    resetbuttons(r);
    resetcategories(r);
    avatar::resetstage(r);

    wear_one(r, hair);
    wear_one(r, eyes);
    wear_one(r, mouth);
    // A fraction below 0.5 picks the dress, otherwise a top and a bottom are drawn separately.
    if (choose(r, 2) == 0) {
        wear_one(r, dress);
    } else {
        wear_one(r, top);
        wear_one(r, bottom);
    }
    wear_one(r, shoes);
    // Two accessories are two different items: a second tap on the same one
    // would take it off again.
    std::size_t count = choose(r, 3), first = extras.size();
    // first equal to extras.size() means nothing is picked yet. Requiring more than one item keeps
    // the second draw's range above zero.
    for (std::size_t i = 0; i < count && extras.size() > 1; ++i) {
        std::size_t k = choose(r, extras.size() - (first < extras.size() ? 1 : 0));
        // Steps over the item already worn. With 5 extras and first = 2, the second draw gives 0
        // to 3, and 2 and 3 become 3 and 4.
        if (first < extras.size() && k >= first) ++k;
        if (first == extras.size()) first = k;
        avatar::apply_item(r, *extras[k].first, extras[k].second);
    }
}

}  // namespace editor
