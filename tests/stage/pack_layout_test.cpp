// The generated pack keeps its layout promises: it loads clean against all
// the app reaches, every control can be tapped at its centre, nothing a user
// taps lies under the advert strip, and the picture region starts at 0,0.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/advert.hpp"
#include "avatar/catalogue.hpp"
#include "editor/navigation_tables.hpp"
#include "export/banner.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/stage.hpp"

namespace {

using stage::Clip;
using stage::Rect;

// The strip as a Rect, so that overlaps and the clip boxes can be held against it directly.
const stage::Rect kStrip{ads::kStripX, ads::kStripY, ads::kStripW, ads::kStripH};

// The comparisons are strict, so boxes that only share an edge do not overlap: one from x 0 with
// width 10 and one from x 10 are apart, since 10 < 10 fails. A box that is empty overlaps nothing,
// wherever it lies.
bool overlaps(const Rect& a, const Rect& b) {
    return !a.empty() && !b.empty() && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Without a dot find gives npos and substr keeps the whole path: "hairpgbtns.hairpg1" gives
// "hairpgbtns", "saveavi" stays as it is.
std::string root_group(const std::string& path) { return path.substr(0, path.find('.')); }

// The pack is loaded once and shared by the tests. It is handed out const, and a test that moves
// or hides clips builds its own Stage, so no test sees the frames or visibility another one left.
class GeneratedPack : public ::testing::Test {
protected:
    // A failed load does not stop the suite here. Each test therefore asserts result_->ok() before
    // it touches the pack.
    static void SetUpTestSuite() {
        result_ = new stage::LoadResult(stage::load_pack(AVATAR_PACK_DIR, shell::reached()));
    }
    static void TearDownTestSuite() {
        delete result_;
        result_ = nullptr;
    }
    // Dereferences the loaded pack, so call it only after the ok() check.
    const stage::Pack& pack() { return *result_->pack; }

    // Root-level clips of which only one shows at a time: the category
    // panels, and the item panels (the hair page switcher shows beside one).
    static std::vector<std::set<std::string>> exclusive_sets() {
        // The order of the two sets matters: the hit test below takes sets[0] to be the category
        // panels.
        std::set<std::string> cats, items;
        for (auto& c : editor::categories()) cats.insert(c.panel);
        // The switcher stays out of the set, or showing an item panel alone would hide it although
        // the two are seen together.
        for (auto& p : editor::buttonslots_order())
            if (p != editor::hair_pages().switcher) items.insert(p);
        return {cats, items};
    }

    static stage::LoadResult* result_;
};

// Null outside the suite's run; set and freed by the two suite hooks.
stage::LoadResult* GeneratedPack::result_ = nullptr;

TEST_F(GeneratedPack, LoadsCleanAgainstEverythingTheAppReaches) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    EXPECT_EQ(pack().stage.width, 854);
    EXPECT_EQ(pack().stage.height, 480);
    // Screens are frames of the root clip, counted from 1, and the dress-up screen must be the
    // last of them.
    EXPECT_EQ(pack().find(pack().root)->frame_count(), shell::kDressUpScreen);
}

// Goes through the screens, shows each control as a user would meet it, taps the middle of its box
// and asks which clip was hit. Visibility is set before the tap and put back after it, so each
// control starts from the same state.
TEST_F(GeneratedPack, EveryControlIsHitAtItsCentre) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    std::set<std::string> controls;
    // The paths of the controls on every screen, used below to notice when a different control
    // took the tap.
    for (auto& r : shell::reached())
        if (r.tappable) controls.insert(r.path);
    auto sets = exclusive_sets();
    int checked = 0;
    for (int screen = shell::kTitleScreen; screen <= shell::kDressUpScreen; ++screen) {
        st.root().goto_and_stop(screen);
        for (auto& r : shell::reached()) {
            if (!r.tappable || r.screen != screen) continue;
            SCOPED_TRACE(r.path);
            Clip* c = st.find(r.path);
            ASSERT_NE(c, nullptr);
            // Show this control's group alone among the groups that take turns.
            std::string group = root_group(r.path);
            // Panels that take turns share the same place, so with all of them visible the topmost
            // would take taps meant for those beneath. A control whose group is in neither set
            // changes nothing here.
            for (auto& set : sets)
                if (set.count(group))
                    for (auto& other : set) st.find(other)->set_visible(other == group);
            // The hair page switcher shows only with the body category.
            Clip* pages = st.find(editor::hair_pages().switcher);
            // This applies only when the control sits in a category panel: the switcher shows for
            // the first category and hides for the others. For an item panel it keeps its
            // visibility, so a switcher covering an item button is still caught.
            if (pages && sets[0].count(group)) pages->set_visible(group == editor::categories()[0].panel);
            Rect b = st.bounds(*c);
            Clip* hit = st.hit_test(b.centre());
            ASSERT_NE(hit, nullptr);
            bool inside = false;
            // The hit may be a clip nested in the control, so the walk goes up through the parents
            // until it meets the control itself. Meeting another listed control first means that
            // one would have answered the tap, and inside stays false.
            for (Clip* h = hit; h; h = h->parent()) {
                if (h == c) {
                    inside = true;
                    break;
                }
                if (controls.count(h->path())) break;  // another control took it
            }
            EXPECT_TRUE(inside) << "the centre of " << r.path << " hits " << hit->path();
            // The whole box must be on the stage, not only the centre that was tapped.
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.x + b.w, pack().stage.width);
            EXPECT_LE(b.y + b.h, pack().stage.height);
            ++checked;
            // Everything is shown again, as the next control may belong to another group or to
            // none.
            for (auto& set : sets)
                if (set.count(group))
                    for (auto& other : set) st.find(other)->set_visible(true);
            if (pages) pages->set_visible(true);
        }
    }
    // Guards against a loop that passes because it skipped nearly everything; raise or lower it
    // with the number of tappable controls.
    EXPECT_GT(checked, 846);
}

