// Each item family's library of shapes: how many shapes it has, which shape
// and colourway item n wears (shapes first, colours second), and how a shape
// is drawn in a colourway. The generator and the tests read the same table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pen.hpp"
#include "pose.hpp"

namespace gen::art {

struct Look {
    int shape = 0;  // 0 .. shapes-1
    int tone = 0;   // colourway, 0 upward
};

struct Library {
    std::string target;  // layer clip or slot container it draws for
    int z;               // stacking on the figure: lower is further back
    int shapes;
    std::function<Look(int n)> look;  // item n, from 1
    std::function<Items(Pack& pack, const Look& look, int n)> draw;
    // How a drawing follows the standing pose; worn things bend with the body.
    std::function<pose::Hold(const Look& look)> hold = nullptr;
};

// Shapes first: item n takes shape (n-1) mod shapes, and the next colourway
// each time the shapes come round again.
Look cycle(int n, int shapes);

const std::vector<Library>& libraries();
const Library* library(const std::string& target);

// One library per file; each returns its rows.
std::vector<Library> face_libraries();       // bases, eyes, mouths, makeups, facemarks, tattoos
std::vector<Library> hair_libraries();       // hairs
std::vector<Library> top_libraries();        // undershirt, body, shirts, dress, jacket, arms
std::vector<Library> bottom_libraries();     // bodybottom, pants, skirts, leggings, stockings, kneehighs
std::vector<Library> shoe_libraries();       // shoes
std::vector<Library> hat_libraries();        // hats, masks
std::vector<Library> jewel_libraries();      // necklace, ears, bracelet, belt, bags
std::vector<Library> gear_libraries();       // weapons, shields, backs
std::vector<Library> accessory_libraries();  // accessories

// A palette pick that moves on with the shape too, so that items side by
// side in a panel differ in colour as well as shape.
Color pick(const std::vector<std::uint32_t>& palette, const Look& look, int salt = 0);

}  // namespace gen::art
