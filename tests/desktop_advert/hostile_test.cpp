// Pages an attacker would serve, to the real program: whatever the page
// does to the view process (crash it, hold it in layout, make it decode
// gigabytes), the program goes on drawing, the strip stays white, Escape
// ends it at once and its own memory stays small.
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

std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
}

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
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(1) + be32(1) + std::string("\x08\x02\x00\x00\x00", 5)) +
           chunk("IDAT", idat) + chunk("IEND", "");
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path& site)> write;  // the page (and what it pulls in)
    const char* server = "";                           // how the server answers (server.py)
    // The view gives up on the page (one log line, the process gone);
    // otherwise it shows what survives the limits, a white page here.
    bool refused = true;
};

const fs::path kPage = "mobileads/dressupbrisvelavatar.html";

const Hostile kPages[] = {
    {"odd comment endings then deep nesting",
     [](const fs::path& site) {
         write_file(site / kPage, "<!-- a --!> <!--> <!---> -- >" + repeat("<div>", 30000));
     }},
    {"raw text elements inside svg then deep nesting",
     [](const fs::path& site) {
         write_file(site / kPage,
                    "<svg><noscript><style></noscript></style><title><div></title></svg>" + repeat("<span>", 30000));
     }},
    {"self-closing and stray end tags",
     [](const fs::path& site) { write_file(site / kPage, repeat("<div/></p></li>", 10000) + "x"); }},
    {"a few hundred bytes of nested tables",
     [](const fs::path& site) { write_file(site / kPage, repeat("<table><tr><td>", 40) + "x"); }},
    {"a long descendant selector over nested elements",
     [](const fs::path& site) {
         write_file(site / kPage, "<style>" + repeat("div ", 200) + "{color:red}</style>" + repeat("<div>x", 200));
     }},
    {"sixteen pictures that say 1x1 and inflate to a gigabyte",
     [](const fs::path& site) {
         write_file(site / "mobileads/bomb.png", inflating_png(std::size_t(1) << 30));
         std::string page = "<body style='margin:0'>";
         for (int i = 0; i < 16; ++i) page += "<img src='bomb.png?" + std::to_string(i) + "'>";
         write_file(site / kPage, page);
     },
     "", false},
    {"style sheets importing each other",
     [](const fs::path& site) {
         write_file(site / kPage, "<link rel=stylesheet href='a.css'><div>x</div>");
         write_file(site / "mobileads/a.css", "@import 'b.css'; @import 'a.css'; div{color:red}");
         write_file(site / "mobileads/b.css", "@import 'a.css'; @import 'b.css';");
     },
     "", false},
    {"a server that never answers", [](const fs::path&) {}, "silent"},
    {"a page that arrives a byte every half second", [](const fs::path&) {}, "drip"},
};

class HostilePage : public AdvertProgram, public ::testing::WithParamInterface<int> {};

TEST_P(HostilePage, TheProgramGoesOnAndTheStripStaysWhite) {
    const Hostile& page = kPages[GetParam()];
    SCOPED_TRACE(page.name);
    fs::remove_all(work_);
    page.write(work_ / "site");
    Server server(work_ / "site", std::string(page.server));
    ASSERT_NO_FATAL_FAILURE(start(server.port()));
    ASSERT_TRUE(wait_for(centre_of("startbtn"), kWhite, false));
    click_at(centre_of("startbtn"));
    auto created = std::chrono::steady_clock::now();
    // Past the load's deadline (10 s) the view has been stopped, or has refused the page.
    std::this_thread::sleep_for(std::chrono::milliseconds(10500) - (std::chrono::steady_clock::now() - created));
    for (int i = 0; i < 50 && page.refused && log().find("advert: ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(app_->running()) << log();
    auto views = children_of(app_->pid());
    if (page.refused) {
        EXPECT_NE(log().find("advert: "), std::string::npos) << "no line saying why the strip is blank";
        EXPECT_TRUE(views.empty()) << "the view process is still there";
    } else {
        ASSERT_EQ(views.size(), 1u) << log();
        if (!kSanitized) {
            EXPECT_LT(peak_kib_of(views[0]), 200 * 1024) << "the view process's peak memory";
        }
    }
    EXPECT_EQ(colour_at(kInStrip), kWhite);
    // Frames come: the theme button leads to the dress-up screen.
    expect_a_frame_after_a_theme_tap();
    EXPECT_EQ(colour_at(kInStrip), kWhite);
    long peak = peak_kib_of(app_->pid());
    EXPECT_GT(peak, 0);
    if (!kSanitized) {
        EXPECT_LT(peak, 150 * 1024) << "the main program's peak memory";
    }
    EXPECT_EQ(escape_and_wait(1000), 0) << log();
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = log().find("advert: ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, page.refused ? 1u : 0u) << log();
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
    ASSERT_TRUE(wait_for(centre_of("startbtn"), kWhite, false));
    click_at(centre_of("startbtn"));
    std::vector<pid_t> views;
    for (int i = 0; i < 100 && views.empty(); ++i) {
        views = children_of(app_->pid());
        if (views.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(views.size(), 1u) << "no view process";
    ASSERT_TRUE(server.requests("/mobileads/dressupbrisvelavatar.html") > 0 ||
                (std::this_thread::sleep_for(std::chrono::milliseconds(500)), true));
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
