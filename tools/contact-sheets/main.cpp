// contact-sheets --content DIR --out DIR
// Draws the pack as a person would look it over: every family's items worn
// by the reset figure, every item panel's buttons, the 13 themes and the
// patterns, the title and theme screens, and a dozen outfits.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "avatar/catalogue.hpp"
#include "editor/navigation_tables.hpp"
#include "base/bitmap.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/stage.hpp"

namespace fs = std::filesystem;

namespace {

// One stage serves all the sheets. A sheet is made by grid, then for each tile the stage is put
// into a state with reset and wear, and tile copies a region of it into place; save writes the
// result. What a clip was last set to stays set, so a tile that needs a known figure has to begin
// with reset. The pack is held by reference and must outlive this object.
struct Sheets {
    const stage::Pack& pack;
    stage::Stage st;
    render::CairoPainter painter;
    render::PngWriter png;
    fs::path out;
    // Counts the files written in full; main takes its exit status from it.
    int written = 0;

    Sheets(const stage::Pack& p, fs::path dir) : pack(p), st(p), painter(p), out(std::move(dir)) {}

    // Reports a failure on stderr and returns false. The callers here ignore the result, so one
    // sheet that cannot be saved does not stop the others.
    bool save(const base::Bitmap& b, const std::string& name) {
        auto encoded = png.encode(b);
        if (!encoded) return std::fprintf(stderr, "contact-sheets: %s\n", encoded.error().c_str()), false;
        const std::vector<std::uint8_t>& bytes = encoded.value();
        fs::path file = out / (name + ".png");
        // Names may hold a folder, as in "family/hair", which has to exist before the file is
        // opened.
        fs::create_directories(file.parent_path());
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that did not open, since writing to a failed stream leaves it
        // failed.
        if (!f) return std::fprintf(stderr, "contact-sheets: cannot write %s\n", file.string().c_str()), false;
        ++written;
        return true;
    }

    // The dress-up screen with the figure as the reset leaves it.
    void reset(int theme = 1, bool backdrop = false) {
        // The screen comes first because the clips below are looked up on it. The results of find
        // are used unchecked, so the pack must hold every layer, slot and backdrop clip named
        // here.
        st.root().goto_and_stop(shell::kDressUpScreen);
        for (auto& row : avatar::layer_rows())
            if (!row.slot_group) st.find(row.name)->goto_and_stop(1);
        // Slots are separate clips, numbered from 1, that are shown or hidden; the other layers
        // choose an item by their frame.
        for (auto& g : avatar::slot_groups())
            for (int k = 1; k <= g.count; ++k)
                st.find(g.container + "." + g.slot_stem + std::to_string(k))->set_visible(false);
        stage::Clip* bg = st.find("bg");
        bg->set_visible(backdrop);
        bg->goto_and_stop(theme);
        // Undoes a pattern chosen by an earlier tile; themes therefore has to pick its pattern
        // after calling reset.
        st.find("bg.bgbackground")->goto_and_stop(1);
    }

    // Item numbers start at 1. On an ordinary layer frame 1 is the state after reset, so item 3 is
    // on frame 4; a Pick family has no such extra frame, and item 3 is on frame 3. In a slot group
    // the item is only made visible, so items add up until the next reset.
    void wear(const avatar::FamilyRow& fam, int n) {
        if (const avatar::SlotGroupRow* g = avatar::slot_group(fam.target))
            st.find(g->container + "." + g->slot_stem + std::to_string(n))->set_visible(true);
        else st.find(fam.target)->goto_and_stop(fam.behaviour == avatar::Behaviour::Pick ? n : n + 1);
    }

