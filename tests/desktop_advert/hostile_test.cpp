// Pages an attacker would serve, to the real program: whatever the page
// does to the view (hold it in layout or a loop, make it decode gigabytes,
// reach the user's local services, lead the app elsewhere), the program
// goes on drawing, Escape ends it at once, its own memory stays small, no
// local service is reached and nothing is opened without a tap.
#include <zlib.h>

#include "program_fixture.hpp"

namespace {

using namespace advert_test;

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * std::size_t(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)}; }

std::string chunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return be32(std::uint32_t(data.size())) + body + be32(crc);
}

// A PNG whose header says 1x1 and whose data inflates to `inflated` bytes.
std::string inflating_png(std::size_t inflated) {
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> zero(1 << 20), out(1 << 20);
    std::string idat;
    for (std::size_t done = 0; done < inflated; done += zero.size()) {
        z.next_in = zero.data(), z.avail_in = uInt(zero.size());
        while (z.avail_in) {
            z.next_out = out.data(), z.avail_out = uInt(out.size());
            deflate(&z, Z_NO_FLUSH);
            idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        }
    }
    int rc;
    do {
        z.next_out = out.data(), z.avail_out = uInt(out.size());
        rc = deflate(&z, Z_FINISH);
        idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(1) + be32(1) + std::string("\x08\x02\x00\x00\x00", 5)) + chunk("IDAT", idat) +
           chunk("IEND", "");
}

struct Hostile {
    const char* name;
    // The page (and what it pulls in); `local` is the port of another
    // local service, which the page must never reach.
    std::function<void(const fs::path& site, int local)> write;
    const char* server = "";  // how the server answers (server.py)
    std::uint32_t strip = 0;  // what the strip shows in the end, when it matters
    bool closes = false;      // the page leads away: the strip closes, nothing opens
};

const fs::path kPage = "mobileads/dressupbrisvelavatar.html";

std::string local_addresses(int port) {
    const std::string p = ":" + std::to_string(port);
    std::string out;
    for (const char* host : {"127.0.0.1", "localhost", "[::1]", "0.0.0.0", "2130706433", "127.1", "0x7f.1",
                             "[::ffff:127.0.0.1]", "127.0.0.1."})
        out += "<img src='http://" + std::string(host) + p + "/img'>";
    return out;
}

