// The advert strip and the promotion panel.
#include "ads/advert.hpp"
#include "app/harness.hpp"

// Follows one strip from its creation to its removal; each exact comparison of the events also
// proves that nothing else was reported in that step.
TEST(Advert, ShownFromTheThemeScreenOnAndClosedByAnyOtherAddress) {
    AppHarness app;
    app.events();
    app.run("tap startbtn");
    std::string url = app.root().myAdvertURL;
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(url.rfind("http://", 0), 0u);
    EXPECT_NE(url.find("/mobileads/dressupbrisvelavatar.html"), std::string::npos);
    EXPECT_EQ(app.events_text(),
              "play clickingsound 1\nadvert create 321 420 480 60\nadvert load " + url + "\nadvert attach\n");
    // The point lies inside the strip, which starts at 321, 420 and is 480 wide and 60 high.
    EXPECT_EQ(app.run("tap-at 400 450"), "hit advert\n") << "the strip takes taps over the stage";
    app.run("tap defaultbtn1");
    app.events();

    app.run("advert-goto " + url);
    EXPECT_EQ(app.events_text(), "") << "the advert page itself changes nothing";

    // The whole address counts: a query added to the same page already makes it another one.
    app.run("advert-goto " + url + "?x=1");
    EXPECT_EQ(app.events_text(), "log removing advert\nadvert detach\nopen " + url + "?x=1\n");
    EXPECT_NE(app.run("tap-at 400 450"), "hit advert\n") << "no strip for the rest of the run";
    app.run("advert-goto http://elsewhere.example/");
    EXPECT_EQ(app.events_text(), "") << "a late report from a dropped view is ignored";
}

// An address that is not a web one still takes the strip down, but must not be handed on to be
// opened.
TEST(Advert, OnlyWebAddressesLeaveTheAppFromThePage) {
    AppHarness app;
    app.run("tap startbtn");
    app.events();
    app.run("advert-goto file:///etc/passwd");
    auto ev = app.events_text();
    EXPECT_NE(ev.find("advert detach\n"), std::string::npos);
    EXPECT_EQ(ev.find("open "), std::string::npos) << ev;
}

// Two taps must give the same line twice, so the first neither uses up the handler nor hides the
// panel.
TEST(Promotion, EveryTapOpensTheStorePageAndNothingElse) {
    AppHarness app;
    app.to_dressup();
    EXPECT_EQ(app.run("handlers advertforapp"), "advertforapp: promo\n");
    app.run("tap advertforapp\ntap advertforapp");
    std::string open = "open market://details?id=air.brisvelavatarcreatordeluxe _blank\n";
    EXPECT_EQ(app.events_text(), open + open);
    EXPECT_TRUE(app.visible("advertforapp"));
}

TEST(Advert, TheHostForARunIsANameOrAddressWithAnOptionalPortAndNothingElse) {
    const std::string path = "/mobileads/dressupbrisvelavatar.html";
    const std::string built = ads::advert_url();
    const std::string built_host = built.substr(7, built.size() - 7 - path.size());
    struct Case {
        const char* host;
        bool taken;
    };
    // Ports 0 and 65536 lie just outside the valid range, and 1 is its lowest value. An IPv6
    // address needs both brackets.
    for (const Case& c :
         {Case{"127.0.0.1:8642", true}, Case{"ads.example.com", true}, Case{"[::1]:8080", true},
          Case{"localhost:1", true}, Case{"", false}, Case{"ads.example/x", false}, Case{"user@ads.example", false},
          Case{"ads.example:0", false}, Case{"ads.example:65536", false}, Case{"ads.example:", false},
          Case{"-o", false}, Case{"a b", false}, Case{"[::1", false}, Case{"http://ads.example", false},
          Case{"ads.example:80#x", false}}) {
        // Put back before each case, or a refused host would be compared while the one taken
        // before it, such as localhost:1, was still set.
        ASSERT_TRUE(ads::set_advert_host(built_host));
        EXPECT_EQ(ads::set_advert_host(c.host), c.taken) << c.host;
        // A refused host must leave the address as it was, not empty or half changed.
        EXPECT_EQ(ads::advert_url(), "http://" + (c.taken ? std::string(c.host) : built_host) + path) << c.host;
    }
    // The host outlives this test, so the built one is restored for tests that run later in the
    // same process.
    ASSERT_TRUE(ads::set_advert_host(built_host));
}