    // Draws stage region `r` at `scale` into the tile at column/row of `sheet`.
    void tile(base::Bitmap& sheet, int col, int row, const stage::Rect& r, double scale, const stage::Clip& what) {
        // Must round exactly as grid does, or the tiles would not meet the places laid out for
        // them.
        int w = int(std::lround(r.w * scale)), h = int(std::lround(r.h * scale));
        auto made = base::Bitmap::make(w, h, 0xFFFFFFFFu);
        if (!made) return;
        base::Bitmap& t = made.value();
        // Moves the region's corner to 0,0 of the tile. For the region at 100,40 and a scale of
        // 1.4 the shift is -140,-56, and the tile is 168 x 154.
        auto drawn = painter.draw(what, t, stage::Matrix::place(-r.x * scale, -r.y * scale, scale, scale, 0));
        if (!drawn) std::fprintf(stderr, "contact-sheets: %s\n", drawn.error().c_str());
        const int gap = 4;
        // With tiles 168 wide, column 2 starts at 4 + 2 * 172 = 348.
        int x0 = gap + col * (w + gap), y0 = gap + row * (h + gap);
        for (int y = 0; y < h; ++y) {
            // This is the sheet's pixel row and hides the member of the same name. Pixels past the
            // right edge are dropped, but the row number is not checked here, so callers must keep
            // to the rows they gave grid.
            auto out = sheet.row(y0 + y);
            for (int x = 0; x < w; ++x)
                if (std::size_t(x0 + x) < out.size()) out[std::size_t(x0 + x)] = t.at(x, y);
        }
    }

    // One gap at the start and one after each tile: 12 tiles 168 wide need 4 + 12 * 172 = 2068
    // pixels. Gives an empty bitmap if none can be made. Region and scale must be those later
    // passed to tile.
    base::Bitmap grid(int cols, int rows, const stage::Rect& r, double scale) {
        const int gap = 4;
        int w = int(std::lround(r.w * scale)), h = int(std::lround(r.h * scale));
        auto b = base::Bitmap::make(gap + cols * (w + gap), gap + rows * (h + gap), 0xFFB8B0C0u);
        return b ? std::move(b).value() : base::Bitmap();
    }

    // Faces are looked at close up; the rest on the whole figure.
    static stage::Rect region_of(const std::string& target) {
        // These are names of target layers, not family stems. The widths 120, 200 and 320 returned
        // here also choose the scale in families, so a new width needs a look there too.
        for (const char* head : {"eyes", "mouths", "makeups", "facemarks", "masksss", "ears"})
            if (target == head) return {100, 40, 120, 110};
        if (target == "hairs" || target == "hats") return {60, 0, 200, 330};
        return {0, 0, 320, 480};
    }

    // `only` names one family to draw large, with its first `first`.. items.
    void families(const std::string& only = "", int first = 1) {
        for (auto& fam : avatar::families()) {
            if (!only.empty() && fam.stem != only) continue;
            stage::Rect r = region_of(fam.target);
            // Keeps tiles of alike size: 320 wide becomes 160 pixels, 200 becomes 140 and 120
            // becomes 168; all are doubled when a single family is drawn.
            double scale = (r.w == 320 ? 0.5 : r.w == 200 ? 0.7 : 1.4) * (only.empty() ? 1 : 2);
            // The rows are rounded up: 30 items in 12 columns take (30 + 11) / 12 = 3 rows.
            int cols = std::min(fam.count, only.empty() ? 12 : 6), rows = (fam.count + cols - 1) / cols;
            // A large sheet shows at most 12 items, so one started at 13 ends at 24 or at the
            // family's last item.
            if (!only.empty()) rows = std::min(rows, 2);
            base::Bitmap sheet = grid(cols, rows, r, scale);
            for (int n = first; n <= fam.count && n < first + cols * rows; ++n) {
                reset();
                wear(fam, n);
                tile(sheet, (n - first) % cols, (n - first) / cols, r, scale, st.root());
            }
            save(sheet, (only.empty() ? "family/" : "large/") + fam.stem);
        }
    }

    void panels() {
        // Once is enough, as the loop only draws the panels and changes nothing on the stage.
        reset();
        for (auto& name : editor::buttonslots_order()) {
            stage::Clip* panel = st.find(name);
            if (!panel) continue;
            // The region is the panel's own bounds, and the panel rather than the root is drawn,
            // so the sheet holds nothing else.
            stage::Rect r = st.bounds(*panel, true);
            base::Bitmap sheet = grid(1, 1, r, 2);
            tile(sheet, 0, 0, r, 2, *panel);
            save(sheet, "buttons/" + name);
        }
    }