const Hostile kPages[] = {
    {"odd comment endings then deep nesting",
     [](const fs::path& site, int) {
         write_file(site / kPage, "<!-- a --!> <!--> <!---> -- >" + repeat("<div>", 30000));
     }},
    {"raw text elements inside svg then deep nesting",
     [](const fs::path& site, int) {
         write_file(site / kPage,
                    "<svg><noscript><style></noscript></style><title><div></title></svg>" + repeat("<span>", 30000));
     }},
    {"self-closing and stray end tags",
     [](const fs::path& site, int) { write_file(site / kPage, repeat("<div/></p></li>", 10000) + "x"); }},
    {"a kilobyte of 18 nested tables",
     [](const fs::path& site, int) { write_file(site / kPage, repeat("<table><tr><td>", 18) + "x"); }},
    {"a colspan of 2147483647",
     [](const fs::path& site, int) {
         write_file(site / kPage,
                    "<table><tr><td colspan=2147483647>x</td></tr><tr>" + repeat("<td>y", 50) + "</table>");
     }},
    {"words before and after 3000 spans",
     [](const fs::path& site, int) {
         write_file(site / kPage, "<style>span::before{content:'" + repeat("word ", 200) + "'}span::after{content:'" +
                                      repeat("word ", 200) + "'}</style>" + repeat("<span>x</span>", 3000));
     }},
    {"a long descendant selector over nested elements",
     [](const fs::path& site, int) {
         write_file(site / kPage, "<style>" + repeat("div ", 200) + "{color:red}</style>" + repeat("<div>x", 200));
     }},
    {"an SVG filter over a huge area",
     [](const fs::path& site, int) {
         write_file(site / kPage,
                    "<svg width=480 height=60><filter id=f x=-5000% y=-5000% width=10000% height=10000%>"
                    "<feTurbulence baseFrequency=0.9 numOctaves=10/><feGaussianBlur stdDeviation=500/>"
                    "</filter><rect width=480 height=60 filter=url(#f)/></svg>");
     }},
    {"sixteen pictures that say 1x1 and inflate to a gigabyte",
     [](const fs::path& site, int) {
         write_file(site / "mobileads/bomb.png", inflating_png(std::size_t(1) << 30));
         std::string page = "<body style='margin:0'>";
         for (int i = 0; i < 16; ++i) page += "<img src='bomb.png?" + std::to_string(i) + "'>";
         write_file(site / kPage, page);
     }},
    {"style sheets importing each other",
     [](const fs::path& site, int) {
         write_file(site / kPage, "<link rel=stylesheet href='a.css'><div>x</div>");
         write_file(site / "mobileads/a.css", "@import 'b.css'; @import 'a.css'; div{color:red}");
         write_file(site / "mobileads/b.css", "@import 'a.css'; @import 'b.css';");
     }},
    {"a script that never yields",
     [](const fs::path& site, int) { write_file(site / kPage, "<body>x<script>for(;;){}</script>"); }},
    {"a script that takes all the memory it can",
     [](const fs::path& site, int) {
         write_file(site / kPage, "<body>x<script>var a=[];for(;;){a.push(new Array(1e6).fill(1.5))}</script>");
     }},
    {"dialogs and pop-ups in a loop",
     [](const fs::path& site, int) {
         write_file(site / kPage,
                    "<body>x<script>for(var i=0;i<1000;i++){alert(i);confirm(i);prompt(i);"
                    "window.open('https://shop.example/'+i)}</script>");
     }},
    {"requests to local services by every spelling",
     [](const fs::path& site, int local) {
         const std::string l = std::to_string(local);
         write_file(site / kPage, "<body style='margin:0;background:#ff0000'>" + local_addresses(local) +
                                      "<script>fetch('http://127.0.0.1:" + l +
                                      "/fetch',{mode:'no-cors'});"
                                      "var x=new XMLHttpRequest();x.open('GET','http://localhost:" +
                                      l +
                                      "/xhr');x.send();"
                                      "try{new WebSocket('ws://127.0.0.1:" +
                                      l +
                                      "/ws')}catch(e){}"
                                      "navigator.sendBeacon('http://127.0.0.1:" +
                                      l +
                                      "/beacon','x');"
                                      "var f=document.createElement('iframe');f.src='http://127.0.0.1:" +
                                      l +
                                      "/frame';"
                                      "document.body.appendChild(f)</script>");
     },
     "", 0xff0000},
    {"a base address on a local service",
     [](const fs::path& site, int local) {
         write_file(site / kPage, "<head><base href='http://127.0.0.1:" + std::to_string(local) +
                                      "/'></head><body style='margin:0;background:#ff0000'><img src='pixel.png'>"
                                      "<link rel=stylesheet href='style.css'>");
     },
     "", 0xff0000},
    {"a server redirect to a local service, with no tap", [](const fs::path&, int) {}, "redirect-local", 0, true},
    {"a script leading the page to a local service, with no tap",
     [](const fs::path& site, int local) {
         write_file(site / kPage,
                    "<body>x<script>location='http://127.0.0.1:" + std::to_string(local) + "/admin'</script>");
     },
     "", 0, true},
    {"a form sent to a local service, with no tap",
     [](const fs::path& site, int local) {
         write_file(site / kPage,
                    "<form method=post action='http://127.0.0.1:" + std::to_string(local) +
                        "/admin'><input name=a value=b></form><script>document.forms[0].submit()</script>");
     },
     "", 0, true},
    {"tracking pixels that answer after 6 s",
     [](const fs::path& site, int) {
         write_file(site / kPage,
                    "<body style='margin:0;background:#ff0000'><img src='/late.png?1'><img src='/late.png?2'>");
     },
     "", 0xff0000},
    {"a server that never answers", [](const fs::path&, int) {}, "silent", 0xffffff},
    {"a page that arrives a byte every half second", [](const fs::path&, int) {}, "drip", 0xffffff},
};

class HostilePage : public AdvertProgram, public ::testing::WithParamInterface<int> {};

