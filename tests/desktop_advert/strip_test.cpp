// The desktop advert strip against a real server on 127.0.0.1: what it
// shows, what it reports as location changes, and what it refuses.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "base/base64.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace advert_test;
using platform::desktop::AdvertSettings;
using platform::desktop::DesktopAdverts;
using platform::desktop::DesktopAdvertView;

// Colours are 0xRRGGBB.
constexpr std::uint32_t kRed = 0xff0000, kGreen = 0x00c000, kWhite = 0xffffff;
// The strip in stage units. Probes count from its corner, while taps need stage coordinates, so
// the corner is added to them.
const stage::Rect kStrip{321, 420, 480, 60};

// A page whose body is one link filling the strip.
std::string link_page(const std::string& href, const std::string& inside = "") {
    return "<html><body style='margin:0'><a href='" + href + "' style='display:block;height:60px'>" + inside +
           "</a></body></html>";
}

// The tests of this suite share one directory of pages and one server. The server's request counts
// therefore add up over the whole suite, so a page whose count is checked should be loaded by one
// case only.
class Pages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test programs that run at the same time out of each other's files.
        root_ = fs::temp_directory_path() / ("advert-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        const std::string pic = "<img src='%' style='width:100px;height:60px'>";
        // Puts a picture's address in place of the "%". It works on a copy, so the pattern can be
        // used again.
        auto with = [&](const std::string& src) { return std::string(pic).replace(pic.find('%'), 1, src); };
        write_file(root_ / "red.png", solid(20, 12, kRed));
        write_file(root_ / "green.jpg", solid(20, 12, kGreen, true));
        // Decoded at 4 bytes a pixel, a picture of this size would take 3.6 GB.
        write_file(root_ / "huge.png", png_claiming(30000, 30000));
        // The page lies in a subdirectory on purpose: "../next.html?x=1" must be resolved against
        // /ads/ to give /next.html?x=1, which is the address the tap is expected to report.
        write_file(root_ / "ads/page.html", "<html><body style='margin:0;background:#fff'><a href='../next.html?x=1'>" +
                                                with("/red.png") +
                                                "</a><span style='margin-left:20px'>Text beside</span></body></html>");
        write_file(root_ / "jpeg.html", "<body style='margin:0'>" + with("green.jpg") + "</body>");
        const std::string green_strip = "<div style='height:60px;background:#00c000'></div>";
        write_file(root_ / "blank-target.html",
                   "<body style='margin:0'><a target=_blank href='next.html?new'>" + green_strip + "</a></body>");
        write_file(root_ / "script-away.html",
                   "<body><script>setTimeout(function(){location.href='/elsewhere.html'},200)</script></body>");
        write_file(root_ / "refresh.html", "<head><meta http-equiv=refresh content='0;url=/elsewhere.html'></head>");
        // One pop-up is asked for while the page is still being read and another 300 ms later, so
        // both moments are covered.
        write_file(root_ / "popup.html", "<body style='margin:0'>" + green_strip +
                                             "<script>window.open('/next.html?popup');"
                                             "setTimeout(function(){window.open('/next.html?later')},300)</script>");
        // Only the frame is led to another page, 200 ms after loading; the main page stays where
        // it is, so the strip must neither close nor report. The frame starts at x = 300, clear of
        // the probe at 50.
        write_file(root_ / "framed.html", "<body style='margin:0'>" + green_strip +
                                              "<iframe src='js.html' style='position:absolute;left:300px;top:0;"
                                              "width:100px;height:60px;border:0'></iframe>"
                                              "<script>setTimeout(function(){frames[0].location='/styled.html'},200)"
                                              "</script></body>");
        // The pictures stand side by side, each 100 wide: the oversized one covers 0 to 100 and
        // the red one 100 to 200. A red probe at 150 shows that the page went on past the first.
        write_file(root_ / "huge.html", "<body style='margin:0'>" + with("huge.png") + with("red.png") + "</body>");
        // The inline picture covers 0 to 100 and must show. The file: picture would cover 100 to
        // 200, where the probe at 150 expects plain white.
        write_file(root_ / "inline.html", "<body style='margin:0'>" +
                                              with("data:image/png;base64," + base::base64(solid(4, 4, kRed))) +
                                              with("file:///usr/share/pixmaps/debian-logo.png") + "</body>");
        write_file(root_ / "js.html", link_page("javascript:alert(1)"));
        write_file(root_ / "file.html", link_page("file:///etc/passwd"));
        write_file(root_ / "styled.html",
                   "<html><head><link rel=stylesheet href='green.css'></head><body><div class=g></div></body></html>");
        // The green ends at 200 and the red border runs to 210. The probe at 205 can only be red
        // if the sheet was loaded and applied, border included.
        write_file(root_ / "green.css",
                   "body{margin:0} .g{width:200px;height:60px;background:#00c000;border-right:10px solid #ff0000}");
        write_file(root_ / "broken.html",
                   "<html><body><div><table><tr><td><a href='x'>unclosed <b><i></div></span><img src=><p "
                   "style='width:-5px;font-size:999999px'>&#xffffffff;&bogus;<<<>>></td></tr></body></htm");
        write_file(root_ / "deep.html", repeat("<div>", 20000));
        write_file(root_ / "wordy.html", repeat("word ", 24000));
        // Started last, when the pages are in place. It is a plain pointer because it has to live
        // from the suite's set-up to its tear-down, which deletes it.
        server_ = new Server(root_);
    }
    static void TearDownTestSuite() {
        // The server goes before the directory that it serves from.
        delete server_;
        server_ = nullptr;
        fs::remove_all(root_);
    }

    static std::string repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }

    static fs::path root_;
    static Server* server_;
};
fs::path Pages::root_;
Server* Pages::server_ = nullptr;