    void themes() {
        stage::Rect r{0, 0, 320, 480};
        // 7 x 2 gives 14 places, so the 13 themes fit with one left blank. More than 14 would need
        // another row.
        base::Bitmap sheet = grid(7, 2, r, 0.5);
        for (int t = 1; t <= shell::kThemes; ++t) {
            reset(t, true);
            tile(sheet, (t - 1) % 7, (t - 1) / 7, r, 0.5, st.root());
        }
        save(sheet, "themes");
        // The scenes at their own size, four to a sheet, to see their props.
        for (int first = 1; first <= shell::kThemes; first += 4) {
            base::Bitmap big = grid(4, 1, r, 1);
            for (int t = first; t < first + 4 && t <= shell::kThemes; ++t) {
                reset(t, true);
                tile(big, t - first, 0, r, 1, st.root());
            }
            // Numbers the sheets from 1: a first theme of 1, 5, 9 or 13 gives 1, 2, 3 or 4.
            save(big, "themes-" + std::to_string((first + 3) / 4));
        }
        // Each pattern across, over scenes of unlike colours down.
        static const int over[] = {1, 3, 4, 9, 13};
        // Puts the backdrop on a known theme before its pattern clip is asked how many frames it
        // has; that count becomes the number of columns.
        reset(1, true);
        int n = st.find("bg.bgbackground")->total_frames();
        base::Bitmap pats = grid(n, 5, r, 0.5);
        for (int row = 0; row < 5; ++row)
            for (int f = 1; f <= n; ++f) {
                reset(over[row], true);
                st.find("bg.bgbackground")->goto_and_stop(f);
                tile(pats, f - 1, row, r, 0.5, st.root());
            }
        save(pats, "patterns");
    }

    void screens() {
        stage::Rect r{0, 0, double(pack.stage.width), double(pack.stage.height)};
        for (int screen : {shell::kTitleScreen, shell::kThemeScreen, shell::kDressUpScreen}) {
            // The dress-up screen goes through reset, since the figure may still wear what an
            // earlier sheet put on it.
            if (screen == shell::kDressUpScreen) reset(3, true);
            else st.root().goto_and_stop(screen);
            base::Bitmap sheet = grid(1, 1, r, 1);
            tile(sheet, 0, 0, r, 1, st.root());
            save(sheet, "screen" + std::to_string(screen));
        }
    }

    // Gives null for a stem the catalogue does not have; the callers then leave out that item or
    // sheet.
    const avatar::FamilyRow* family(const std::string& stem) {
        for (auto& f : avatar::families())
            if (f.stem == stem) return &f;
        return nullptr;
    }

    // Close-ups of where things meet: both hands beside every dress and
    // skirt, hats over hair of every length, the face and body in the
    // lightest and deepest skins, and whole outfits in the standing pose.
    void fits() {
        for (const char* stem : {"dress", "skirts"}) {
            const avatar::FamilyRow* fam = family(stem);
            if (!fam) continue;
            // The left hand hangs further out than the right one.
            const stage::Rect left{44, 220, 90, 116}, right{186, 220, 90, 116};
            // Each item takes two tiles, left hand then right: 20 items make 40 tiles, in (40 +
            // 11) / 12 = 4 rows.
            int cols = 12, rows = (2 * fam->count + cols - 1) / cols;
            base::Bitmap sheet = grid(cols, rows, left, 1.5);
            for (int n = 1; n <= fam->count; ++n) {
                reset();
                wear(*fam, n);
                // Always even, and so is the number of columns, so a pair never breaks over two
                // rows and both tiles can share at / cols. Item 7 gives 12, the start of the
                // second row.
                int at = 2 * (n - 1);
                tile(sheet, at % cols, at / cols, left, 1.5, st.root());
                tile(sheet, (at + 1) % cols, at / cols, right, 1.5, st.root());
            }
            save(sheet, std::string("fit/hands-") + stem);
        }
        pose();
        if (const avatar::FamilyRow* hats = family("hats"), *hair = family("hair"); hats && hair) {
            // Hair styles short to long down the rows, hats across.
            static const int hairs[] = {1, 2, 3, 5, 8, 13, 21, 34};
            stage::Rect r{70, 0, 180, 200};
            int cols = 13;
            base::Bitmap sheet = grid(cols, 8, r, 0.6);
            for (int row = 0; row < 8; ++row)
                for (int c = 0; c < cols; ++c) {
                    reset();
                    // The style numbers are not clamped here, so the hair family must have at
                    // least 34 items.
                    wear(*hair, hairs[row]);
                    // Steps four hats per column and one per row; the remainder plus 1 stays
                    // within 1 to the number of hats.
                    wear(*hats, 1 + (c * 4 + row) % hats->count);
                    tile(sheet, c, row, r, 0.6, st.root());
                }
            save(sheet, "fit/hats-over-hair");
        }
        if (const avatar::FamilyRow* base = family("base")) {
            stage::Rect face{110, 44, 100, 104};
            base::Bitmap faces = grid(4, 2, face, 2.5);
            const avatar::FamilyRow *eye = family("eye"), *mouth = family("mouth");
            for (int k = 0; k < 8; ++k) {
                reset();
                // For k from 4 to 7 this gives 13 to 16, so the family needs 16 items for the last
                // tile.
                wear(*base, k < 4 ? 1 + k : 12 + k - 3);  // the four lightest, the four deepest
                // The product is taken before the remainder: k = 7 with 10 eyes gives 1 + 21 % 10
                // = 2. The mouths step by 5 instead, so that the two do not change in step.
                if (eye) wear(*eye, 1 + k * 3 % eye->count);
                if (mouth) wear(*mouth, 1 + k * 5 % mouth->count);
                tile(faces, k % 4, k / 4, face, 2.5, st.root());
            }
            save(faces, "fit/skin-faces");
            stage::Rect body{40, 30, 240, 450};
            base::Bitmap bodies = grid(2, 1, body, 1.5);
            for (int k = 0; k < 2; ++k) {
                reset();
                wear(*base, k ? base->count : 1);
                tile(bodies, k, 0, body, 1.5, st.root());
            }
            save(bodies, "fit/skin-bodies");
        }
    }