TEST_F(GeneratedPack, NothingTappedOrReadLiesUnderTheAdvertStrip) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    // The strip is up from the theme screen on.
    for (int screen = shell::kThemeScreen; screen <= shell::kDressUpScreen; ++screen) {
        st.root().goto_and_stop(screen);
        for (auto& r : shell::reached())
            if (r.tappable && r.screen == screen) {
                // A control may touch the strip's edge, but not share any area with it.
                EXPECT_FALSE(overlaps(st.bounds(*st.find(r.path), true), kStrip)) << r.path;
            }
    }
    Clip* banner = st.find("saving");
    ASSERT_NE(banner, nullptr);
    // The banner's box can differ from frame to frame, so each frame is measured, still on the
    // dress-up screen where the loop above ended.
    for (int f = 1; f <= banner->total_frames(); ++f) {
        banner->goto_and_stop(f);
        Rect b = st.bounds(*banner);
        EXPECT_FALSE(overlaps(b, kStrip)) << "saving frame " << f;
        EXPECT_LE(b.x + b.w, pack().stage.width) << "saving frame " << f;
    }
}

TEST_F(GeneratedPack, PictureRegionStartsAtTheOriginAndHoldsTheFigure) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    st.root().goto_and_stop(shell::kDressUpScreen);
    Clip* space = st.find("space");
    ASSERT_NE(space, nullptr);
    Rect s = st.bounds(*space);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    // Checked besides the box, since a shifted clip with a drawing shifted the other way would
    // also give a box at 0,0.
    EXPECT_EQ(space->transform().tx, 0);
    EXPECT_EQ(space->transform().ty, 0);
    // The backdrop fills the region, and every worn layer stays inside it.
    Rect bg = st.bounds(*st.find("bg"));
    EXPECT_EQ(bg.x, 0);
    EXPECT_EQ(bg.y, 0);
    EXPECT_GE(bg.w, s.w);
    EXPECT_GE(bg.h, s.h);
    for (auto& l : avatar::layer_rows()) {
        // Rows with a slot group are left out; the others are looked up by name and stepped
        // through all their frames.
        if (l.slot_group) continue;
        Clip* c = st.find(l.name);
        for (int f = 1; f <= c->total_frames(); ++f) {
            c->goto_and_stop(f);
            Rect b = st.bounds(*c);
            // A frame that draws nothing, such as the bare first frame of a layer that can be
            // taken off, has no place to compare.
            if (b.empty()) continue;
            EXPECT_TRUE(b.x >= s.x && b.y >= s.y && b.x + b.w <= s.x + s.w && b.y + b.h <= s.y + s.h)
                << l.name << " frame " << f;
        }
    }
}

