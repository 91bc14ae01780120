// What a person sees of each item: it shows on the figure, its button shows
// it, no top climbs over the mouth, nothing rises past the stage's top, and
// hats sit on the hair rather than behind it, and no two items of a family
// look alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art/body.hpp"
#include "art/library.hpp"
#include "avatar/catalogue.hpp"
#include "base/bitmap.hpp"
#include "editor/navigation_tables.hpp"
#include "render/painter.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/stage.hpp"

namespace {

struct Figure {
    stage::LoadResult res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    stage::Stage st{*res.pack};
    render::CairoPainter painter{*res.pack};

    Figure() { st.root().goto_and_stop(3); }

    // The figure as the reset leaves it: the skin, nothing worn.
    void reset() {
        for (auto& row : avatar::layer_rows())
            if (!row.slot_group) st.find(row.name)->goto_and_stop(1);
        for (auto& g : avatar::slot_groups())
            for (int k = 1; k <= g.count; ++k)
                st.find(g.container + "." + g.slot_stem + std::to_string(k))->set_visible(false);
    }
    // The clip that shows item n of a family, after putting it on.
    stage::Clip* wear(const avatar::FamilyRow& fam, int n) {
        if (const avatar::SlotGroupRow* g = avatar::slot_group(fam.target)) {
            stage::Clip* c = st.find(g->container + "." + g->slot_stem + std::to_string(n));
            c->set_visible(true);
            return c;
        }
        stage::Clip* c = st.find(fam.target);
        c->goto_and_stop(fam.behaviour == avatar::Behaviour::Pick ? n : n + 1);
        return c;
    }
    // The figure region at 1x, everything in it.
    base::Bitmap picture() {
        base::Bitmap b = base::Bitmap::make(320, 480, 0xFFFFFFFFu).value();
        EXPECT_TRUE(painter.draw(st.root(), b, stage::Matrix{}).ok());
        return b;
    }
};

int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int sh : {0, 8, 16}) d += std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
    return d;
}

TEST(Visibility, EveryItemShowsOnTheFigureAndNoneRisesPastTheTop) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    f.st.find("bg")->set_visible(false);
    f.reset();
    base::Bitmap bare = f.picture();
    for (auto& fam : avatar::families()) {
        for (int n = 1; n <= fam.count; ++n) {
            // Skins are near neighbours by design; a picked family's first
            // item is what the reset figure already wears.
            if (fam.stem == "base" || (fam.behaviour == avatar::Behaviour::Pick && n == 1)) continue;
            f.reset();
            stage::Clip* c = f.wear(fam, n);
            // Touching the stage's top edge, it would look cut: a tip or a crown lost.
            EXPECT_GE(f.st.bounds(*c).y, 4) << fam.stem << " " << n << " reaches the top edge";
            base::Bitmap dressed = f.picture();
            int changed = 0;
            for (std::size_t i = 0; i < bare.pixels().size(); ++i)
                if (distance(bare.pixels()[i], dressed.pixels()[i]) > 40) ++changed;
            // About a 10 x 10 patch at 1x: seen at phone size, not a speck.
            EXPECT_GE(changed, 100) << fam.stem << " " << n << " hardly shows on the figure (" << changed << " px)";
        }
    }
}

TEST(Visibility, EveryButtonShowsItsItem) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    int buttons = 0;
    for (auto& name : editor::buttonslots_order()) {
        stage::Clip* panel = f.st.find(name);
        ASSERT_NE(panel, nullptr) << name;
        for (stage::Clip* b : panel->children()) {
            // Inside the face's edge, at twice the size.
            stage::Rect r = f.st.bounds(*b, true);
            int w = int(r.w * 2), h = int(r.h * 2);
            if (w < 16 || h < 16) continue;
            base::Bitmap bmp = base::Bitmap::make(w, h, 0xFFFFFFFFu).value();
            ASSERT_TRUE(f.painter.draw(*b, bmp, stage::Matrix::place(-r.x * 2, -r.y * 2, 2, 2, 0)).ok());
            int shown = 0, area = 0;
            for (int y = h / 8; y < h - h / 8; ++y)
                for (int x = w / 8; x < w - w / 8; ++x, ++area)
                    if (distance(bmp.at(x, y), 0xFFFFFFFFu) > 60) ++shown;
            EXPECT_GE(shown, area / 25) << name << "." << b->name() << " looks blank";
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 800);
}