// Whatever the page does: the program answers taps, Escape ends it at
// once, its memory stays small, the strip is white or what the page drew,
// no other local service hears a thing, and nothing opens without a tap.
TEST_P(HostilePage, TheProgramGoesOnAndNothingLeaks) {
    const Hostile& page = kPages[GetParam()];
    SCOPED_TRACE(page.name);
    fs::remove_all(work_);
    Server local(work_ / "local");
    page.write(work_ / "site", local.port());
    std::string mode = page.server;
    if (mode == "redirect-local") mode = "redirect=http://127.0.0.1:" + std::to_string(local.port()) + "/admin";
    Server server(work_ / "site", mode);
    ASSERT_NO_FATAL_FAILURE(start(server.port()));
    ASSERT_TRUE(wait_for(start_face(), kWhite, false));
    click_at(centre_of("startbtn"));
    // The page has had its time: its own sandbox is up, its scripts ran.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_TRUE(app_->running()) << log();
    if (page.strip) {
        EXPECT_TRUE(wait_for(kInStrip, page.strip)) << std::hex << colour_at(kInStrip);
    }
    if (page.closes) {
        for (int i = 0; i < 50 && log().find("removing advert") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_NE(log().find("with no tap on the strip; not followed"), std::string::npos) << log();
        EXPECT_NE(log().find("removing advert"), std::string::npos) << log();
    }
    // Frames come: the theme button leads to the dress-up screen.
    expect_a_frame_after_a_theme_tap();
    long peak = peak_kib_of(app_->pid());
    EXPECT_GT(peak, 0);
    if (!kSanitized) {
        EXPECT_LT(peak, 200 * 1024) << "the main program's peak memory";
    }
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(escape_and_wait(2000), 0) << log();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(local.requests("/img") + local.requests("/fetch") + local.requests("/xhr") + local.requests("/ws") +
                  local.requests("/beacon") + local.requests("/frame") + local.requests("/admin") +
                  local.requests("/pixel.png") + local.requests("/style.css"),
              0)
        << "a request reached another local service";
    EXPECT_EQ(opened(), "") << "opened with no tap";
}

INSTANTIATE_TEST_SUITE_P(Pages, HostilePage, ::testing::Range(0, int(std::size(kPages))));

}  // namespace

namespace {

using namespace advert_test;

// The view process killed while it waits for the page: the strip stays
// white, one line says so, and the program goes on.
TEST_F(AdvertProgram, AViewKilledMidLoadLeavesTheStripWhite) {
    fs::remove_all(work_);
    Server server(work_ / "site", true);
    ASSERT_NO_FATAL_FAILURE(start(server.port()));
    ASSERT_TRUE(wait_for(start_face(), kWhite, false));
    click_at(centre_of("startbtn"));
    std::vector<pid_t> views;
    for (int i = 0; i < 100 && views.empty(); ++i) {
        views = children_of(app_->pid());
        if (views.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(views.size(), 1u) << "no view process";
    for (int i = 0; i < 100 && server.requests("/mobileads/dressupbrisvelavatar.html") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(server.requests("/mobileads/dressupbrisvelavatar.html"), 1) << "the page was never asked for";
    ASSERT_EQ(::kill(views[0], SIGKILL), 0);
    for (int i = 0; i < 50 && log().find("advert: ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(log().find("the view process died (signal 9"), std::string::npos) << log();
    ASSERT_TRUE(app_->running());
    EXPECT_TRUE(children_of(app_->pid()).empty());
    EXPECT_EQ(colour_at(kInStrip), kWhite);
    expect_a_frame_after_a_theme_tap();
    EXPECT_EQ(colour_at(kInStrip), kWhite);
    EXPECT_EQ(server.requests("/mobileads/dressupbrisvelavatar.html"), 1) << "tried again";
    EXPECT_EQ(escape_and_wait(1000), 0) << log();
}

}  // namespace

namespace {

using namespace advert_test;

// The program killed outright while the strip shows: none of the view's
// processes outlives it.
TEST_F(AdvertProgram, TheViewGoesWithTheProgramHoweverItEnds) {
    fs::remove_all(work_);
    write_file(work_ / "site/mobileads/dressupbrisvelavatar.html", "<body style='background:#ff0000'>");
    Server server(work_ / "site");
    ASSERT_NO_FATAL_FAILURE(start(server.port()));
    ASSERT_TRUE(wait_for(start_face(), kWhite, false));
    click_at(centre_of("startbtn"));
    ASSERT_TRUE(wait_for(kInStrip, 0xff0000)) << log();
    std::vector<pid_t> all, todo = children_of(app_->pid());
    while (!todo.empty()) {
        pid_t p = todo.back();
        todo.pop_back();
        all.push_back(p);
        for (pid_t c : children_of(p)) todo.push_back(c);
    }
    ASSERT_GE(all.size(), 4u) << "launcher, host, display, the engine's processes";
    ::kill(app_->pid(), SIGKILL);
    auto alive = [&] {  // not yet gone, zombies aside
        std::size_t n = 0;
        for (pid_t p : all) {
            std::ifstream in("/proc/" + std::to_string(p) + "/stat");
            std::string stat((std::istreambuf_iterator<char>(in)), {});
            std::size_t close = stat.rfind(')');
            n += close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
        }
        return n;
    };
    for (int i = 0; i < 40 && alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(alive(), 0u) << "a view process outlived the program";
}

}  // namespace