// Shown: the page is drawn and reports nothing by itself. Closed: the page tried to leave without
// a tap, which reports kUntappedLocation once. Blank: the view's process is gone, nothing shows
// and nothing is reported.
enum class Outcome { Shown, Closed, Blank };

// A point and the colour expected there. For a tap only the point is used, so its colour is given
// as 0.
struct Probe {
    int x, y;  // in the strip, stage units
    std::uint32_t colour;
};

// One page and what must come of it. The fields from the tap on may be left out: without a tap
// none is made, and with an empty at_most_asked no requests are counted.
struct Case {
    const char* name;
    std::string address;  // a path on the server, or a whole address
    Outcome outcome;
    std::vector<Probe> probes;  // checked at scale 1 and 2
    std::optional<Probe> tap;   // a tap there...
    std::string tap_reports;    // ...reports this ("" = nothing)
    std::string at_most_asked;  // a path the server answers at most `asked` times
    int asked = 0;
};

// Pumps until the strip shows every probe at `scale` (the page's pictures
// and fonts load after its first picture), or gives up.
bool shows(Events& events, DesktopAdvertView* v, const std::vector<Probe>& probes, double scale, long ms) {
    // With no probes this is true as soon as anything is drawn at the scale, which is all that is
    // asked of pages such as the malformed one.
    auto all = [&] {
        if (!v->drawn_at(scale)) return false;
        // Points are scaled with the picture: at scale 2 the probe at 470, 30 reads pixel 940, 60.
        // The allowed gap of 24 leaves room for JPEG rounding.
        auto s = v->picture(scale);
        for (const auto& p : probes)
            if (colour_gap(pixel(s.get(), int(p.x * scale), int(p.y * scale)), p.colour) > 24) return false;
        return true;
    };
    return events.pump(all, ms);
}