    // The standing pose under full outfits, every family of clothes, shoes
    // and held things in one of them: sleeves, gloves, bracelets, legwear
    // and shoes follow the bent arm, the swayed hips and the turned foot.
    void pose() {
        // Each row is one tile. Eight rows fill the 4 x 2 grid below, so a ninth needs a larger
        // grid.
        static const std::vector<std::vector<std::pair<const char*, int>>> outfits = {
            {{"hair", 3}, {"dress", 6}, {"arms", 1}, {"bracelet", 2}, {"shoes", 2}, {"hats", 1}, {"bags", 2}},
            {{"hair", 22}, {"shirt3", 1}, {"skirts", 3}, {"stock", 4}, {"shoes", 40}, {"weapons", 1}, {"shield", 1}},
            {{"hair", 40}, {"shirt1", 5}, {"pants", 2}, {"belt", 1}, {"shoes", 27}, {"jacket", 2}, {"necklace", 3}},
            {{"hair", 7}, {"bodytop", 1}, {"leggings", 3}, {"kneehigh", 2}, {"shoes", 22}, {"arms", 3}, {"other", 8}},
            {{"hair", 15}, {"undershirt", 1}, {"shirt2", 2}, {"bodybot", 1}, {"shoes", 30}, {"back", 5}, {"other", 7}},
            {{"hair", 30}, {"dress", 20}, {"arms", 2}, {"bracelet", 3}, {"shoes", 5}, {"other", 4}, {"earrings", 2}},
            {{"hair", 50}, {"shirt3", 9}, {"pants", 5}, {"shoes", 31}, {"mask", 1}, {"other", 19}, {"weapons", 12}},
            {{"hair", 60}, {"dress", 3}, {"jacket", 1}, {"stock", 2}, {"shoes", 10}, {"other", 9}, {"bags", 4}},
        };
        stage::Rect r{0, 20, 320, 460};
        base::Bitmap sheet = grid(4, 2, r, 1);
        for (std::size_t k = 0; k < outfits.size(); ++k) {
            reset();
            // An unknown stem is skipped and a number past the end becomes the family's last item,
            // so the table still works with a smaller catalogue.
            for (auto& [stem, n] : outfits[k])
                if (const avatar::FamilyRow* fam = family(stem)) wear(*fam, std::min(n, fam->count));
            tile(sheet, int(k % 4), int(k / 4), r, 1, st.root());
        }
        save(sheet, "fit/pose");
    }

