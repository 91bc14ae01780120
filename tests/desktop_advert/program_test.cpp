// The real program under a private X server, its strip fed by a local
// server: the page shows over the stage, a tap on its link closes the strip
// and opens the link outside the app, and a server that never answers
// leaves the strip blank while the screens go on.
#include <gtest/gtest.h>

#include <cmath>

#include "program_fixture.hpp"

namespace {

using namespace advert_test;

constexpr std::uint32_t kRed = 0xff0000;

struct Row {
    const char* name;
    bool silent;          // the server never answers
    std::uint32_t strip;  // what the strip shows once the theme screen is up
};

TEST_F(AdvertProgram, TheStripShowsThePageAndALinkClosesIt) {
    for (const Row& run : {Row{"a page with a link", false, kRed}, Row{"a server that never answers", true, kWhite}}) {
        SCOPED_TRACE(run.name);
        window_.clear();
        fs::remove_all(work_);
        write_file(work_ / "site/mobileads/dressupbrisvelavatar.html",
                   "<body style='margin:0'><a href='https://shop.example/dress?from=ad' style='display:block;"
                   "height:60px;background:#ff0000'></a></body>");
        Server server(work_ / "site", run.silent);
        ASSERT_NO_FATAL_FAILURE(start(server.port()));
        ASSERT_TRUE(wait_for(start_face(), kWhite, false));
        click_at(centre_of("startbtn"));
        ASSERT_TRUE(wait_for(kInStrip, run.strip)) << std::hex << colour_at(kInStrip) << "\n" << log();
        if (run.silent) {
            // Frames keep coming: the next screen shows while the page is still awaited.
            expect_a_frame_after_a_theme_tap();
            EXPECT_EQ(colour_at(kInStrip), kWhite);
            for (int i = 0; i < 50 && server.requests("/mobileads/dressupbrisvelavatar.html") == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(server.requests("/mobileads/dressupbrisvelavatar.html"), 1);
        } else {
            EXPECT_EQ(opened(), "") << "opened with no tap";
            click_at(kInStrip);
            EXPECT_TRUE(wait_for(kInStrip, kRed, false)) << "the strip did not close";
            for (int i = 0; i < 50 && opened().empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_NE(log().find("removing advert"), std::string::npos) << log();
            EXPECT_EQ(opened(), "https://shop.example/dress?from=ad\n") << log();
        }
        EXPECT_TRUE(app_->running()) << log();
        app_.reset();
    }
}

}  // namespace