TEST_F(Pages, EachPageShowsReportsOrStaysBlankAsItShould) {
    // A port on which nothing listens, so the connection is refused at once instead of timing out.
    std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/ad.html";
    const std::string untapped = platform::desktop::kUntappedLocation;
    const std::vector<Case> cases = {
        {"a picture and a link",
         "/ads/page.html",
         Outcome::Shown,
         {{50, 30, kRed}, {5, 5, kRed}, {300, 55, kWhite}, {470, 30, kWhite}},
         Probe{50, 30, 0},
         server_->url("/next.html?x=1")},
        {"outside the link a tap is nothing",
         "/ads/page.html",
         Outcome::Shown,
         {{50, 30, kRed}},
         Probe{400, 50, 0},
         ""},
        {"a link to a new window",
         "/blank-target.html",
         Outcome::Shown,
         {{50, 30, kGreen}},
         Probe{50, 30, 0},
         server_->url("/next.html?new")},
        {"a JPEG", "/jpeg.html", Outcome::Shown, {{50, 30, kGreen}, {150, 30, kWhite}}},
        {"an inline picture, and no file: picture",
         "/inline.html",
         Outcome::Shown,
         {{50, 30, kRed}, {150, 30, kWhite}}},
        {"a style sheet of its own", "/styled.html", Outcome::Shown, {{100, 30, kGreen}, {205, 30, kRed}}},
        {"a redirect without a tap closes the strip and leads nowhere", "/redirect", Outcome::Closed, {}},
        {"a script leading the page away closes the strip and leads nowhere", "/script-away.html", Outcome::Closed, {}},
        {"a meta refresh closes the strip and leads nowhere", "/refresh.html", Outcome::Closed, {}},
        {"a pop-up without a tap opens nothing", "/popup.html", Outcome::Shown, {{50, 30, kGreen}}},
        {"a frame of the page may load its own pages", "/framed.html", Outcome::Shown, {{50, 30, kGreen}}},
        {"a missing page is blank and not asked again",
         "/missing.html",
         Outcome::Blank,
         {},
         std::nullopt,
         "",
         "/missing.html",
         1},
        {"a refused connection is blank", refused, Outcome::Blank, {}},
        {"a picture of 30000 x 30000 is not drawn, the page still shows",
         "/huge.html",
         Outcome::Shown,
         {{10, 10, kWhite}, {150, 30, kRed}}},
        {"a javascript: link runs in the page and reports nothing",
         "/js.html",
         Outcome::Shown,
         {},
         Probe{200, 30, 0},
         ""},
        {"a file: link leads nowhere", "/file.html", Outcome::Shown, {}, Probe{200, 30, 0}, ""},
        {"malformed HTML", "/broken.html", Outcome::Shown, {}},
        {"20000 nested elements", "/deep.html", Outcome::Shown, {}},
        {"binary junk", "/junk", Outcome::Shown, {}},
        {"only http and https are loaded", "file:///etc/hostname", Outcome::Blank, {}},
    };
    // The peak only ever grows, so it has to be read before the first view exists for the
    // difference to cover all the cases.
    const long peak_before = peak_kib();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These outlive the inner block, because the view and the strip inside it use them until
        // they are destroyed.
        Events events;
        Log log;
        std::vector<std::string> reports;
        {
            DesktopAdverts adverts(events.poster(), log, view_settings());
            auto view = adverts.create();
            auto* v = static_cast<DesktopAdvertView*>(view.get());
            view->set_rect(kStrip);
            // Set before loading, so that even a report sent at once is heard.
            view->on_location_change([&](const std::string& to) { reports.push_back(to); });
            // A path is completed with the test server's address; anything else, such as a file:
            // address, is passed on as it stands.
            std::string address = c.address[0] == '/' ? server_->url(c.address) : c.address;
            view->load(address);
            view->attach();
            switch (c.outcome) {
                case Outcome::Shown:
                    EXPECT_TRUE(shows(events, v, c.probes, 1, 10000)) << log.text();
                    EXPECT_TRUE(reports.empty()) << reports.front();
                    break;
                case Outcome::Blank:
                    // A negative process id means that the view has no process any more. Waiting
                    // for that, and not just for a blank strip, shows that the page was given up.
                    EXPECT_TRUE(events.pump([&] { return v->process_id() < 0; }, 12000)) << "still at work";
                    EXPECT_FALSE(v->showing_page());
                    EXPECT_TRUE(reports.empty()) << reports.front();
                    break;
                case Outcome::Closed:
                    ASSERT_TRUE(events.pump([&] { return !reports.empty(); }, 10000)) << log.text();
                    // Comparing the whole list also catches a second report.
                    EXPECT_EQ(reports, std::vector<std::string>{untapped});
                    EXPECT_NE(log.text().find("with no tap on the strip; not followed"), std::string::npos)
                        << log.text();
                    EXPECT_FALSE(v->showing_page());
                    break;
            }
            if (c.outcome != Outcome::Closed) {
                EXPECT_EQ(view->location(), address) << "the address it was loaded from";
            }
            if (c.outcome == Outcome::Shown) {
                // Without this call the wait below could not succeed: shows() asks for a picture
                // only once drawn_at() is true, and nothing else has asked for scale 2.
                v->picture(2);  // asks the view to draw it at this scale
                EXPECT_TRUE(shows(events, v, c.probes, 2, 10000)) << "not drawn again at scale 2";
                auto s = v->picture(2);
                // The strip's 480 by 60 units at scale 2.
                EXPECT_EQ(cairo_image_surface_get_width(s.get()), 960);
                EXPECT_EQ(cairo_image_surface_get_height(s.get()), 120);
            }
            if (c.tap) {
                // A probe at 50, 30 becomes a tap at 371, 450 on the stage.
                v->tap({kStrip.x + c.tap->x, kStrip.y + c.tap->y});
                // Where a report is due the wait ends with the first one. Where none is due the
                // full second has to pass, as only time can show that nothing comes.
                events.pump([&] { return !reports.empty(); }, c.tap_reports.empty() ? 1000 : 5000);
                if (c.tap_reports.empty()) {
                    EXPECT_TRUE(reports.empty()) << reports.front();
                } else {
                    EXPECT_EQ(reports, std::vector<std::string>{c.tap_reports});
                    EXPECT_EQ(view->location(), c.tap_reports);
                }
            }
            auto heard = reports.size();
            events.pump([] { return false; }, 100);  // nothing else arrives
            EXPECT_EQ(reports.size(), heard);
        }
        // Counted after the view and the strip are gone, when no further request can come from
        // them.
        if (!c.at_most_asked.empty()) {
            EXPECT_LE(server_->requests(c.at_most_asked), c.asked);
        }
    }
    // Whatever the pages were, the main program held little of them.
    if (!kSanitized) {
        // The limit is 40 MiB, far below what the 30000 x 30000 picture alone would take if this
        // process decoded it.
        EXPECT_LT(peak_kib() - peak_before, 40 * 1024);
    }
}

