// What an item looks like on the figure, measured from its own drawing:
// the layer (or slot) drawn alone, then its colour and its cut read from
// the pixels against the body's anchors. Nothing here is told per item, so
// the words stay true as the drawings change.
#pragma once

#include <memory>
#include <string>

#include "avatar/catalogue.hpp"
#include "base/bitmap.hpp"
#include "stage/content.hpp"

namespace gen {

// Item n of a family as drawn on the figure, in stage pixels (scale 1).
class FigureDrawings {
public:
    // The pack linked (stage::link), its layout done.
    explicit FigureDrawings(const stage::Pack& pack);
    ~FigureDrawings();
    // An empty bitmap when the item has no layer or slot to draw.
    base::Bitmap item(const avatar::FamilyRow& family, int n);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The colour word of an item: the hue that covers most of what it draws,
// said by that hue's mean colour; for eyes, the iris only; hair in the
// words hair is said in ("blond", "auburn"). Empty when nothing is drawn.
std::string drawn_colour(const avatar::FamilyRow& family, const base::Bitmap& drawn);

// What kind of thing it is, by its cut ("Long dress with long sleeves",
// "Ankle boots", "Shoulder-length hair"); the family's noun where the cut
// tells nothing.
std::string drawn_style(const avatar::FamilyRow& family, int n, const base::Bitmap& drawn);

// A hue family's colour word with its shade ("navy", "light pink"); hair's
// own words for hair.
std::string hair_word(unsigned r, unsigned g, unsigned b);

}  // namespace gen
