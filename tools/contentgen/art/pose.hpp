// The standing pose put onto drawings made for the upright, mirrored figure:
// a smooth bend of the picture plane (head tilt, arms, hip sway, legs and a
// turned foot, from body.hpp's numbers), so that every garment, hair style
// and accessory drawn from the body's anchors follows the pose alike.
#pragma once

#include <set>
#include <string>

#include "pen.hpp"

namespace gen::art::pose {

// How a drawing follows the pose.
enum class Hold {
    Bend,       // worn: bends with the body under it
    Still,      // stands apart (on the ground, behind the back): stays
    RightHand,  // held: goes with that hand, upright
    LeftHand,
};

// Where a point of the upright figure goes in the pose.
Point at(Point p);
// How a held thing moves with a hand (side 1 the right, -1 the left).
Matrix hand(int side);

// Puts items drawn for the upright figure into the pose. Symbols they use
// are bent once, in place; `bent` remembers which.
void apply(Pack& pack, Items& items, Hold how, std::set<std::string>& bent);

}  // namespace gen::art::pose
