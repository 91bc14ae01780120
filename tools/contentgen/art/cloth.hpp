// Garment outlines shared by the tops, the bottoms and the dresses: the
// trunk from a neckline down to a hem, skirts below the waist, sleeves and
// legs, all fitted to the figure's anchors.
#pragma once

#include "body.hpp"
#include "library.hpp"

namespace gen::art::cloth {

// Right half of a neckline, from the axis to where the shoulder starts.
Outline neckline(int kind);
inline constexpr int kNecklines = 9;  // crew, V, scoop, square, boat, sweetheart, turtle, halter, off-shoulder

// Right half of a skirt below the waist knot, ending on the axis.
Outline skirt_profile(int kind);
inline constexpr int kSkirts = 12;
// The seams between the tiers of skirt 8.
std::string tier_seams();

// Right half of a top from the neckline down to `hem` (the axis knots
// included), flared by `flare` at the hem; `skirt` >= 0 continues it as a dress.
Outline top_half(int neck, double hem, double widen, double flare, int skirt = -1);

// Both sleeves: 0 none, 1 puff, 2 short, 3 elbow, 4 long, 5 bell, 6 puffed long.
std::string sleeves(int kind);
inline constexpr int kSleeves = 7;

// Legs of trousers from the waist down to `hem`, with `flare` at the hem.
std::string trousers(double hem, double widen, double flare);
// A leg covering from y0 to the ankle and the foot, both legs; a boot's
// foot has a toe turned out, in the same outline so no seam crosses it.
std::string leg_cover(double y0, double widen, bool foot, bool toe = false);

// The fill a colourway gets: plain, stripes, two-tone bands, gingham or a
// print of dots, hearts or flowers kept inside the outline.
// Detail that is the same for every colourway of a shape is kept once under `key`.
Items fabric(Pack& pack, const std::string& key, const std::string& d, Color c, int tone, int salt = 0);

// Form in neutral tints, the same for every colourway: folds falling to the
// hem, and creases at the ends of `sleeve` kind sleeves. Only what lies
// wholly inside `garment` (and the sleeves) is drawn.
Items form(const DrawItem& garment, int sleeve);
// The shade under the bust, when the garment covers it from `neck_y` down
// past it: soft on plain cloth, a line on patterned cloth.
Items bust_shade(const DrawItem& garment, double neck_y, bool patterned);
// Whether fabric() gives this colourway a pattern (stripes, bands, a check
// or a print) rather than a plain or shaded cloth.
bool patterned(Color c, int tone, int salt);

// Trim that tells colourways of one cut apart: which of none, a first or a
// second trim a colourway wears, and a colour that stands out from `c`.
int trim_kind(const Look& look);
Color contrast(Color c, int k);

// The right half of a neckline's edge as a piping line (both sides).
std::string neck_edge(int kind);

}  // namespace gen::art::cloth