// A server that takes the connection and never answers: nothing waits on it.
TEST_F(Pages, ASilentServerHoldsNothingUp) {
    Events events;
    Log log;
    std::vector<std::string> reports;
    // The deadline is put far beyond the length of the test, so that giving up on the page cannot
    // be what ends the wait.
    AdvertSettings slow = view_settings();
    slow.deadline_ms = 60000;
    auto t0 = std::chrono::steady_clock::now();
    {
        DesktopAdverts adverts(events.poster(), log, slow);
        auto view = adverts.create();
        view->set_rect(kStrip);
        view->on_location_change([&](const std::string& to) { reports.push_back(to); });
        view->load(server_->url("/hang"));
        view->attach();
        // The request is out and waiting; the event thread is free meanwhile.
        ASSERT_TRUE(events.pump([&] { return server_->requests("/hang") > 0; }, 5000));
        // The half second must pass without any event, as the server has said nothing there is to
        // tell.
        events.pump([] { return false; }, 500);
        EXPECT_EQ(events.delivered, 0);
        auto* v = static_cast<DesktopAdvertView*>(view.get());
        EXPECT_FALSE(v->showing_page());
        EXPECT_EQ(pixel(v->picture(1).get(), 50, 30), kWhite);
        // Dropping the view and then the strip stops the transfer.
    }
    // The waits above take 5.5 seconds at most, so going over 10 means that closing was held up by
    // the open request, whose own deadline is 60 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10)) << "waited for the silent server";
    EXPECT_TRUE(reports.empty());
}

}  // namespace