// Every scene and every pattern keeps inside the picture region: what lies
// past it would show beside the controls (arrangements show the stage
// beyond the region) while the saved picture cuts it off.
TEST_F(GeneratedPack, EveryBackdropKeepsInsideThePictureRegion) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    st.root().goto_and_stop(shell::kDressUpScreen);
    Clip* bg = st.find("bg");
    Clip* pattern = st.find("bg.bgbackground");
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(pattern, nullptr);
    const Rect s = st.bounds(*st.find("space"));
    // Allows half a unit past each edge: with the region's left edge at 0, a box from x -0.5
    // passes and one from -0.6 fails.
    auto inside = [&](const Rect& b) {
        return b.x >= s.x - 0.5 && b.y >= s.y - 0.5 && b.x + b.w <= s.x + s.w + 0.5 && b.y + b.h <= s.y + s.h + 0.5;
    };
    for (int theme = 1; theme <= bg->total_frames(); ++theme) {
        bg->goto_and_stop(theme);
        pattern->goto_and_stop(1);
        // The items are judged one by one rather than as one box, so a failure names the theme and
        // the item that sticks out.
        const auto& items = bg->frame_def().items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Rect& b = items[i].bounds;
            EXPECT_TRUE(inside(b)) << "theme " << theme << " item " << i << " at " << b.x << "," << b.y << " " << b.w
                                   << "x" << b.h;
        }
    }
    // The pattern is a clip inside the backdrop with frames of its own, so the item check above
    // does not cover it. A frame without a drawing is passed over.
    for (int f = 1; f <= pattern->total_frames(); ++f) {
        pattern->goto_and_stop(f);
        const Rect b = st.bounds(*pattern);
        if (!b.empty()) {
            EXPECT_TRUE(inside(b)) << "pattern " << f << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        }
    }
}

// What a layer frame draws, as text: two frames that look alike say the same.
std::string signature(const stage::FrameDef& f) {
    // Built from each item's kind, x, width, path points, colours and symbol name, in drawing
    // order. Things such as y, height, text and the used frame are not in it, so frames that
    // differ only there count as alike: keep this in mind when a new item is reported as a repeat.
    std::string s;
    for (auto& it : f.items) {
        s += std::to_string(static_cast<int>(it.kind)) + std::to_string(it.x) + std::to_string(it.w);
        // The path as drawn (the pack may come from its binary form, which keeps no path text).
        for (auto& c : it.path.cmds)
            for (auto& p : c.p)
                s += std::to_string(static_cast<int>(c.op)) + std::to_string(p.x) + "," + std::to_string(p.y);
        // Red, green and blue are packed into one number: 0x12, 0x34, 0x56 gives 18 * 65536 + 52 *
        // 256 + 86 = 1193046. Opacity is not part of it, and an unset fill or stroke adds nothing.
        for (auto& c : {it.paint.fill, it.paint.stroke})
            if (c) s += "/" + std::to_string(c->r * 65536 + c->g * 256 + c->b);
        if (it.paint.gradient)
            for (auto& st : it.paint.gradient->stops)
                s += "|" + std::to_string(st.color.r * 65536 + st.color.g * 256 + st.color.b);
        s += it.symbol;
        s += ";";
    }
    return s;
}

TEST_F(GeneratedPack, EachItemLooksDifferentAndNoneWornIsEmpty) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    const stage::Symbol& root = *pack().find(pack().root);
    for (auto& fam : avatar::families()) {
        if (avatar::slot_group(fam.target)) continue;
        SCOPED_TRACE(fam.target);
        // The layer is found through the root's placement of that name, whose symbol holds the
        // frames. No Stage is needed, as only the definitions are read.
        const stage::Symbol* layer = nullptr;
        for (auto& pl : root.children)
            if (pl.name == fam.target) layer = pack().find(pl.symbol);
        ASSERT_NE(layer, nullptr);
        // In a Pick family something is always worn, so frame 1 is already an item. In the others
        // frame 1 means nothing worn and must be empty, with the items from frame 2 on.
        bool picks = fam.behaviour == avatar::Behaviour::Pick;
        if (!picks) {
            EXPECT_TRUE(layer->frames[0].items.empty());
        }
        std::set<std::string> seen;
        for (int f = picks ? 1 : 2; f <= layer->frame_count(); ++f) {
            EXPECT_FALSE(layer->frames[f - 1].items.empty()) << "frame " << f;
            // The insert reports false when an earlier frame of the same layer had this signature;
            // seen starts anew for each family.
            EXPECT_TRUE(seen.insert(signature(layer->frames[f - 1])).second) << "frame " << f << " repeats another";
        }
    }
}

