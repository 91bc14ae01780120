// The screen's arrangements on the phones they are made for: every control a
// finger taps at least 44 CSS px (48 on the tablet) and clear of the advert
// strip, every label 14 CSS px, the portrait figure 45 % of the height; and
// a turn of the phone mid-task that keeps everything.
#include <algorithm>
#include <cmath>

#include "ads/advert.hpp"
#include "app/harness.hpp"
#include "avatar/catalogue.hpp"
#include "editor/navigation_tables.hpp"
#include "shell/reach.hpp"
#include "stage/arrangement.hpp"

namespace {

struct Profile {
    const char* phone;
    double w, h;              // CSS px
    const char* arrangement;  // the one the page picks for it
    double finger;
};

const Profile kProfiles[] = {
    {"844x390 phone", 844, 390, "phone", 44},    {"640x360 phone", 640, 360, "landscape", 44},
    {"390x844 phone", 390, 844, "portrait", 44}, {"1024x768 tablet", 1024, 768, "tablet", 48},
    {"960x412 phone", 960, 412, "wide", 44},
};

// The controls of each screen a finger taps, by path.
std::vector<std::pair<int, std::string>> tapped() {
    std::vector<std::pair<int, std::string>> out = {{shell::kTitleScreen, shell::kStartButton}};
    for (int n = 1; n <= shell::kThemes; ++n) out.push_back({shell::kThemeScreen, shell::theme_button(n)});
    const int d = shell::kDressUpScreen;
    for (auto& b : editor::bar()) out.push_back({d, b.control});
    for (const char* c : {"sound_mc", "saveavi", "shufflebtn", "advertforapp", "hairpgbtns.hairpg1",
                          "hairpgbtns.hairpg2", "pager.pageback", "pager.pagenext"})
        out.push_back({d, c});
    for (auto& t : editor::tabs()) out.push_back({d, editor::categories()[t.category].panel + "." + t.tab});
    for (auto& f : avatar::families())
        for (int n = 1; n <= f.count; ++n) out.push_back({d, f.panel_of(n) + "." + f.button_name(n)});
    return out;
}

// The distance between two rectangles (0 when they touch or overlap).
double gap(const stage::Rect& a, const stage::Rect& b) {
    double dx = std::max({0.0, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    double dy = std::max({0.0, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return std::hypot(dx, dy);
}

}  // namespace

TEST(Arrangements, EveryTappedControlAndLabelIsFingerSizedOnItsPhones) {
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.phone);
        AppHarness app;
        const stage::Pack& pack = app.session().stage().pack();
        const stage::Arrangement* a = stage::choose_arrangement(pack, p.w, p.h);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name, p.arrangement);
        app.run(std::string("arrange ") + a->name);
        double smallest = 1e9, smallest_label = 1e9;
        std::string smallest_what, smallest_label_what;
        for (int screen : {shell::kTitleScreen, shell::kThemeScreen, shell::kDressUpScreen}) {
            if (screen == shell::kThemeScreen) app.run("tap startbtn");
            if (screen == shell::kDressUpScreen) app.run("tap defaultbtn1\nshow pager");
            stage::Stage& st = app.session().stage();
            // Pages show: the pager's buttons live on its frame 2.
            if (screen == shell::kDressUpScreen) app.run("tap catbtnclothes\ntick\ntap clothingbuttons.dresstab\ntick");
            const stage::ScreenFit fit = stage::fit_screen(pack, a, screen, p.w, p.h);
            const stage::Rect strip = fit.strip_at({ads::kStripX, ads::kStripY, ads::kStripW, ads::kStripH});
            for (auto& [at, path] : tapped()) {
                if (at != screen) continue;
                stage::Clip* c = st.find(path);
                ASSERT_NE(c, nullptr) << path;
                const stage::Rect r = fit.fit.to_window().map(st.bounds(*c, true));
                if (std::min(r.w, r.h) < smallest) smallest = std::min(r.w, r.h), smallest_what = path;
                EXPECT_GE(r.w, p.finger) << path;
                EXPECT_GE(r.h, p.finger) << path;
                // On the screen, inside the safe area, and clear of the strip.
                EXPECT_GE(r.x, fit.screen.x - 0.5) << path;
                EXPECT_LE(r.x + r.w, fit.screen.x + fit.screen.w + 0.5) << path;
                EXPECT_GE(r.y, fit.screen.y - 0.5) << path;
                EXPECT_LE(r.y + r.h, fit.screen.y + fit.screen.h + 0.5) << path;
                if (screen != shell::kTitleScreen) {
                    EXPECT_GE(gap(r, strip), 8) << path;
                }
                // Labels: a text's size in the pack times its scale on the screen.
                const double k = fit.fit.scale * std::abs(c->to_stage().a);
                for (auto& item : c->frame_def().items)
                    if (item.kind == stage::ItemKind::Text) {
                        EXPECT_GE(item.size * k, 14 - 1e-9) << path;
                        if (item.size * k < smallest_label) smallest_label = item.size * k, smallest_label_what = path;
                    }
            }
        }
        // In portrait the figure takes 45 % of the height, the controls below or beside it.
        if (p.h > p.w) {
            stage::Clip* space = app.session().stage().find("space");
            const stage::ScreenFit fit = stage::fit_screen(pack, a, shell::kDressUpScreen, p.w, p.h);
            EXPECT_GE(fit.fit.to_window().map(app.session().stage().bounds(*space, true)).h, 0.45 * p.h);
        }
        std::printf("%-16s %-10s smallest control %.1f px (%s), smallest label %.1f px (%s)\n", p.phone,
                    a->name.c_str(), smallest, smallest_what.c_str(), smallest_label, smallest_label_what.c_str());
    }
}

// Turned mid-task: a dress on page 2 worn, music off, a save under way; in
// each arrangement after the turn all of it holds, and the save completes.
TEST(Arrangements, ATurnOfThePhoneKeepsEverything) {
    AppHarness app;
    app.run("arrange phone");
    app.to_dressup();
    app.run("tap catbtnclothes\ntick\ntap clothingbuttons.dresstab\ntick");
    ASSERT_TRUE(app.page_to("dressbtns.buttonmaskdress40"));
    app.run("tap dressbtns.buttonmaskdress40\ntap sound_mc\nrandom 0.25\ngallery off\ntap saveavi");
    const int dress = app.frame("dress");
    ASSERT_EQ(dress, 41);
    ASSERT_EQ(app.root().saveswitchclick, 1);
    const double music = app.root().bgsoundswitch;
    // The page keeps its first item in view through every turn.
    std::string first;
    for (stage::Clip* b : app.clip("dressbtns")->children())
        if (first.empty() && b->visible()) first = "dressbtns." + b->name();
    ASSERT_NE(first, "dressbtns.buttonmaskdress1");
    for (const char* turned : {"portrait", "landscape", "tablet", "wide", "none", "phone"}) {
        SCOPED_TRACE(turned);
        app.run(std::string("arrange ") + turned + "\ntick");
        EXPECT_EQ(app.frame("dress"), dress);
        EXPECT_EQ(app.root().bgsoundswitch, music);
        EXPECT_EQ(app.root().saveswitchclick, 1);
        EXPECT_TRUE(app.visible("clothingbuttons"));
        EXPECT_TRUE(app.visible("dressbtns"));
        EXPECT_FALSE(app.visible("basebtns"));
        EXPECT_TRUE(app.visible(first)) << first;
        EXPECT_FALSE(app.visible("saveavi"));
    }
    app.run("arrange portrait\noutcome complete");
    EXPECT_EQ(app.root().saveswitchclick, 0);
    EXPECT_TRUE(app.visible("saveavi"));
    EXPECT_GT(app.frame("saving"), 1);  // the banner's message
}

// The saved picture is the root's region at 0,0 at scale 1, whatever the
// arrangement; a save made while the last one's message shows does not
// draw the message (its plate lies outside the picture region).
TEST(Arrangements, TheSavedPictureIsTheSameInEveryArrangement) {
    std::vector<std::uint32_t> first;
    for (auto& arrangement : AppHarness().arrangements()) {
        SCOPED_TRACE(arrangement);
        AppHarness app;
        app.run("arrange " + arrangement);
        app.to_dressup(4);
        app.run(
            "tap catbtnclothes\ntick\ntap clothingbuttons.dresstab\ntick\ntap dressbtns.buttonmaskdress5\n"
            "random 0.5\ngallery off\ntap saveavi\noutcome complete\ntick 3");
        ASSERT_GT(app.frame("saving"), 1);
        const base::Bitmap a = app.root().latest_picture;
        app.run("random 0.5\ntap saveavi");
        const base::Bitmap b = app.root().latest_picture;
        ASSERT_EQ(a.width(), 320);
        ASSERT_EQ(a.height(), 480);
        std::vector<std::uint32_t> pa, pb;
        for (int y = 0; y < a.height(); ++y) {
            pa.insert(pa.end(), a.row(y).begin(), a.row(y).end());
            pb.insert(pb.end(), b.row(y).begin(), b.row(y).end());
        }
        EXPECT_TRUE(pa == pb) << "the message went into the second picture";
        if (first.empty()) first = pa;
        EXPECT_TRUE(pa == first) << "the picture differs from the stage's own";
    }
}