// Two items of a family look alike when fewer than a fifth of the pixels
// either changes on the figure differ to the eye: the same outline in a near
// colour, outlines that differ only by a line, or two cuts alike but for a
// fringe or a hem in one colour. (Skins are near neighbours by design.)
TEST(Visibility, NoTwoItemsOfAFamilyLookAlike) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    f.st.find("bg")->set_visible(false);
    f.reset();
    const base::Bitmap bare = f.picture();
    const auto was = bare.pixels();
    for (auto& fam : avatar::families()) {
        if (fam.stem == "base") continue;
        // Each item's picture and, in order, the pixels it changes.
        std::vector<base::Bitmap> pics;
        std::vector<std::vector<std::size_t>> changes;
        for (int n = 1; n <= fam.count; ++n) {
            f.reset();
            f.wear(fam, n);
            pics.push_back(f.picture());
            auto px = pics.back().pixels();
            std::vector<std::size_t> c;
            for (std::size_t k = 0; k < px.size(); ++k)
                if (distance(px[k], was[k]) > 40) c.push_back(k);
            changes.push_back(std::move(c));
        }
        for (std::size_t i = 0; i < pics.size(); ++i)
            for (std::size_t j = i + 1; j < pics.size(); ++j) {
                auto a = pics[i].pixels(), b = pics[j].pixels();
                const auto &ci = changes[i], &cj = changes[j];
                int changed = 0, differ = 0;
                for (std::size_t p = 0, q = 0; p < ci.size() || q < cj.size(); ++changed) {
                    std::size_t k = q == cj.size() || (p < ci.size() && ci[p] < cj[q]) ? ci[p] : cj[q];
                    if (p < ci.size() && ci[p] == k) ++p;
                    if (q < cj.size() && cj[q] == k) ++q;
                    differ += distance(a[k], b[k]) > 60;
                }
                EXPECT_GE(differ * 5, changed) << fam.stem << " " << i + 1 << " looks like " << fam.stem << " " << j + 1
                                               << " (" << differ << " of " << changed << " px differ)";
            }
    }
}

// Hair styles are told apart by their outline before their colour: two
// cuts whose outlines on the figure run mostly along the same lines look
// alike in any two colours. A fringe is not enough (it is inside the face);
// the colourways of one cut share its outline by design.
TEST(Visibility, NoTwoHairCutsShareAnOutline) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    f.st.find("bg")->set_visible(false);
    const avatar::FamilyRow* hair = nullptr;
    for (auto& fam : avatar::families())
        if (fam.stem == "hair") hair = &fam;
    ASSERT_TRUE(hair);
    const gen::art::Library* lib = gen::art::library(hair->target);
    ASSERT_TRUE(lib);
    const int W = 320, H = 480;
    auto face = [](int x, int y) { return x >= 122 && x < 198 && y >= 50 && y < 136; };
    // Each cut's outline, from its first colourway alone: the edge pixels
    // of what it covers.
    std::vector<std::vector<bool>> edges(std::size_t(lib->shapes));
    for (int n = 1; n <= hair->count; ++n) {
        auto& e = edges[std::size_t(lib->look(n).shape)];
        if (!e.empty()) continue;
        f.reset();
        base::Bitmap b = base::Bitmap::make(W, H, 0).value();
        ASSERT_TRUE(f.painter.draw(*f.wear(*hair, n), b, stage::Matrix{}).ok());
        auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && (b.at(x, y) >> 24) > 0x80; };
        e.assign(std::size_t(W * H), false);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                e[std::size_t(y * W + x)] = in(x, y) && !face(x, y) &&
                                            !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1));
    }
    // Edge pixels of one outline with none of the other's within 2 px.
    auto apart = [&](const std::vector<bool>& a, const std::vector<bool>& b, int& total) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!a[std::size_t(y * W + x)]) continue;
                ++total;
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx) {
                        int u = x + dx, v = y + dy;
                        near = u >= 0 && v >= 0 && u < W && v < H && b[std::size_t(v * W + u)];
                    }
                n += !near;
            }
        return n;
    };
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            int total = 0;
            int one = apart(edges[i], edges[j], total) + apart(edges[j], edges[i], total);
            EXPECT_GE(one * 4, total) << "hair cuts " << i + 1 << " and " << j + 1 << " share an outline (" << one
                                      << " of " << total << " edge px apart)";
        }
}

// Nor do two buttons of a panel show the same picture.
TEST(Visibility, NoTwoButtonsOfAPanelShowTheSamePicture) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    for (auto& name : editor::buttonslots_order()) {
        stage::Clip* panel = f.st.find(name);
        ASSERT_NE(panel, nullptr) << name;
        std::map<std::size_t, std::string> seen;
        for (stage::Clip* b : panel->children()) {
            stage::Rect r = f.st.bounds(*b, true);
            int w = int(r.w), h = int(r.h);
            if (w < 8 || h < 8) continue;
            base::Bitmap bmp = base::Bitmap::make(w, h, 0xFFFFFFFFu).value();
            ASSERT_TRUE(f.painter.draw(*b, bmp, stage::Matrix::place(-r.x, -r.y, 1, 1, 0)).ok());
            std::string bytes(reinterpret_cast<const char*>(bmp.pixels().data()),
                              bmp.pixels().size() * sizeof(std::uint32_t));
            auto [at, fresh] = seen.emplace(std::hash<std::string>{}(bytes), b->name());
            EXPECT_TRUE(fresh) << name << "." << b->name() << " shows the same picture as " << at->second;
        }
    }
}