    // A dozen outfits, one item from each of many families; item numbers
    // are spread so that every outfit differs.
    void outfits() {
        stage::Rect r{0, 0, 320, 480};
        base::Bitmap sheet = grid(6, 2, r, 0.75);
        static const char* wardrobe[][2] = {{"hair", ""},       {"eye", ""},      {"mouth", ""},    {"makeup", ""},
                                            {"dress", "skirt"}, {"shoes", ""},    {"necklace", ""}, {"earrings", ""},
                                            {"hats", "hat"},    {"bracelet", ""}, {"other", ""},    {"bags", ""}};
        (void)wardrobe;
        for (int k = 0; k < 12; ++k) {
            // With k from 0 to 11 this shows themes 1 to 12.
            reset(k % 13 + 1, true);
            for (auto& fam : avatar::families()) {
                std::string s = fam.stem;
                // The outfits go in threes: k % 3 of 0 wears a dress, 1 wears shirt1 with skirts,
                // 2 wears shirt3 with pants.
                bool dressy = k % 3 == 0;
                // Either a dress, or a top with a skirt or trousers.
                if (s == "dress" && !dressy) continue;
                if ((s == "shirt1" || s == "skirts") && (dressy || k % 3 != 1)) continue;
                if ((s == "shirt3" || s == "pants") && (dressy || k % 3 != 2)) continue;
                // Families not named here are never worn, and many are tied to certain k so that
                // the outfits vary. The item depends on k and the stem's length: for "shoes" in
                // outfit 2 with 10 items, (14 + 15) % 10 + 1 = 10.
                if (s == "base" || s == "hair" || s == "eye" || s == "mouth" || s == "dress" || s == "shirt1" ||
                    s == "skirts" || s == "shirt3" || s == "pants" || s == "shoes" || s == "earrings" ||
                    s == "necklace" || (s == "hats" && k % 2) || (s == "makeup" && k % 2 == 0) ||
                    (s == "bags" && k % 4 == 1) || (s == "other" && k % 3 == 1) || (s == "kneehigh" && k % 4 == 2) ||
                    (s == "jacket" && k % 4 == 3) || (s == "bracelet" && k % 2 == 0) || (s == "belt" && k % 5 == 2) ||
                    (s == "weapons" && k == 7) || (s == "shield" && k == 7) || (s == "back" && k % 6 == 5) ||
                    (s == "mask" && k % 5 == 4) || (s == "leggings" && k == 10))
                    wear(fam, (k * 7 + int(s.size()) * 3) % fam.count + 1);
            }
            tile(sheet, k % 6, k / 6, r, 0.75, st.root());
        }
        save(sheet, "outfits");
    }
};

}  // namespace

int main(int argc, char** argv) {
    fs::path content, out;
    std::string only, family;
    int first = 1;
    // An option's value is taken by moving i on. An option without its value, or --family with
    // fewer than two, falls through to the usage text and status 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) content = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        else if (std::strcmp(argv[i], "--family") == 0 && i + 2 < argc)
            family = argv[++i], first = std::atoi(argv[++i]);
        else
            return std::fprintf(stderr,
                                "usage: contact-sheets --content DIR --out DIR [--only "
                                "families|buttons|themes|screens|outfits|fits] [--family STEM FIRST]\n"),
                   2;
    }
    if (content.empty() || out.empty())
        return std::fprintf(stderr, "usage: contact-sheets --content DIR --out DIR\n"), 2;
    stage::LoadResult res = stage::load_pack(content, shell::reached());
    if (!res.ok()) return std::fprintf(stderr, "%s", res.message().c_str()), 2;
    // Refers to the pack inside res, which therefore has to stay alive until the last sheet is
    // drawn.
    Sheets s(*res.pack, out);
    // A family given by name overrides --only, and "large" matches none of the later choices, so
    // just that one sheet is drawn. A first item that is not a number is read as 0 and raised to
    // 1.
    if (!family.empty()) only = "large";
    if (only == "large") s.families(family, std::max(first, 1));
    // Without --only all the groups run in turn. A name that matches none draws nothing, and the
    // program then ends with status 1.
    if (only.empty() || only == "families") s.families();
    if (only.empty() || only == "buttons") s.panels();
    if (only.empty() || only == "themes") s.themes();
    if (only.empty() || only == "screens") s.screens();
    if (only.empty() || only == "outfits") s.outfits();
    if (only.empty() || only == "fits") s.fits();
    std::printf("contact-sheets: %d sheets in %s\n", s.written, out.string().c_str());
    // One written sheet is enough for success, even if others failed; those were reported on
    // stderr.
    return s.written > 0 ? 0 : 1;
}
