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

// Drives DesktopAdvertView and compares its pixels, reported addresses and log with what each page
// or program should cause. The Pages tests share one folder of files and one Server, made before
// the first of them and removed after the last, while each case builds its own Events, Log and
// DesktopAdverts. A case sets the rectangle, adds its listener, loads, attaches, and then pumps
// events until loading() turns false; only then are results read. The BrokenView test needs no
// server: it puts a short shell script in place of the view program.
constexpr std::uint32_t kRed = 0xff0000, kGreen = 0x00c000, kWhite = 0xffffff;
// Probes count from the strip's own corner, but tap() takes stage coordinates, so the corner is
// added: probe 50,30 is tapped at 371,450.
const stage::Rect kStrip{321, 420, 480, 60};

// A page whose body is one link filling the strip.
std::string link_page(const std::string& href, const std::string& inside = "") {
    // The href goes in unescaped between single quotes, so it must not hold one itself. The block
    // display and the 60px height make the link cover the whole strip, so a tap at 200,30 is sure
    // to hit it.
    return "<html><body style='margin:0'><a href='" + href + "' style='display:block;height:60px'>" + inside +
           "</a></body></html>";
}

// Folder and server are static, so requests.log grows over the whole suite. A case that limits
// requests therefore needs a path that no other case asks for.
class Pages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("advert-test-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same pid could hold an old requests.log,
        // which would spoil the request counts.
        fs::remove_all(root_);
        const std::string pic = "<img src='%' style='width:100px;height:60px'>";
        // Puts the address where the % stands, in a fresh copy of the template each time. The 20 x
        // 12 pictures are stretched to 100 x 60, so a first picture covers x 0 to 99 and a second
        // one starts at 100.
        auto with = [&](const std::string& src) { return std::string(pic).replace(pic.find('%'), 1, src); };
        write_file(root_ / "red.png", solid(20, 12, kRed));
        write_file(root_ / "green.jpg", solid(20, 12, kGreen, true));
        // JPEG is lossy, so this green may come back slightly changed; the colour check allows for
        // that.
        write_file(root_ / "frames.gif", two_frame_gif());
        write_file(root_ / "huge.png", png_claiming(30000, 30000));
        // The page sits one folder down so that its relative link has to be resolved:
        // ../next.html?x=1 seen from /ads/page.html is /next.html?x=1. The picture inside the link
        // ends at x 100 and the text starts after a gap of 20, so a tap at 400,50 is outside the
        // link.
        write_file(root_ / "ads/page.html",
                   "<html><body style='margin:0;background:#fff'><a href='../next.html?x=1'>" + with("/red.png") +
                       "</a><span style='margin-left:20px'>Text beside</span></body></html>");
        write_file(root_ / "jpeg.html", "<body style='margin:0'>" + with("green.jpg") + "</body>");
        write_file(root_ / "gif.html", "<body style='margin:0'>" + with("frames.gif") + "</body>");
        std::string many = "<body style='margin:0'>";
        // Each picture has its own query, so the 40 are separate addresses and separate lines in
        // the request log. Counting starts at 0, so red.png?16 is the seventeenth.
        for (int i = 0; i < 40; ++i) many += "<img src='red.png?" + std::to_string(i) + "' width=5 height=5>";
        write_file(root_ / "many.html", many + "</body>");
        // The refused picture comes first, so the page must both keep its 100px box empty (white
        // at x 50) and go on to the next one (red at x 150).
        write_file(root_ / "huge.html", "<body style='margin:0'>" + with("huge.png") + with("red.png") + "</body>");
        write_file(root_ / "inline.html",
                   "<body style='margin:0'>" + with("data:image/png;base64," + base::base64(solid(4, 4, kRed))) +
                       with("file:///usr/share/pixmaps/debian-logo.png") + "</body>");
        write_file(root_ / "js.html", link_page("javascript:alert(1)"));
        write_file(root_ / "file.html", link_page("file:///etc/passwd"));
        write_file(root_ / "styled.html",
                   "<html><head><link rel=stylesheet href='green.css'></head><body><div class=g></div></body></html>");
        // The box is green from x 0 to 199 and its border red from 200 to 209, which is why the
        // probes sit at 100 and 205. Without the style sheet the div would be empty and nothing
        // would be coloured.
        write_file(root_ / "green.css",
                   "body{margin:0} .g{width:200px;height:60px;background:#00c000;border-right:10px solid #ff0000}");
        write_file(root_ / "broken.html",
                   "<html><body><div><table><tr><td><a href='x'>unclosed <b><i></div></span><img src=><p "
                   "style='width:-5px;font-size:999999px'>&#xffffffff;&bogus;<<<>>></td></tr></body></htm");
        write_file(root_ / "deep.html", repeat("<div>", 20000));
        write_file(root_ / "wordy.html", repeat("word ", 24000));
        // The constructor returns once the server has printed its port, so url() is usable from
        // here on.
        server_ = new Server(root_);
    }
    // The server goes before its folder, because it serves and logs from there.
    static void TearDownTestSuite() {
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

// Shown means a page is drawn, Moved that a redirect was reported and no page is drawn, Blank that
// there is neither page nor report.
enum class Outcome { Shown, Moved, Blank };

// A tap uses only x and y, so its colour is given as 0.
struct Probe {
    int x, y;  // in the strip, stage units
    std::uint32_t colour;
};

// Rows are filled by position, so a new field belongs at the end, with a default. An address
// starting with a slash is put on the test server; other addresses are loaded as they stand.
struct Case {
    const char* name;
    std::string address;  // a path on the server, or a whole address
    Outcome outcome;
    std::vector<Probe> probes;      // checked at scale 1 and 2
    int pictures = -1;              // pictures the page shows, when it matters
    std::string moved_to;           // a redirect's report
    std::optional<Probe> tap;       // a tap there...
    std::string tap_reports;        // ...reports this ("" = nothing)
    std::string at_most_asked;      // a path the server answers at most `asked` times
    int asked = 0;
};

TEST_F(Pages, EachPageShowsReportsOrStaysBlankAsItShould) {
    // The port was bound and released a moment ago, so connecting to it is refused at once instead
    // of timing out.
    std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/ad.html";
    const std::vector<Case> cases = {
        {"a picture and a link", "/ads/page.html", Outcome::Shown,
         {{50, 30, kRed}, {5, 5, kRed}, {300, 55, kWhite}, {470, 30, kWhite}}, 1, "",
         Probe{50, 30, 0}, server_->url("/next.html?x=1")},
        {"outside the link a tap is nothing", "/ads/page.html", Outcome::Shown, {}, 1, "", Probe{400, 50, 0}, ""},
        {"a JPEG", "/jpeg.html", Outcome::Shown, {{50, 30, kGreen}, {150, 30, kWhite}}, 1},
        {"a GIF shows its first frame", "/gif.html", Outcome::Shown, {{50, 30, kRed}}, 1},
        {"an inline picture, and no file: fetch", "/inline.html", Outcome::Shown, {{50, 30, kRed}}, 1},
        {"a style sheet of its own", "/styled.html", Outcome::Shown, {{100, 30, kGreen}, {205, 30, kRed}}},
        {"a redirect is a location change and draws nothing", "/redirect", Outcome::Moved, {{50, 30, kWhite}}, -1,
         server_->url("/moved.html?from=ad")},
        {"a redirect to a script address is reported as it is", "/redirect-script", Outcome::Moved, {}, -1,
         "javascript:alert(1)"},
        {"a missing page is blank and not asked again", "/missing.html", Outcome::Blank, {{50, 30, kWhite}}, -1, "",
         std::nullopt, "", "/missing.html", 1},
        {"a refused connection is blank", refused, Outcome::Blank, {{50, 30, kWhite}}},
        {"a page of 50 MB with its length is refused", "/big-sized", Outcome::Blank, {{50, 30, kWhite}}},
        {"a page of 50 MB without its length is cut off", "/big-streamed", Outcome::Blank, {{50, 30, kWhite}}},
        {"a picture of 30000 x 30000 is refused, the page still shows", "/huge.html", Outcome::Shown,
         {{50, 30, kWhite}, {150, 30, kRed}}, 1},
        {"at most 16 resources are fetched", "/many.html", Outcome::Shown, {}, 16, "", std::nullopt, "",
         "/red.png?16", 0},
        {"a javascript: link is reported as it is", "/js.html", Outcome::Shown, {}, -1, "", Probe{200, 30, 0},
         "javascript:alert(1)"},
        {"a file: link is reported as it is", "/file.html", Outcome::Shown, {}, -1, "", Probe{200, 30, 0},
         "file:///etc/passwd"},
        {"malformed HTML", "/broken.html", Outcome::Shown, {}},
        {"20000 nested elements are refused before layout", "/deep.html", Outcome::Blank, {{50, 30, kWhite}}},
        {"24000 words are refused before layout", "/wordy.html", Outcome::Blank, {{50, 30, kWhite}}},
        {"binary junk", "/junk", Outcome::Shown, {}},
        {"only http and https are loaded", "file:///etc/hostname", Outcome::Blank, {{50, 30, kWhite}}},
    };
    // The peak is a high-water mark that doesn't fall when memory is freed, so one reading before
    // and one after the loop cover all the cases. It counts this test process only.
    const long peak_before = peak_kib();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These three are declared outside the block below because the strip and its listener
        // refer to them and must be gone first.
        Events events;
        Log log;
        std::vector<std::string> reports;
        {
            // The view is declared after the strip, so it is destroyed before it.
            DesktopAdverts adverts(events.poster(), log, view_settings());
            auto view = adverts.create();
            auto* v = static_cast<DesktopAdvertView*>(view.get());
            view->set_rect(kStrip);
            // The listener is set before load() so that no report can be missed.
            view->on_location_change([&](const std::string& to) { reports.push_back(to); });
            std::string address = c.address[0] == '/' ? server_->url(c.address) : c.address;
            view->load(address);
            view->attach();
            // The prefix http matches https too. For a file: address nothing is pumped, so the
            // load must already be over when attach() returns, which the check of loading() below
            // confirms.
            bool fetched = c.address.rfind("http", 0) == 0 || c.address[0] == '/';
            if (fetched) {
                ASSERT_TRUE(events.pump([&] { return !v->loading(); }, 15000)) << "no result";
            }
            EXPECT_EQ(v->loading(), false);

            switch (c.outcome) {
                case Outcome::Shown: EXPECT_TRUE(v->showing_page()) << log.text(); break;
                case Outcome::Blank: EXPECT_FALSE(v->showing_page()); break;
                case Outcome::Moved:
                    EXPECT_FALSE(v->showing_page());
                    // Comparing the whole list also catches a redirect that is reported twice.
                    EXPECT_EQ(reports, std::vector<std::string>{c.moved_to});
                    EXPECT_EQ(view->location(), c.moved_to);
                    break;
            }
            if (c.outcome != Outcome::Moved) {
                // The message is built only when the check fails, so front() is not called on an
                // empty list.
                EXPECT_TRUE(reports.empty()) << reports.front();
                EXPECT_EQ(view->location(), address) << "the address it was loaded from";
            }
            if (c.pictures >= 0 && v->showing_page()) {
                EXPECT_EQ(v->pictures(), c.pictures);
            }
            // At scale 2 the 480 x 60 strip must come back as 960 x 120, and probe 50,30 is read
            // at 100,60.
            for (double scale : {1.0, 2.0}) {
                // A drawing at a new scale arrives through an event, so the first picture() call
                // only starts it and the pixels are read after the pump. Without a page there is
                // nothing to wait for.
                if (v->showing_page() && !v->drawn_at(scale)) {
                    v->picture(scale);  // asks the view to draw it at this scale
                    ASSERT_TRUE(events.pump([&] { return v->drawn_at(scale); }, 10000)) << "not drawn again";
                }
                auto s = v->picture(scale);
                // The size has to be right before any probe is read, because pixel() does no
                // bounds check.
                ASSERT_EQ(cairo_image_surface_get_width(s.get()), int(480 * scale));
                ASSERT_EQ(cairo_image_surface_get_height(s.get()), int(60 * scale));
                for (const auto& p : c.probes) {
                    auto got = pixel(s.get(), int(p.x * scale), int(p.y * scale));
                    // The gap is that of the worst channel, not a sum: 0x10b808 against kGreen
                    // differs by 16, 8 and 8, so the gap is 16 and passes.
                    EXPECT_LE(colour_gap(got, p.colour), 24)
                        << "at " << p.x << "," << p.y << " scale " << scale << ": " << std::hex << got;
                }
            }
            if (c.tap) {
                // The result is checked without pumping, so the report must be made within tap()
                // itself.
                v->tap({kStrip.x + c.tap->x, kStrip.y + c.tap->y});
                if (c.tap_reports.empty()) {
                    EXPECT_TRUE(reports.empty());
                } else {
                    EXPECT_EQ(reports, std::vector<std::string>{c.tap_reports});
                    EXPECT_EQ(view->location(), c.tap_reports);
                }
            }
            // After a redirect or a reported tap this is already 1, so the check is for a late or
            // repeated report, not for silence.
            auto heard = reports.size();
            events.pump([] { return false; }, 100);  // nothing else arrives
            EXPECT_EQ(reports.size(), heard);
        }
        if (!c.at_most_asked.empty()) {
            // The log holds the query too and whole lines are compared, so /red.png?16 does not
            // count requests for /red.png.
            EXPECT_LE(server_->requests(c.at_most_asked), c.asked);
        }
    }
    // Neither the 50 MB page nor the 3.6 GB picture was ever held.
    if (!kSanitized) {
        // The figures are in KiB, so the limit is 40 MiB, set below the size of one 50 MB page.
        EXPECT_LT(peak_kib() - peak_before, 40 * 1024);
    }
}