namespace {

using namespace advert_test;
using platform::desktop::AdvertSettings;
using platform::desktop::DesktopAdverts;
using platform::desktop::DesktopAdvertView;

// View programs that misbehave on the channel: each is killed or reaped,
// logged once, and leaves the strip white; nothing is tried again.
TEST(BrokenView, WhateverTheViewDoesTheStripIsWhiteAndOneLineSaysWhy) {
    struct Case {
        const char* name;
        // The script stands in for the real view and writes its messages to descriptor 3. Those
        // that go on to sleep for 30 seconds stay alive after their bad message, so the main
        // program has to end them itself.
        std::string script;  // the view program's body (sh)
        std::string logged;  // in the one log line
    };
    // Opens the channel for binary writing. The single quote it begins is closed by each script
    // that uses it.
    const std::string py = "python3 -c 'import os,struct; w=os.fdopen(3,\"wb\"); ";
    // A message is a kind letter, a 4-byte little-endian length and a body. "Z" is 90. The cut-off
    // message promises 4095 bytes (377 and 17 octal) and sends 2. A picture's body is width,
    // height and scale, 16 bytes, then 4 bytes a pixel: length 20 fits a 1 by 1 picture, which is
    // well formed but not the strip's 480 by 60. The flood sends 200 full pictures of 115200 pixel
    // bytes each.
    const Case cases[] = {
        {"garbage", "printf 'Zjunk' >&3; sleep 30", "garbage from the view process: a message of unknown kind 90"},
        {"a picture larger than it says",
         py + "w.write(b\"P\"+struct.pack(\"<Iiid\",16,100000,100000,1.0)); w.flush()'; sleep 30",
         "garbage from the view process: a picture of impossible size"},
        {"a message cut off", "printf 'F\\377\\17\\0\\0ab' >&3", "the view process exited with status 0"},
        {"a crash", "kill -SEGV $$", "the view process died (signal 11"},
        {"silence past the deadline", "exec sleep 30", "took too long to load, lay out and draw"},
        {"an exit without a word", "exit 3", "the view process exited with status 3"},
        {"its display lost", "exit 75", "the view process lost its display"},
        {"a picture of the wrong size",
         py + "w.write(b\"P\"+struct.pack(\"<Iiid\",20,1,1,1.0)+b\"\\0\\0\\0\\0\"); w.flush()'; sleep 30",
         "a picture of the wrong size"},
        {"a flood of pictures",
         py + "import time; px=b\"P\"+struct.pack(\"<Iiid\",16+480*60*4,480,60,1.0)+b\"\\xff\"*(480*60*4)\n"
              "for i in range(200): w.write(px); w.flush()'; sleep 30",
         "the view process sent pictures too fast"},
    };
    fs::path dir = fs::temp_directory_path() / ("broken-view-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path program = dir / "view";
        // The same file is written anew for each case; the view of the case before is gone by
        // then, since its block has ended.
        write_file(program, "#!/bin/sh\n" + c.script + "\n");
        fs::permissions(program, fs::perms::owner_all);
        Events events;
        Log log;
        std::vector<std::string> reports;
        AdvertSettings settings;
        settings.program = program.string();
        // Short enough for the silent script to run into it soon, and well within the 10 seconds
        // waited below.
        settings.deadline_ms = 1500;
        auto t0 = std::chrono::steady_clock::now();
        {
            DesktopAdverts adverts(events.poster(), log, settings);
            auto view = adverts.create();
            auto* v = static_cast<DesktopAdvertView*>(view.get());
            view->set_rect(kStrip);
            view->on_location_change([&](const std::string& to) { reports.push_back(to); });
            // None of the scripts looks at the address, so nothing is fetched from it.
            view->load("http://127.0.0.1:9/mobileads/dressupbrisvelavatar.html");
            view->attach();
            ASSERT_TRUE(events.pump([&] { return !v->loading(); }, 10000)) << "still loading";
            // Leaves time for a second log line or another attempt, either of which would break
            // the count of one line below.
            events.pump([] { return false; }, 200);
            EXPECT_EQ(pixel(v->picture(1).get(), 50, 30), kWhite);
            EXPECT_FALSE(v->showing_page());
        }
        // Less than the scripts' 30 seconds of sleep, so waiting for one to end by itself would
        // fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
        // This has to stop the test on failure, as the next check reads the first line.
        ASSERT_EQ(log.lines.size(), 1u) << log.text();
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        EXPECT_TRUE(reports.empty());
    }
    fs::remove_all(dir);
}

}  // namespace