TEST(Visibility, NoTopClimbsOverTheMouth) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    f.st.find("bg")->set_visible(false);
    using namespace gen::art::body;
    for (auto& fam : avatar::families()) {
        const std::string& s = fam.stem;
        if (s != "undershirt" && s != "bodytop" && s != "shirt1" && s != "shirt2" && s != "shirt3" && s != "dress" &&
            s != "jacket")
            continue;
        for (int n = 1; n <= fam.count; ++n) {
            f.reset();
            stage::Clip* c = f.wear(fam, n);
            base::Bitmap b = base::Bitmap::make(320, 480, 0).value();
            ASSERT_TRUE(f.painter.draw(*c, b, stage::Matrix{}).ok());
            int over = 0;
            for (int y = int(kMouthY) - 6; y < int(kChin) - 1; ++y)
                for (int x = 145; x < 175; ++x) over += (b.at(x, y) >> 24) > 0x30;
            EXPECT_EQ(over, 0) << s << " " << n << " covers the mouth or the chin";
        }
    }
}

// Hats worn on the head (not bands, ears, crowns or tiaras) hide the hair
// above their brim: the widest row of the hat is its brim line.
TEST(Visibility, HairDoesNotShowAboveABrim) {
    Figure f;
    ASSERT_TRUE(f.res.ok()) << f.res.message();
    const avatar::FamilyRow *hats = nullptr, *hair = nullptr;
    for (auto& fam : avatar::families()) {
        if (fam.stem == "hats") hats = &fam;
        if (fam.stem == "hair") hair = &fam;
    }
    ASSERT_TRUE(hats && hair);
    auto alone = [&](const avatar::FamilyRow& fam, int n) {
        f.reset();
        base::Bitmap b = base::Bitmap::make(320, 480, 0).value();
        EXPECT_TRUE(f.painter.draw(*f.wear(fam, n), b, stage::Matrix{}).ok());
        return b;
    };
    // Styles without tails, buns, a crest or a cloud of curls, which may rise
    // behind a hat.
    std::vector<int> styles = {1,  2,  3,  4,  5,  10, 11, 12, 13, 15, 17, 18, 19, 20,
                               23, 24, 26, 27, 29, 31, 32, 35, 37, 38, 40, 41, 43, 44};
    std::vector<base::Bitmap> hairs;
    for (int n : styles) hairs.push_back(alone(*hair, n));
    for (int n : {1, 2, 3, 4, 5, 6, 9, 10, 15, 16, 17, 18, 19, 20}) {
        base::Bitmap hat = alone(*hats, n);
        int brim = 0, widest = 0;
        for (int y = 0; y < 160; ++y) {
            int w = 0;
            for (int x = 0; x < 320; ++x) w += (hat.at(x, y) >> 24) > 0x80;
            if (w > widest) widest = w, brim = y;
        }
        for (std::size_t h = 0; h < hairs.size(); ++h) {
            int over = 0;
            for (int y = 0; y < brim - 1; ++y)
                for (int x = 0; x < 320; ++x) over += (hairs[h].at(x, y) >> 24) > 0x80 && (hat.at(x, y) >> 24) < 0x40;
            EXPECT_LE(over, 6) << "hair " << styles[h] << " shows above the brim of hat " << n << " (" << over
                               << " px)";
        }
    }
    // A bun sits low enough at the back that close-fitting caps hide it.
    base::Bitmap bun = alone(*hair, 8);
    for (int n : {6, 10}) {
        base::Bitmap hat = alone(*hats, n);
        int top = 480;
        for (int y = 0; y < 160 && top == 480; ++y)
            for (int x = 0; x < 320; ++x)
                if ((hat.at(x, y) >> 24) > 0x80) top = y;
        int over = 0;
        for (int y = 0; y < top + 4; ++y)
            for (int x = 0; x < 320; ++x) over += (bun.at(x, y) >> 24) > 0x80 && (hat.at(x, y) >> 24) < 0x40;
        EXPECT_LE(over, 6) << "the bun of hair 8 pokes out of hat " << n << " (" << over << " px)";
    }
}

}  // namespace