// A server that takes the connection and never answers: nothing waits on it.
TEST_F(Pages, ASilentServerHoldsNothingUp) {
    Events events;
    Log log;
    std::vector<std::string> reports;
    AdvertSettings slow = view_settings();
    // Both limits are raised to a minute so that no timeout can end the load during the test.
    slow.limits.total_ms = slow.limits.load_ms = 60000;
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
        events.pump([] { return false; }, 500);
        // Half a second of pumping must deliver nothing, as the request is still unanswered.
        EXPECT_EQ(events.delivered, 0);
        auto* v = static_cast<DesktopAdvertView*>(view.get());
        EXPECT_FALSE(v->showing_page());
        EXPECT_EQ(pixel(v->picture(1).get(), 50, 30), kWhite);
        // Dropping the view and then the strip stops the transfer.
    }
    // The clock is read after the block so that it includes the teardown. The pumps take at most
    // 5.5 seconds, so waiting out the 60 second limit would fail here.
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
        std::string script;  // the view program's body (sh)
        std::string logged;  // in the one log line
    };
    // Opens a single quote for the shell that each row closes after its last flush, so the Python
    // code may use only double quotes.
    const std::string py = "python3 -c 'import sys,struct; w=sys.stdout.buffer; ";
    // The picture rows write a kind byte, a little-endian 32-bit length and a body: 16 bytes are
    // two ints and a double, and 20 add the four bytes of one pixel. The cut-off row announces
    // 65535 bytes and sends two. The letter Z is 90 in ASCII. A trailing sleep keeps the program
    // alive, so the log line must come from the bad message and not from an exit.
    const Case cases[] = {
        {"garbage", "printf 'Zjunk'; sleep 30", "garbage from the view process: a message of unknown kind 90"},
        {"a picture larger than it says", py + "w.write(b\"P\"+struct.pack(\"<Iiid\",16,100000,100000,1.0)); w.flush()'; sleep 30",
         "garbage from the view process: a picture of impossible size"},
        {"a message cut off", "printf 'F\\377\\377\\0\\0ab'", "the view process exited with status 0"},
        {"a crash", "kill -SEGV $$", "the view process died (signal 11"},
        {"silence past the deadline", "exec sleep 30", "took too long to load, lay out and draw"},
        {"an exit without a word", "exit 3", "the view process exited with status 3"},
        {"a picture before the page", py + "w.write(b\"P\"+struct.pack(\"<Iiid\",20,1,1,1.0)+b\"\\0\\0\\0\\0\"); w.flush()'; sleep 30",
         "a picture of the wrong size"},
    };
    fs::path dir = fs::temp_directory_path() / ("broken-view-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path program = dir / "view";
        write_file(program, "#!/bin/sh\n" + c.script + "\n");
        // A newly written file is not executable, so the script could not be started without this.
        fs::permissions(program, fs::perms::owner_all);
        Events events;
        Log log;
        std::vector<std::string> reports;
        AdvertSettings settings;
        settings.program = program.string();
        // Keeps the silent program's case short; it has to end by this deadline, long before its
        // sleep does.
        settings.limits.load_ms = 1500;
        auto t0 = std::chrono::steady_clock::now();
        {
            DesktopAdverts adverts(events.poster(), log, settings);
            auto view = adverts.create();
            auto* v = static_cast<DesktopAdvertView*>(view.get());
            view->set_rect(kStrip);
            view->on_location_change([&](const std::string& to) { reports.push_back(to); });
            // Nothing has to answer at this address, since none of the scripts reads what it is
            // asked to load.
            view->load("http://127.0.0.1:9/mobileads/dressupbrisvelavatar.html");
            view->attach();
            ASSERT_TRUE(events.pump([&] { return !v->loading(); }, 10000)) << "still loading";
            // Gives a second attempt or a second log line time to appear before they are counted.
            events.pump([] { return false; }, 200);
            EXPECT_EQ(pixel(v->picture(1).get(), 50, 30), kWhite);
            EXPECT_FALSE(v->showing_page());
        }
        // Less than the 30 seconds the scripts sleep, so a strip that waited for the program to
        // finish would fail.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
        // Must stop the test on failure, because the next line reads lines[0].
        ASSERT_EQ(log.lines.size(), 1u) << log.text();
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        EXPECT_TRUE(reports.empty());
    }
    fs::remove_all(dir);
}

}  // namespace
