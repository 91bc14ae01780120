// What the figure wears, in words: the description in saying order from
// the items' own names, kept current, and the brief line said on a change.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "harness.hpp"
#include "shell/access.hpp"

namespace {

// An item button's plain name, as the pack gives it.
std::string name(AppHarness& app, const std::string& panel, const std::string& button) {
    stage::Clip* c = app.clip(panel + "." + button);
    EXPECT_TRUE(c) << button;
    return c ? c->label() : "";
}
std::string lower(std::string s) {
    if (!s.empty()) s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

TEST(Wearing, TheDescriptionSaysTheBodyThenWhatIsWornHeadToToe) {
    struct Outfit {
        const char* taps;                                             // after Remove all
        std::vector<std::pair<const char*, const char*>> body, worn;  // panel, button in saying order
    };
    // Taps as a person makes them: the category, the tab, the item.
    const Outfit outfits[] = {
        {"", {{"basebtns", "buttonmaskbase1"}, {"hairbtns", "buttonmaskhair1"}, {"eyebtns", "buttonmaskeyes1"}}, {}},
        {"tap catbtnclothes\ntap clothingbuttons.dresstab\ntap dressbtns.buttonmaskdress15\n"
         "tap catbtnglasses\ntap accessorybuttons.hatstab\ntap hatsbtns.buttonmaskhats2\n"
         "tap catbtnshoes\ntap shoebuttons.heelstab\ntap shoes1btns.buttonmaskshoe1\n"
         "tap catbtnbase\ntap bodybuttons.bodycolortab\ntap basebtns.buttonmaskbase9\n"
         "tap bodybuttons.mouthtab\ntap mouthbtns.buttonmaskmouth4",
         {{"basebtns", "buttonmaskbase9"},
          {"hairbtns", "buttonmaskhair1"},
          {"eyebtns", "buttonmaskeyes1"},
          {"mouthbtns", "buttonmaskmouth4"}},
         {{"hatsbtns", "buttonmaskhats2"}, {"dressbtns", "buttonmaskdress15"}, {"shoes1btns", "buttonmaskshoe1"}}},
        {"tap catbtnglasses\ntap accessorybuttons.bagtab\ntap bagsbtns.buttonmaskbag3\n"
         "tap catbtnclothes\ntap clothingbuttons.pantstab\ntap pantsbtns.buttonmaskpan2\n"
         "tap clothingbuttons.shirt1tab\ntap shirt1btns.buttonmaskshir1_5\n"
         "tap clothingbuttons.jackettab\ntap jacketbtns.buttonmaskjack1\n"
         "tap catbtnbase\ntap bodybuttons.hairtab\ntap hairbtns.buttonmaskhair30\n"
         "tap bodybuttons.eyestab\ntap eyebtns.buttonmaskeyes7",
         {{"basebtns", "buttonmaskbase1"}, {"hairbtns", "buttonmaskhair30"}, {"eyebtns", "buttonmaskeyes7"}},
         {{"jacketbtns", "buttonmaskjack1"},
          {"shirt1btns", "buttonmaskshir1_5"},
          {"pantsbtns", "buttonmaskpan2"},
          {"bagsbtns", "buttonmaskbag3"}}},
    };
    for (auto& o : outfits) {
        AppHarness app;
        app.to_dressup();
        app.run("tap catbtnremoveall\ntick");
        // A tick after each tap, as frames come between a person's taps.
        std::string taps = o.taps;
        for (std::size_t at = 0; (at = taps.find('\n', at)) != std::string::npos; at += 6)
            taps.replace(at, 1, "\ntick\n");
        app.run(taps);
        for (auto* list : {&o.body, &o.worn})
            for (auto& [panel, button] : *list) EXPECT_TRUE(app.clip(panel + std::string(".") + button)) << button;
        app.run("tick");
        shell::FigureWords words(app.session().stage());
        words.update();
        std::string want;
        for (std::size_t i = 0; i < o.body.size(); ++i) {
            std::string n = name(app, o.body[i].first, o.body[i].second);
            want += (i ? "; " + lower(n) : n);
        }
        want += ". ";
        if (o.worn.empty()) want += "Wears nothing else.";
        else {
            want += "Wears: ";
            for (std::size_t i = 0; i < o.worn.size(); ++i)
                want += (i ? "; " : "") + lower(name(app, o.worn[i].first, o.worn[i].second));
            want += ".";
        }
        EXPECT_EQ(words.description(), want) << o.taps;
    }
}

TEST(Wearing, AChangeIsSaidBrieflyHoweverItCame) {
    AppHarness app;
    app.to_dressup();
    app.run("tick");
    shell::FigureWords words(app.session().stage());
    EXPECT_EQ(words.update(), "") << "nothing is said as the figure first shows";
    EXPECT_FALSE(words.description().empty());
    // One skin tone for another: the old one off, the new one on.
    app.run("tap bodybuttons.bodycolortab\ntap basebtns.buttonmaskbase3\ntick");
    EXPECT_EQ(words.update(),
              name(app, "basebtns", "buttonmaskbase1") + " off; " + name(app, "basebtns", "buttonmaskbase3") + " on");
    EXPECT_EQ(words.update(), "") << "said once";
    app.run("tap catbtnclothes\ntap clothingbuttons.dresstab\ntap dressbtns.buttonmaskdress4\ntick");
    EXPECT_EQ(words.update(), name(app, "dressbtns", "buttonmaskdress4") + " on");
    // Shuffle puts on many things: what the figure wears now is said.
    app.run("random 0.5 0.5 0.5 0.1 0 0.5 0\ntap shufflebtn\ntick");
    std::string said = words.update();
    EXPECT_EQ(said, "Now: " + words.description());
}

}  // namespace
