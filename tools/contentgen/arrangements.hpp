// The screen's arrangements for the shapes people hold: landscape phones
// from 16:9 to 21:9, tablets near 4:3 and portrait phones. Each moves the
// controls (never the picture region's clips, never the advert strip's
// stage rectangle) so that every control is a finger's size and every
// label 14 CSS px on the phones they are made for.
#pragma once

#include "draw.hpp"

namespace gen {

// After lay_out: reads the placed controls' sizes from the pack.
void arrange(Pack& pack);

}  // namespace gen