TEST_F(GeneratedPack, ItemButtonsShowTheirItemsPicture) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    st.root().goto_and_stop(shell::kDressUpScreen);
    for (auto& fam : avatar::families()) {
        for (int n = 1; n <= fam.count; ++n) {
            // Item numbers start at 1, and the family tells which panel holds the button, as its
            // items may be spread over several.
            Clip* b = st.find(fam.panel_of(n) + "." + fam.button_name(n));
            ASSERT_NE(b, nullptr) << fam.button_name(n);
            EXPECT_TRUE(b->children().empty()) << "a button is its own drawing";
            const stage::DrawItem* pic = nullptr;
            for (auto& it : b->frame_def().items)
                if (it.kind == stage::ItemKind::Use) pic = &it;
            ASSERT_NE(pic, nullptr) << fam.button_name(n);
            // With a slot group each item has a clip of its own, named by the stem and the item's
            // number, and the button must use that clip's very symbol.
            if (auto* g = avatar::slot_group(fam.target)) {
                Clip* slot = st.find(g->container + "." + g->slot_stem + std::to_string(n));
                EXPECT_EQ(pic->symbol, slot->symbol().name);
            } else {
                // The layer's frame, or for a pair the one piece that frame draws.
                const stage::Symbol& layer = st.find(fam.target)->symbol();
                // Frame 1 of a layer that can be bare is taken, so its items move up by one: item
                // 3 is frame 3 in a Pick family and frame 4 otherwise.
                int frame = fam.behaviour == avatar::Behaviour::Pick ? n : n + 1;
                bool piece_of_frame = false;
                for (auto& it : layer.frames[frame - 1].items)
                    piece_of_frame = piece_of_frame || (it.kind == stage::ItemKind::Use && it.symbol == pic->symbol);
                // If the button does not use a piece of that frame, it must use the whole layer,
                // stopped at the item's frame; a wrong frame would show another item's picture.
                if (!piece_of_frame) {
                    EXPECT_EQ(pic->symbol, layer.name);
                    EXPECT_EQ(pic->frame, frame);
                }
            }
        }
    }
}

TEST_F(GeneratedPack, EveryDressUpControlIsAFingersSize) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    st.root().goto_and_stop(shell::kDressUpScreen);
    // A group of controls with the least width and height each must have; 0 sets no limit on that
    // side.
    struct Need {
        std::string what;
        std::vector<std::string> paths;
        double w, h;
    };
    // The groups are filled and read by index further down, so a new one belongs at the end and
    // the order must stay.
    std::vector<Need> needs = {
        {"bar", {}, 0, 40},
        {"tabs", {}, 0, 36},
        {"item buttons", {}, 40, 40},
        {"save and hair pages", {"saveavi", "hairpgbtns.hairpg1", "hairpgbtns.hairpg2"}, 44, 44}};
    for (auto& b : editor::bar()) needs[0].paths.push_back(b.control);
    needs[0].paths.push_back("sound_mc");
    // A tab holds its category as an index, which gives the panel its path starts with.
    for (auto& t : editor::tabs()) needs[1].paths.push_back(editor::categories()[t.category].panel + "." + t.tab);
    for (auto& f : avatar::families())
        for (int n = 1; n <= f.count; ++n) needs[2].paths.push_back(f.panel_of(n) + "." + f.button_name(n));
    for (auto& need : needs)
        for (auto& path : need.paths) {
            Rect b = st.bounds(*st.find(path), true);
            EXPECT_GE(b.w, need.w) << need.what << ": " << path;
            EXPECT_GE(b.h, need.h) << need.what << ": " << path;
            // Everything a finger needs lies above the advert strip or right of it.
            EXPECT_TRUE(b.y + b.h <= ads::kStripY || b.x >= ads::kStripX + ads::kStripW) << path;
        }
    // The largest panels fit without paging: every button on the stage.
    for (const char* panel : {"dressbtns", "hairbtns"}) {
        Rect b = st.bounds(*st.find(panel), true);
        EXPECT_LE(b.y + b.h, ads::kStripY) << panel;
    }
    // Labels: every text the dress-up controls draw is 14 or more.
    std::vector<std::string> labelled = needs[0].paths;
    // The item buttons, needs[2], are left out on purpose of this list: only the bar, the tabs,
    // the save and hair page buttons and the shuffle button are checked for text size.
    labelled.insert(labelled.end(), needs[1].paths.begin(), needs[1].paths.end());
    labelled.insert(labelled.end(), needs[3].paths.begin(), needs[3].paths.end());
    labelled.push_back("shufflebtn");
    for (auto& path : labelled) {
        // Reads only the items of the clip's current frame, so text inside a child clip is not
        // looked at.
        const stage::Clip* c = st.find(path);
        for (auto& item : c->frame_def().items)
            if (item.kind == stage::ItemKind::Text) {
                EXPECT_GE(item.size, 14) << path;
            }
    }
}

TEST_F(GeneratedPack, BannerAndPromotionTexts) {
    ASSERT_TRUE(result_->ok()) << result_->message();
    stage::Stage st(pack());
    st.root().goto_and_stop(shell::kDressUpScreen);
    Clip* banner = st.find("saving");
    for (auto& seg : exporting::banner_segments()) {
        // The end is included: kMessageFrames frames carry the segment's message and the one after
        // them carries the return line.
        for (int f = seg.start; f <= seg.start + exporting::kMessageFrames; ++f) {
            // The message on its plate.
            std::vector<stage::DrawItem> items;
            for (auto& item : banner->symbol().frames[f - 1].items)
                if (item.kind == stage::ItemKind::Text) items.push_back(item);
            ASSERT_EQ(items.size(), 1u);
            bool back = f == seg.start + exporting::kMessageFrames;
            EXPECT_EQ(items[0].text, back ? std::string(exporting::kReturnLine) : seg.message) << f;
            // Minus half the height of 24.6, so the text box is centred on the clip's own y of 0.
            EXPECT_DOUBLE_EQ(items[0].y, -12.3);
            EXPECT_DOUBLE_EQ(items[0].h, 24.6);
            EXPECT_DOUBLE_EQ(items[0].x, 0);
            EXPECT_EQ(items[0].size, 22);
            EXPECT_EQ(items[0].font, "Arial Rounded MT Bold");
        }
    }
    // A see-through margin round the text makes it a finger's height.
    std::vector<stage::DrawItem> promo;
    for (auto& item : st.find("advertforapp")->frame_def().items)
        if (item.kind == stage::ItemKind::Text) promo.push_back(item);
    ASSERT_EQ(promo.size(), 1u);
    EXPECT_DOUBLE_EQ(promo[0].w, 352.5);
    EXPECT_DOUBLE_EQ(promo[0].h, 46.75);
    // The box is centred on the clip's origin: it runs from -176.25 to 176.25 across and from
    // -23.375 to 23.375 down.
    EXPECT_DOUBLE_EQ(promo[0].x, -352.5 / 2);
    EXPECT_DOUBLE_EQ(promo[0].y, -46.75 / 2);
    EXPECT_EQ(promo[0].text, "Want More Clothes & Tired of Ads?\nGet Brisvel Avatar Creator Deluxe!");
    EXPECT_EQ(promo[0].align, stage::TextAlign::Center);
}

}  // namespace

namespace {

// Loads the pack itself, as it stands outside the fixture. The buttons are looked up among the
// root's placements, which takes in every screen without moving a stage.
TEST(GeneratedPackScreens, StartAndThemeButtonsHoldNoChildClip) {
    auto res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(res.ok()) << res.message();
    const stage::Symbol& root = *res.pack->find(res.pack->root);
    std::vector<std::string> names = {shell::kStartButton};
    for (int n = 1; n <= shell::kThemes; ++n) names.push_back(shell::theme_button(n));
    for (auto& name : names) {
        const stage::Placement* pl = nullptr;
        for (auto& p : root.children)
            if (p.name == name) pl = &p;
        ASSERT_NE(pl, nullptr) << name;
        EXPECT_TRUE(pl->resolved->children.empty()) << name;
        // With no child clips, the picture has to come from the first frame's own items.
        EXPECT_FALSE(pl->resolved->frames[0].items.empty()) << name;
    }
}

}  // namespace
