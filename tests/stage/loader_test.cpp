// The pack loader on small broken packs: each problem gives one clear line,
// every problem is reported in one run, and no input makes it crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "render/fonts.hpp"
#include "stage/json.hpp"
#include "stage/loader.hpp"
#include "stage/media_check.hpp"
#include "stage/pack_file.hpp"
#include "support/png_bytes.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using support::be32;
using support::png_around;
using support::png_with;

// A small pack that loads clean against reached() below.
json good_pack() {
    // The broken cases each edit a copy of this, and their expected lines name places in it, so
    // moving a child or an item changes those indexes. With repeats written out, hair has 1 + 2 =
    // 3 frames and banner has 1 + 2 + 1 = 4. Root's two frames are the screens 1 and 2 that
    // reached() asks about.
    return json::parse(R"({
      "stage": {"width": 200, "height": 100, "frameRate": 30, "background": "#ffffff"},
      "root": "root",
      "fonts": {"Round": "round.ttf"},
      "sounds": {"click": "click.wav"},
      "symbols": {
        "root": {"frames": [{}, {"items": [{"kind": "rect", "x": 0, "y": 0, "w": 200, "h": 100, "fill": "#eeeeee"}]}],
                 "children": [{"name": "startbtn", "symbol": "btn", "x": 10, "y": 10},
                              {"name": "accessories", "symbol": "box", "from": 2},
                              {"name": "hairs", "symbol": "hair", "from": 2},
                              {"name": "saving", "symbol": "banner", "from": 2},
                              {"name": "bg", "symbol": "backdrop", "from": 2}]},
        "btn": {"frames": [{"items": [
                 {"kind": "roundrect", "x": 0, "y": 0, "w": 40, "h": 20, "radius": 4, "fill": "#ffcc00"},
                 {"kind": "text", "x": 0, "y": 0, "w": 40, "h": 20, "text": "Go", "font": "Round", "align": "center"}]}]},
        "box": {"children": [{"name": "ac1", "symbol": "dot"}, {"name": "ac7", "symbol": "dot", "x": 8}]},
        "dot": {"frames": [{"items": [{"kind": "ellipse", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#ff0000"}]}]},
        "hair": {"frames": [{}, {"repeat": 2, "items": [{"kind": "path", "d": "M0 0 L10 0 L5 8 Z", "fill": "#553311"}]}]},
        "banner": {"frames": [{"action": "stop"}, {"repeat": 2, "items": [{"kind": "use", "symbol": "dot", "scaleX": 2}]},
                              {"action": "goto-stop 1"}]},
        "backdrop": {"frames": [{}, {}], "children": [{"name": "pattern", "symbol": "dot", "from": 1, "to": 2}]}
      }
    })");
}

// What the app would ask of good_pack(): which instances exist, on which screen, with how many
// frames and which actions. Changing either function means checking the other, since
// GoodPackLoadsClean needs them to agree.
stage::Requirements reached() {
    stage::Requirements r;
    // Returns the entry just added so that a caller can set further fields on it. The reference
    // must be used before the next need(), whose push_back may move the entries.
    auto need = [&](const char* path, int screen, int frames = 1) -> stage::Requirement& {
        stage::Requirement q;
        q.path = path;
        q.screen = screen;
        q.min_frames = frames;
        r.push_back(q);
        return r.back();
    };
    need("startbtn", 1).tappable = true;
    need("accessories", 2);
    need("accessories.ac1", 2);
    need("accessories.ac7", 2);
    need("hairs", 2, 3);
    auto& saving = need("saving", 2, 4);
    // Frames count from 1 here. Frame 4 is banner's last: the stop, two repeated frames, then the
    // goto.
    saving.actions = {{1, {stage::ActionKind::Stop, 0}}, {4, {stage::ActionKind::GotoStop, 1}}};
    need("bg", 2, 2);
    // The pattern must span both frames of backdrop, which is why good_pack() places it from 1 to
    // 2.
    need("bg.pattern", 2).every_parent_frame = true;
    return r;
}

// A silent PCM WAV file: 8-bit samples.
std::string wav(double seconds, std::uint32_t rate, std::uint16_t channels) {
    // Writes the low n bytes of v, lowest first, as RIFF wants its numbers.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 255);
        return s;
    };
    // The sample count is cut to a whole number before it is multiplied by the channels, so the
    // data always ends on a complete sample for every channel. wav(0.05, 8000, 1) holds 400 bytes.
    std::uint32_t data = std::uint32_t(seconds * rate) * channels;
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the data. One byte per sample makes the byte rate simply
    // rate * channels, and 0x80 is the silent level of unsigned 8-bit samples.
    return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * channels, 4) + le(channels, 2) + le(8, 2) + "data" + le(data, 4) + std::string(data, '\x80');
}

// A WAV file whose format chunk says what it is told, with `data` bytes.
std::string wav_as(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                   std::uint32_t data) {
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 255);
        return s;
    };
    // Nothing is checked or corrected, so a header can hold impossible values. The derived fields
    // follow by whole-number division: one channel of 12 bits gives a block of 12 / 8 = 1 byte.
    return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(format, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2) + "data" + le(data, 4) +
           std::string(data, '\0');
}

// MP3 frames of MPEG-2.5 layer III, 8 kbit/s, 8000 Hz, mono: 72 ms each.
std::string mp3(int frames) {
    // Four header bytes and 68 zeros make 72 bytes, which at 8 kbit/s (1000 bytes a second) is the
    // 72 ms of one frame. The explicit lengths keep zero bytes from ending the string early.
    std::string frame = std::string("\xff\xe3\x18\xc0", 4) + std::string(68, '\0');
    // An ID3 tag of 12 bytes: a 10-byte header that declares 2 bytes of content, then those 2.
    // This is why callers use substr(12) to get bare frames.
    std::string out = "ID3" + std::string("\x04\x00\x00\x00\x00\x00\x02", 7) + "xx";
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

// A PNG that is all header: enough for the pixel count.
std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    // PNG numbers have the highest byte first, the reverse of the WAV ones above.
    auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
    };
    // The 13 header bytes are the two sizes and then five more: 8 bits a channel, colour type 6
    // (RGBA) and three zeros. No picture data follows, so the test stays small however large the
    // claim.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(w) + be(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

// Rows of grey: what a w x h picture's data should inflate to.
std::string rows(std::uint32_t w, std::uint32_t h) {
    // Each row is a filter byte of 0 (no filter) and then 4 bytes a pixel. So rows(1, 1) is 5
    // bytes, rows(4, 3) is 3 * 17 = 51 and rows(4, 4) is 68, the numbers the damage messages
    // quote.
    std::string r;
    for (std::uint32_t y = 0; y < h; ++y) r += '\0' + std::string(std::size_t(w) * 4, '\x80');
    return r;
}

std::string png_of(std::uint32_t w, std::uint32_t h) { return png_with(w, h, rows(w, h)); }

// A pack folder on disk that lives as long as the object. It starts with the font and sound that
// good_pack() names but without a pack.json, which each test writes itself. The font is only text,
// which loads as long as no font check is handed in.
class PackDir {
public:
    PackDir() {
        // The counter keeps several folders of one process apart, and the process id keeps test
        // programs that run at the same time apart.
        static int n = 0;
        dir_ = fs::temp_directory_path() / ("loader_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fonts");
        fs::create_directories(dir_ / "sounds");
        write("fonts/round.ttf", "not really a font");
        write("sounds/click.wav", wav(0.05, 8000, 1));
    }
    ~PackDir() {
        // remove_all deletes a symbolic link itself and does not follow it, so the folder outside
        // needs its own removal.
        fs::remove_all(dir_);
        fs::remove_all(outside());
    }
    // A folder beside the pack, for links that lead out of it.
    fs::path outside() const { return dir_.string() + "_outside"; }
    void write(const std::string& rel, const std::string& text) const {
        // Binary mode keeps the bytes exact. The temporary stream closes at the end of the
        // statement, so the file is complete before the next line loads it. The folder in rel must
        // exist already; images/ is made by the tests that need it.
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// One edit to a fresh good_pack() and the problems it must cause, in the order the loader reports
// them.
struct BrokenCase {
    const char* what;
    std::function<void(json&)> edit;
    // Each problem line must start with the matching entry, and there must be
    // no other lines: a fault reported twice, or noise, fails too.
    std::vector<std::string> lines;
};

const std::vector<BrokenCase>& broken_cases() {
    // Built on the first call and kept. The two 50 MB texts are made inside their edits, so the
    // table itself stays small.
    static const std::vector<BrokenCase> cases = {
        {"unknown field",
         [](json& p) { p["symbols"]["dot"]["frames"][0]["items"][0]["colour"] = "#ff0000"; },
         {"symbols.dot.frames[0].items[0].colour: unknown field"}},
        {"unknown top-level field", [](json& p) { p["extra"] = 1; }, {"extra: unknown field"}},
        {"bad colour",
         [](json& p) { p["symbols"]["dot"]["frames"][0]["items"][0]["fill"] = "#ff00"; },
         {"symbols.dot.frames[0].items[0].fill: bad colour \"#ff00\" (write \"#rrggbb\" or \"#rrggbbaa\")"}},
        {"bad stage colour",
         [](json& p) { p["stage"]["background"] = "white"; },
         {"stage.background: bad colour \"white\""}},
        {"number of the wrong type",
         [](json& p) { p["stage"]["width"] = "wide"; },
         {"stage.width: must be a whole number, found a text"}},
        {"stage size out of range",
         [](json& p) { p["stage"]["height"] = 0; },
         {"stage.height: 0 is out of range (1 to 16384)"}},
        {"missing sound file",
         [](json& p) { p["sounds"]["click"] = "boom.wav"; },
         {"sounds.click: file boom.wav not found in sounds/"}},
        {"missing font file",
         [](json& p) { p["fonts"]["Round"] = "gone.ttf"; },
         {"fonts.Round: file gone.ttf not found in fonts/"}},
        {"file name with a NUL in it",
         [](json& p) { p["sounds"]["click"] = std::string("click.wav\0.mp3", 14); },
         {"sounds.click: holds a NUL character (\\u0000), which no file name can"}},
        {"instance name with a NUL in it",
         [](json& p) { p["symbols"]["box"]["children"][1]["name"] = std::string("ac7\0x", 5); },
         {"symbols.box.children[1] \"ac7", "accessories.ac7: missing"}},
        {"placement scaled to 0",
         [](json& p) { p["symbols"]["root"]["children"][0]["scaleX"] = 0; },
         {"symbols.root.children[0] \"startbtn\": transform flattens what it holds to nothing"}},
        {"placement scaled to -0",
         [](json& p) { p["symbols"]["root"]["children"][0]["scaleY"] = -0.0; },
         {"symbols.root.children[0] \"startbtn\": transform flattens what it holds to nothing"}},
        {"use scaled to the least double",
         [](json& p) { p["symbols"]["banner"]["frames"][1]["items"][0]["scaleY"] = 5e-324; },
         {"symbols.banner, frames 2-3, items[0] (use): transform flattens what it holds to nothing"}},
        {"text with a noncharacter U+FFFF",
         [](json& p) { p["symbols"]["btn"]["frames"][0]["items"][1]["text"] = "G\xef\xbf\xbf"; },
         {"symbols.btn, frame 1, items[1] (text): text holds U+FFFF, a noncharacter no font draws"}},
        {"text with a noncharacter U+FDD0",
         [](json& p) { p["symbols"]["btn"]["frames"][0]["items"][1]["text"] = "\xef\xb7\x90"; },
         {"symbols.btn, frame 1, items[1] (text): text holds U+FDD0, a noncharacter no font draws"}},
        {"text with a noncharacter U+10FFFF",
         [](json& p) { p["symbols"]["btn"]["frames"][0]["items"][1]["text"] = "\xf4\x8f\xbf\xbf"; },
         {"symbols.btn, frame 1, items[1] (text): text holds U+10FFFF, a noncharacter no font draws"}},
        {"text of 50 MB",
         [](json& p) { p["symbols"]["btn"]["frames"][0]["items"][1]["text"] = std::string(50u << 20, 'x'); },
         {"symbols.btn, frame 1, items[1] (text): text is 52428800 bytes long, more than 65536"}},
        {"label of 50 MB",
         [](json& p) { p["symbols"]["root"]["children"][0]["label"] = std::string(50u << 20, 'x'); },
         {"symbols.root.children[0] \"startbtn\": label is 52428800 bytes long, more than 65536"}},
        {"a frame of 2000 rects repeated 9999 times",
         [](json& p) {
             // The new items join the one path already there: 2001 * 9999 = 20007999. The dumped
             // text sorts its keys, so banner (2 items), btn (2) and dot (1) come before hair and
             // add 5, which gives the 20008004 in the message. The refused frame is not kept, so
             // hairs is then left with 1 frame.
             json& f = p["symbols"]["hair"]["frames"][1];
             f["repeat"] = 9999;
             for (int i = 0; i < 2000; ++i) f["items"].push_back({{"kind", "rect"}, {"w", 1}, {"h", 1}});
         },
         {"symbols.hair.frames[1]: the pack would hold 20008004 drawing items with this frame's 2001 items repeated "
          "9999 times, more than the 1000000 a pack may hold",
          "hairs: has 1 frames, needs 3"}},
        {"file name leaving its folder",
         [](json& p) { p["sounds"]["click"] = "../click.wav"; },
         {"sounds.click: \"../click.wav\" must be a plain file name inside the folder"}},
        {"text in a font the pack lacks",
         [](json& p) { p["symbols"]["btn"]["frames"][0]["items"][1]["font"] = "Serif"; },
         {"symbols.btn, frame 1, items[1] (text): font \"Serif\" is not in the pack's fonts table"}},
        {"unknown symbol",
         [](json& p) { p["symbols"]["root"]["children"][2]["symbol"] = "nothing"; },
         {"symbols.root.children[2] \"hairs\": unknown symbol \"nothing\""}},
        {"use of an unknown symbol",
         [](json& p) { p["symbols"]["banner"]["frames"][1]["items"][0]["symbol"] = "ghost"; },
         {"symbols.banner, frames 2-3, items[0] (use): unknown symbol \"ghost\""}},
        {"bad path data",
         [](json& p) { p["symbols"]["hair"]["frames"][1]["items"][0]["d"] = "M0 0 L10"; },
         {"symbols.hair.frames[1].items[0].d: bad path data: "}},
        {"unknown item kind",
         [](json& p) { p["symbols"]["dot"]["frames"][0]["items"][0]["kind"] = "circle"; },
         {"symbols.dot.frames[0].items[0].kind: \"circle\" is not a drawing kind"}},
        {"negative size",
         [](json& p) { p["symbols"]["dot"]["frames"][0]["items"][0]["w"] = -4; },
         {"symbols.dot, frame 1, items[0] (ellipse): w is -4, a size cannot be negative"}},
        {"span outside the parent's frames",
         [](json& p) { p["symbols"]["root"]["children"][1]["to"] = 5; },
         {"symbols.root.children[1] \"accessories\": placed on frames 2-5, outside root's frames 1-2"}},
        {"action to a frame that does not exist",
         [](json& p) { p["symbols"]["banner"]["frames"][2]["action"] = "goto-stop 9"; },
         {"symbols.banner, frame 4, action \"goto-stop 9\" points to frame 9, which does not exist",
          "saving: frame 4 needs action \"goto-stop 1\", has \"goto-stop 9\""}},
        {"unreadable action",
         [](json& p) { p["symbols"]["banner"]["frames"][0]["action"] = "halt"; },
         {"symbols.banner.frames[0].action: \"halt\" is not an action",
          "saving: frame 1 needs action \"stop\", has none"}},
        {"missing required instance",
         [](json& p) { p["symbols"]["box"]["children"].erase(1); },
         {"accessories.ac7: missing"}},
        {"missing container reported once, not per slot",
         [](json& p) { p["symbols"]["root"]["children"].erase(1); },
         {"accessories: missing"}},
        {"instance on another screen",
         [](json& p) { p["symbols"]["root"]["children"][2]["from"] = 1; },
         {"hairs: placed on root frame 1, not on screen 2"}},
        {"too few frames",
         [](json& p) { p["symbols"]["hair"]["frames"][1]["repeat"] = 1; },
         {"hairs: has 2 frames, needs 3"}},
        {"child not on every frame of its parent",
         [](json& p) { p["symbols"]["backdrop"]["children"][0]["to"] = 1; },
         {"bg.pattern: must be placed once across every frame of its parent (1-2), is on frame 1"}},
        {"control that draws nothing",
         [](json& p) { p["symbols"]["btn"]["frames"][0].erase("items"); },
         {"startbtn: draws nothing on its frame 1, so it cannot be tapped"}},
        {"numbers the walk multiplies, out of range",
         [](json& p) {
             // Four symbols' worth of limits in one pack. The edits are made in a different order
             // from the expected lines, which go by symbol name and then by item.
             auto& items = p["symbols"]["btn"]["frames"][0]["items"];
             items[1]["size"] = 5000;
             items[0]["strokeWidth"] = 1e6;
             p["symbols"]["hair"]["frames"][1]["items"][0]["d"] = "M0 0 L1e6 0 L5 8 Z";
             p["symbols"]["banner"]["frames"][1]["items"][0]["scaleX"] = 1000;
         },
         {"symbols.banner, frames 2-3, items[0] (use): transform scales by 1000, more than 100",
          "symbols.btn, frame 1, items[0] (roundrect): strokeWidth is 1000000, outside 0 to 1000",
          "symbols.btn, frame 1, items[1] (text): size is 5000, outside 0 to 1000",
          "symbols.hair, frames 2-3, items[0] (path): path reaches (1000000, 0), beyond 100000"}},
        {"symbol that holds itself",
         [](json& p) {
             // The shortest possible cycle. Without a check for it, walking the children of box
             // would not end.
             p["symbols"]["box"]["children"].push_back({{"name", "again"}, {"symbol", "box"}});
         },
         {"symbols.box: contains itself (box > box)"}},
        {"one name twice on a frame",
         [](json& p) {
             // The new child has no span of its own and ac1 already stands on frame 1, so the two
             // meet there. The complaint goes to the later one, children[2].
             p["symbols"]["box"]["children"].push_back({{"name", "ac1"}, {"symbol", "dot"}});
         },
         {"symbols.box.children[2] \"ac1\": the name is already placed on frame 1"}},
        {"repeat below one",
         [](json& p) { p["symbols"]["hair"]["frames"][1]["repeat"] = 0; },
         {"symbols.hair.frames[1].repeat: must be 1 or more, found 0", "hairs: has 2 frames, needs 3"}},
        {"missing root symbol",
         [](json& p) { p["root"] = "main"; },
         {"root: the root symbol \"main\" is not among the symbols"}},
    };
    return cases;
}

// Puts each problem on its own indented line, for failure messages only.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& l : v) s += "\n  " + l;
    return s;
}

TEST(Loader, GoodPackLoadsClean) {
    PackDir d;
    d.write("pack.json", good_pack().dump(2));
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_TRUE(res.ok()) << res.message();
    // Repeats are written out at load: the empty frame and the one repeated twice make 3.
    EXPECT_EQ(res.pack->find("hair")->frame_count(), 3);
    // The vector counts from 0, so frames[3] is frame 4, the one after banner's repeated pair.
    EXPECT_EQ(res.pack->find("banner")->frames[3].action.kind, stage::ActionKind::GotoStop);
    // The path is kept relative to the pack folder, with the fonts/ part added to the name in the
    // table.
    EXPECT_EQ(res.pack->fonts.at("Round"), fs::path("fonts/round.ttf"));
    // A bare shape with no paint fills black; "none" would leave it empty.
    EXPECT_TRUE(res.pack->find("btn")->frames[0].items[0].paint.fill.has_value());
    EXPECT_EQ(res.message(), "");
}

// A pack's pictures and sounds are judged before any decoder sees them:
// what they would cost decoded, by their headers and frames.
TEST(Loader, PicturesAndSoundsPastTheirLimitsNameTheFile) {
    struct Case {
        const char* what;
        // Either the sound or the picture is replaced; the other file stays a good one, so a case
        // has one possible cause.
        std::string file, bytes;  // written into the pack
        std::string line;         // the one problem ("" = it loads)
    };
    // The lengths follow from the helpers: 601000 bytes at 1000 a second last 601 s, 8400 MP3
    // frames of 72 ms last 604.8 s, and one more frame before the gap makes 604.872 s. The same
    // numbers appear in the expected lines.
    const Case cases[] = {
        {"a short WAV", "sounds/click.wav", wav(1, 8000, 2), ""},
        {"a short MP3", "sounds/click.wav", mp3(100), ""},
        {"a WAV of ten minutes and more", "sounds/click.wav", wav(601, 1000, 1),
         "sounds.click: file click.wav lasts 601 s, more than 600"},
        {"an MP3 of ten minutes and more", "sounds/click.wav", mp3(8400),
         "sounds.click: file click.wav lasts 604.8 s, more than 600"},
        // The decoder steps over a gap and plays what follows: so does the check.
        {"an MP3 of one frame, a gap, then ten minutes", "sounds/click.wav",
         mp3(1) + std::string(4, '\0') + mp3(8400).substr(12),
         "sounds.click: file click.wav lasts 604.872 s, more than 600"},
        {"an MP3 of ten minutes behind junk", "sounds/click.wav",
         mp3(1) + std::string(5000, '\x55') + mp3(8400).substr(12) + "TAG" + std::string(125, ' '),
         "sounds.click: file click.wav lasts 604.872 s, more than 600"},
        {"a WAV of no channels", "sounds/click.wav", wav_as(1, 0, 8000, 16, 64),
         "sounds.click: file click.wav is a WAV file of 0 channels (the mixer plays 1 to 8)"},
        {"a WAV of 12-bit samples", "sounds/click.wav", wav_as(1, 1, 8000, 12, 64),
         "sounds.click: file click.wav is a WAV file of 12-bit samples (the mixer plays 8, 16, 24 or 32)"},
        {"a WAV of no rate", "sounds/click.wav", wav_as(1, 2, 0, 16, 64),
         "sounds.click: file click.wav is a WAV file of 0 samples a second (the mixer plays 1 to 384000)"},
        {"a WAV of 16 channels", "sounds/click.wav", wav_as(1, 16, 8000, 16, 64),
         "sounds.click: file click.wav is a WAV file of 16 channels (the mixer plays 1 to 8)"},
        {"a WAV of 24-bit samples", "sounds/click.wav", wav_as(1, 2, 48000, 24, 600), ""},
        {"a sound of another format", "sounds/click.wav", "OggS" + std::string(200, '\1'),
         "sounds.click: file click.wav is not an MP3 or WAV file"},
        {"a WAV without its data", "sounds/click.wav", wav(1, 8000, 1).substr(0, 36),
         "sounds.click: file click.wav is a WAV file without sound data"},
        {"a picture of ordinary size", "images/p.png", png_of(640, 480), ""},
        // Refused at load with the file, not at the first draw as "out of memory".
        {"a 1x1 picture whose data inflates to a megabyte", "images/p.png",
         png_with(1, 1, rows(1, 1) + std::string(1 << 20, '\0')),
         "symbols.dot, frame 1, items[1] (image): file p.png is damaged: its picture data does not inflate within the "
         "5 "
         "bytes its header says"},
        {"a picture whose data stops short", "images/p.png", png_with(4, 4, rows(4, 3)),
         "symbols.dot, frame 1, items[1] (image): file p.png is damaged: its picture data inflates to 51 bytes, not "
         "the "
         "68 its header says"},
        {"a picture cut off in its data", "images/p.png", png_of(4, 4).substr(0, 60),
         "symbols.dot, frame 1, items[1] (image): file p.png is cut short (a chunk runs past the end of the file)"},
        {"a picture of corrupt data", "images/p.png",
         [] {
             std::string p = png_of(4, 4);
             // Byte 43 starts the compressed blocks: 8 bytes of signature, 25 of header chunk, 8
             // of data chunk length and type, and 2 of zlib header come first. In 0x07 the lowest
             // bit marks the last block and the next two are 11, a block type that deflate
             // reserves.
             p[43] = '\x07';
             return p;
         }(),  // the first block's type: reserved
         "symbols.dot, frame 1, items[1] (image): file p.png is damaged: its picture data does not inflate within"},
        {"a picture that says it is 30000 x 30000", "images/p.png", png_claiming(30000, 30000),
         "symbols.dot, frame 1, items[1] (image): file p.png is 30000x30000 pixels, more than 16777216"},
        {"a picture that is not a PNG", "images/p.png", "GIF89a" + std::string(40, '\0'),
         "symbols.dot, frame 1, items[1] (image): file p.png is not a PNG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackDir d;
        json p = good_pack();
        // The image becomes dot's second item, after the ellipse, hence items[1] in the expected
        // lines. Sound cases carry it too, with a good picture.
        p["symbols"]["dot"]["frames"][0]["items"].push_back(
            {{"kind", "image"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"file", "p.png"}});
        fs::create_directories(d.dir() / "images");
        d.write("images/p.png", png_of(4, 4));
        // Written after the good picture, so a case for images/p.png overwrites it.
        d.write(c.file, c.bytes);
        d.write("pack.json", p.dump(2));
        auto res = stage::load_pack(d.dir(), reached());
        if (c.line.empty()) {
            // A case with no line must load with no problem at all, which shows that the limits do
            // not refuse ordinary files.
            EXPECT_TRUE(res.ok()) << joined(res.problems);
            continue;
        }
        ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
        // Only the start is compared, so an expected line may stop before the details at its end.
        EXPECT_EQ(res.problems[0].substr(0, c.line.size()), c.line) << res.problems[0];
    }
}

// Pictures are decoded while they are checked and held in the pack, within
// a total for all of them: the one that would pass it is refused by name.
TEST(Loader, PicturesAreDecodedAtLoadWithinATotal) {
    PackDir d;
    json p = good_pack();
    fs::create_directories(d.dir() / "images");
    // The three files hold the same picture under different names, and each name counts towards
    // the total on its own.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        d.write(std::string("images/") + name, png_of(4, 4));
        p["symbols"]["dot"]["frames"][0]["items"].push_back(
            {{"kind", "image"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"file", name}});
    }
    d.write("pack.json", p.dump());
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_TRUE(res.ok()) << res.message();
    ASSERT_EQ(res.pack->pictures.size(), 3u);
    EXPECT_EQ(res.pack->pictures.at("b.png").w, 4);
    // 4 * 4 pixels of 4 bytes are 64 bytes, all 0x80 as rows() wrote them; the filter byte of each
    // row is gone.
    EXPECT_EQ(res.pack->pictures.at("b.png").rgba, std::vector<std::uint8_t>(64, 0x80));
    stage::FileChecks small;
    // Each picture decodes to 64 bytes: two make 128 and fit, the third makes 192 and does not. It
    // is items[3] because the ellipse is item 0.
    small.media.pictures_bytes = 150;  // two of them
    res = stage::load_pack(d.dir(), reached(), small);
    ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
    EXPECT_EQ(res.problems[0],
              "symbols.dot, frame 1, items[3] (image): file c.png would take the pack's pictures past "
              "150 bytes decoded (192)");
}

// Zeros that inflate to `size` bytes from a stream of about size / 160:
// one fixed-Huffman block of a literal 0, then copies of the byte before.
std::string deflated_zeros(std::uint64_t size) {
    // The two bytes of a zlib header. The size must be at least 1, since one literal is always
    // written and size - 1 is unsigned.
    std::string out = "\x78\x01";
    std::uint32_t acc = 0;
    int bits = 0;
    // Collects bits in acc and moves out each full byte, lowest first. At most 7 bits wait between
    // calls, so an addition of up to 8 always fits.
    auto put = [&](std::uint32_t v, int n) {  // LSB first: headers
        acc |= v << bits, bits += n;
        for (; bits >= 8; bits -= 8, acc >>= 8) out += char(acc & 255);
    };
    // Deflate packs Huffman codes from their top bit down, unlike its other fields, so the bits go
    // in one at a time in reverse.
    auto code = [&](std::uint32_t c, int n) {  // Huffman codes, most significant bit first
        for (int i = n - 1; i >= 0; --i) put((c >> i) & 1, 1);
    };
    put(1, 1), put(1, 2);  // the last block, fixed codes
    code(0x30, 8);         // a literal 0
    std::uint64_t left = size - 1;
    // In the fixed code 0xC5 is the length symbol for 258, the longest copy, and five zero bits
    // mean distance 1. That is 13 bits for 258 bytes, which is where the ratio of about 160 comes
    // from.
    for (; left >= 258; left -= 258) code(0xC5, 8), code(0, 5);  // 258 bytes at distance 1
    // The remainder is below 258 and is written as single literals, which saves dealing with the
    // shorter length codes.
    for (; left > 0; --left) code(0x30, 8);
    code(0, 7);  // end of block
    // Fills the last byte with zeros, because the four bytes that follow must start on a byte
    // boundary.
    if (bits) put(0, 8 - bits);
    return out + be32(1);
}

// The loader in a child held to a gigabyte of address space and 60 s of
// CPU (generous bounds: a refusal takes a fraction of either): its
// problems, or why the child did not finish.
std::string load_bounded(const fs::path& dir) {
    // The pipe carries the child's problems back as text, one per line, since nothing the child
    // allocates can be seen by the parent.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs more address space than any limit here
        // Set after the fork, so the limit holds the child alone and the test program keeps its
        // own memory.
        rlimit mem{rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_AS, &mem);
#endif
        // Counts processor time, not waiting. A child that runs past it is ended by a signal,
        // which the status check below turns into a message.
        rlimit cpu{60, 60};
        ::setrlimit(RLIMIT_CPU, &cpu);
        std::string text;
        // A pack that loads without problems gives an empty text, so the caller's comparison fails
        // instead of passing unnoticed.
        for (auto& p : stage::load_pack(dir, reached()).problems) text += p + "\n";
        // The child leaves through _exit on either path, so it runs no destructors or exit
        // handlers. Otherwise its copy of the PackDir could delete the folder the parent still
        // uses.
        if (::write(fds[1], text.data(), text.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    // Reads until end of file, which comes only when every write end is closed; hence the parent
    // closes its own first. Reading must also come before waitpid, or a child with more text than
    // the pipe holds would block while the parent waits for it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Covers a child ended by a signal as well as one that left with an error code, so a broken
    // limit shows up as text that matches no expected line.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the load did not finish (status " + std::to_string(status) + ")";
    return got;
}

// What once took gigabytes or minutes is refused at load, within a bound.
TEST(Loader, HostilePacksAreRefusedWithinBoundsOfTimeAndMemory) {
    struct Case {
        const char* what;
        std::function<void(const PackDir&, json&)> make;
        std::string line;  // the start of the first problem
        // Counted by line breaks in the text from load_bounded, so a case also fails when a
        // problem is reported more or fewer times than it should be.
        long lines = 1;    // how many there are
    } cases[] = {
        {"a frame of 2000 rects repeated 9999 times (8.6 GB once)",
         [](const PackDir&, json& p) {
             // The same edit as in broken_cases(), here to show that the refusal comes before the
             // memory is taken.
             json& f = p["symbols"]["hair"]["frames"][1];
             f["repeat"] = 9999;
             for (int i = 0; i < 2000; ++i) f["items"].push_back({{"kind", "rect"}, {"w", 1}, {"h", 1}});
         },
         "symbols.hair.frames[1]: the pack would hold", 2},  // and the frames it then lacks
        {"a 1x1 picture whose data inflates to 2 GB",
         [](const PackDir& d, json& p) {
             fs::create_directories(d.dir() / "images");
             // The header promises 1 row of 1 + 4 = 5 bytes, while the stream of some 13 MB would
             // inflate to 2 GB. The check has to stop at the promised size and not inflate first
             // and compare after.
             d.write("images/bomb.png", png_around(1, 1, deflated_zeros(std::uint64_t(2) << 30)));
             p["symbols"]["dot"]["frames"][0]["items"].push_back(
                 {{"kind", "image"}, {"w", 4}, {"h", 4}, {"file", "bomb.png"}});
         },
         "symbols.dot, frame 1, items[1] (image): file bomb.png is damaged: its picture data does not inflate within "
         "the 5 bytes its header says"},
        {"forty different 4096 x 4096 pictures (2.6 GB once)",
         [](const PackDir& d, json& p) {
             fs::create_directories(d.dir() / "images");
             // 4096 rows of a filter byte and 4096 * 4 bytes of pixels. It is built once and
             // shared by all forty files.
             const std::string z = deflated_zeros(std::uint64_t(4096) * (1 + 4096 * 4));
             for (int i = 0; i < 40; ++i) {
                 std::string name = "big" + std::to_string(i) + ".png";
                 // The last byte differs from file to file, so no two pictures have the same
                 // content. Decoded, each takes 4096 * 4096 * 4 = 67108864 bytes: four fill the
                 // total of 268435456 exactly, big4 is the first past it, and 40 - 4 = 36 are
                 // refused.
                 d.write("images/" + name, png_around(4096, 4096, z + std::string(1, char(i))));
                 p["symbols"]["dot"]["frames"][0]["items"].push_back(
                     {{"kind", "image"}, {"w", 4}, {"h", 4}, {"file", name}});
             }
         },
         "symbols.dot, frame 1, items[5] (image): file big4.png would take the pack's pictures past 268435456 bytes",
         36},
        {"a text of 50 MB (2.9 GB once)",
         [](const PackDir&, json& p) {
             p["symbols"]["btn"]["frames"][0]["items"][1]["text"] = std::string(50u << 20, 'x');
         },
         "symbols.btn, frame 1, items[1] (text): text is 52428800 bytes long"},
        {"a sound of eight hours behind a gap (5.6 GB once)",
         [](const PackDir& d, json&) {
             // The frame from mp3() without the tag in front. One frame, a gap of four zeros and
             // 400000 more make 400001 * 0.072 = 28800.072 s, which the message shows as 28800.1.
             std::string frame = std::string("\xff\xe3\x18\xc0", 4) + std::string(68, '\0');
             std::string bytes = frame + std::string(4, '\0');
             // The exact final size, so nearly 29 MB are appended without the string growing and
             // copying again.
             bytes.reserve(400001 * 72 + 4);
             for (int i = 0; i < 400000; ++i) bytes += frame;
             d.write("sounds/click.wav", bytes);
         },
         "sounds.click: file click.wav lasts 28800.1 s, more than 600"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackDir d;
        // The parent builds the pack without limits; only the load runs in the bounded child.
        json p = good_pack();
        c.make(d, p);
        d.write("pack.json", p.dump());
        std::string got = load_bounded(d.dir());
        // Only the first 400 characters are shown on failure, since a bad result could be very
        // long.
        EXPECT_EQ(got.substr(0, c.line.size()), c.line) << got.substr(0, 400);
        EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), c.lines) << got.substr(0, 400);
    }
}

// What a sound costs decoded is counted at the mixer's format, 44.1 kHz
// stereo of 16-bit samples, whatever the file's own rate and channels.
TEST(Loader, SoundsCostWhatTheMixerHolds) {
    struct Case {
        const char* what;
        std::string bytes;
        // A sample for both channels takes 2 * 2 = 4 bytes, so either second of WAV costs 44100 *
        // 4. An MP3 frame holds 576 samples at 8000 Hz, which become 576 * 44100 / 8000 = 3175.2
        // at the mixer's rate, counted as 3176 for each frame.
        std::uint64_t decoded;
    } cases[] = {
        {"a second of 8 kHz mono WAV", wav(1, 8000, 1), 44100 * 4},
        {"a second of 48 kHz stereo WAV", wav(1, 48000, 2), 44100 * 4},
        {"1000 MP3 frames of 8 kHz mono", mp3(1000), 1000 * 3176 * 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> b(c.bytes.begin(), c.bytes.end());
        std::uint64_t decoded = 0;
        // An empty text means the sound is accepted. The call with default limits also reports the
        // decoded size through its last argument.
        EXPECT_EQ(stage::sound_problem(b, {}, &decoded), "");
        EXPECT_EQ(decoded, c.decoded);
        stage::MediaLimits tight;
        // One byte below the cost is already too little, which shows that the limit is compared
        // with the same number that was reported.
        tight.sound_decoded_bytes = c.decoded - 1;
        EXPECT_EQ(stage::sound_problem(b, tight),
                  "decodes to " + std::to_string(c.decoded) + " bytes, more than " + std::to_string(c.decoded - 1));
    }
}

// Where the host decodes the sounds itself (the browser), the folder holds
// only their names: an empty sound file is no fault there, and is one here.
TEST(Loader, SoundsDecodedByTheHostAreNotReadFromThePack) {
    PackDir d;
    d.write("pack.json", good_pack().dump(2));
    // Replaces the good sound that PackDir wrote, so the file exists but holds nothing to decode.
    d.write("sounds/click.wav", "");
    stage::FileChecks host_decodes;
    host_decodes.sound_bytes_in_pack = false;
    auto res = stage::load_pack(d.dir(), reached(), host_decodes);
    EXPECT_TRUE(res.ok()) << joined(res.problems);
    // The same folder under the default checks fails, so the setting above is what let it through.
    EXPECT_FALSE(stage::load_pack(d.dir(), reached()).ok());
}

TEST(Loader, EachBrokenPackSaysWhatIsWrong) {
    for (auto& c : broken_cases()) {
        SCOPED_TRACE(c.what);
        PackDir d;
        json p = good_pack();
        c.edit(p);
        d.write("pack.json", p.dump(2));
        auto res = stage::load_pack(d.dir(), reached());
        EXPECT_FALSE(res.ok());
        // A failed load hands out no pack, not even the parts that were read without trouble.
        EXPECT_EQ(res.pack, nullptr);
        // An assertion and not an expectation, because the loop below indexes problems by the
        // expected lines.
        ASSERT_EQ(res.problems.size(), c.lines.size()) << joined(res.problems);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(res.problems[i].substr(0, c.lines[i].size()), c.lines[i]) << joined(res.problems);
    }
}

TEST(Loader, SyntaxErrorGivesLineAndColumn) {
    PackDir d;
    d.write("pack.json", "{\n  \"stage\": {\"width\": 854,,\n}\n");
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_EQ(res.problems.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(res.problems[0].rfind("pack.json: line 2, column 26: ", 0), 0u) << res.problems[0];
    // The library's own position prefix is not repeated.
    EXPECT_EQ(res.problems[0].find("json.exception"), std::string::npos) << res.problems[0];
}

TEST(Loader, LineAndColumnCountCharactersNotBytes) {
    PackDir d;
    // Each accented letter takes two bytes. The x is the 16th character but the 18th byte, so a
    // count of bytes would give column 18.
    d.write("pack.json", "{\"root\": \"\xc3\xa9t\xc3\xa9\" x}");
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_EQ(res.problems.size(), 1u);
    EXPECT_EQ(res.problems[0].rfind("pack.json: line 1, column 16: ", 0), 0u) << res.problems[0];
}

TEST(Loader, ReportsEveryProblemInOneRun) {
    PackDir d;
    json p = good_pack();
    // One problem comes from the app's requirements and the other from reading a value, so this
    // also shows that a bad value does not keep the requirements from being checked.
    p["symbols"]["box"]["children"].erase(1);                          // no accessories.ac7
    p["symbols"]["dot"]["frames"][0]["items"][0]["fill"] = "#12345g";  // and a bad colour
    d.write("pack.json", p.dump(2));
    auto res = stage::load_pack(d.dir(), reached());
    EXPECT_FALSE(res.ok());
    std::string m = res.message();
    EXPECT_NE(m.find("accessories.ac7: missing"), std::string::npos) << m;
    EXPECT_NE(m.find("symbols.dot.frames[0].items[0].fill: bad colour \"#12345g\""), std::string::npos) << m;
    EXPECT_EQ(res.problems.size(), 2u) << m;
    // The folder is part of message() as a whole; the single problem lines do not need to repeat
    // it.
    EXPECT_NE(m.find(d.dir().string()), std::string::npos) << "the message names the folder";
}

TEST(Loader, MissingFolderOrFile) {
    auto none = stage::load_pack("/nonexistent/pack/folder", reached());
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_NE(none.problems[0].find("no such folder"), std::string::npos);
    // PackDir makes the folder and its files but no pack.json, so this is the case of a folder
    // that exists without one.
    PackDir d;
    auto empty = stage::load_pack(d.dir(), reached());
    ASSERT_EQ(empty.problems.size(), 1u);
    EXPECT_EQ(empty.problems[0], "pack.json: missing or unreadable");
}

// Cut-off files and random bytes: always problems, never a crash or a throw.
TEST(Loader, DamagedInputNeverCrashes) {
    std::string text = good_pack().dump(1);
    // A fixed seed, so every run damages the same bytes and a failure can be repeated.
    std::mt19937 rng(7);
    PackDir d;
    // Starts with an empty file. Every cut loses at least the closing brace, so no piece is
    // complete JSON and each must be refused.
    for (std::size_t cut = 0; cut < text.size(); cut += 37) {
        d.write("pack.json", text.substr(0, cut));
        auto res = stage::load_pack(d.dir(), reached());
        EXPECT_FALSE(res.ok()) << "cut at " << cut;
    }
    for (int round = 0; round < 200; ++round) {
        std::string t = text;
        for (int k = 0; k < 3; ++k) t[rng() % t.size()] = static_cast<char>(rng() % 256);
        d.write("pack.json", t);
        auto res = stage::load_pack(d.dir(), reached());
        // Three random bytes may land inside a name or a text and leave a good pack, so the result
        // cannot be foretold. What must hold is that success and an empty problem list go
        // together.
        EXPECT_EQ(res.ok(), res.problems.empty());
    }
    // Values of every wrong type in every field of an item.
    for (const json& v : {json(nullptr), json(true), json("x"), json::array(), json::object(), json(-1e308)}) {
        json p = good_pack();
        // Assigns only to keys that are already there, so the object being iterated over gains no
        // members.
        for (auto& [k, _] : p["symbols"]["btn"]["frames"][0]["items"][1].items())
            p["symbols"]["btn"]["frames"][0]["items"][1][k] = v;
        // The frame count and the span are included because they steer loops and indexes, not only
        // a drawing.
        p["symbols"]["hair"]["frames"][1]["repeat"] = v;
        p["symbols"]["root"]["children"][0]["from"] = v;
        d.write("pack.json", p.dump());
        auto res = stage::load_pack(d.dir(), reached());
        EXPECT_FALSE(res.ok()) << v.dump();
    }
}

TEST(Loader, HugeRepeatIsRefusedNotAllocated) {
    PackDir d;
    json p = good_pack();
    // A billion frames would take gigabytes before any later check could run. Only the first
    // problem is looked at, since the frames missing afterwards may add more.
    p["symbols"]["hair"]["frames"][1]["repeat"] = 1000000000;
    d.write("pack.json", p.dump());
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_FALSE(res.problems.empty());
    EXPECT_NE(res.problems[0].find("too many frames"), std::string::npos) << res.problems[0];
}

// Like BrokenCase, but the edit also gets the folder, because these cases change files as well as
// the JSON.
struct FileCase {
    const char* what;
    std::function<void(const PackDir&, json&)> edit;
    std::string line;  // the one problem, from its start; empty: loads clean
};

// Every file the pack names must be a file inside the pack folder once
// links are followed, whichever folder on the way is the link.
TEST(Loader, FilesMustStayInsideThePack) {
    // The target comes first, as in create_symlink. It need not exist yet, which the loop of links
    // below relies on.
    auto link = [](const fs::path& target, const fs::path& at) { fs::create_symlink(target, at); };
    const std::vector<FileCase> cases = {
        {"font linked to a file outside",
         [&](const PackDir& d, json& p) {
             link(d.outside() / "away.ttf", d.dir() / "fonts/away.ttf");
             p["fonts"]["Round"] = "away.ttf";
         },
         "fonts.Round: file fonts/away.ttf leads outside the pack (to "},
        {"sound linked outside through a relative link",
         [&](const PackDir& d, json& p) {
             // A relative link is resolved from the folder it stands in: from sounds/ up to the
             // pack, up again to the temp folder, then into the folder outside.
             link("../../" + d.outside().filename().string() + "/away.ttf", d.dir() / "sounds/up.wav");
             p["sounds"]["click"] = "up.wav";
         },
         "sounds.click: file sounds/up.wav leads outside the pack (to "},
        {"fonts folder that is a link to outside",
         [&](const PackDir& d, json&) {
             fs::remove_all(d.dir() / "fonts");
             // Puts a file of the expected name outside, so the font is found through the linked
             // folder and the only complaint left is where it lies.
             fs::copy_file(d.outside() / "away.ttf", d.outside() / "round.ttf");
             link(d.outside(), d.dir() / "fonts");
         },
         "fonts.Round: file fonts/round.ttf leads outside the pack (to "},
        {"image linked outside",
         [&](const PackDir& d, json& p) {
             // good_pack() has no pictures, so the images folder and an item that uses the file
             // both have to be added.
             fs::create_directories(d.dir() / "images");
             link(d.outside() / "away.ttf", d.dir() / "images/b.png");
             p["symbols"]["dot"]["frames"][0]["items"].push_back(
                 {{"kind", "image"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"file", "b.png"}});
         },
         "symbols.dot, frame 1, items[1] (image): file images/b.png leads outside the pack (to "},
        {"font that is a loop of links",
         [&](const PackDir& d, json& p) {
             // Each of the two links points to the other, so following them never arrives at a
             // file.
             link("loop2.ttf", d.dir() / "fonts/loop1.ttf");
             link("loop1.ttf", d.dir() / "fonts/loop2.ttf");
             p["fonts"]["Round"] = "loop1.ttf";
         },
         "fonts.Round: file fonts/loop1.ttf is a loop of links"},
        {"font that is a folder",
         [&](const PackDir& d, json& p) {
             // The name exists and lies inside the pack, but it is a folder; existing is not
             // enough.
             fs::create_directories(d.dir() / "fonts/dir.ttf");
             p["fonts"]["Round"] = "dir.ttf";
         },
         "fonts.Round: file fonts/dir.ttf not a file"},
        {"link that stays inside",
         [&](const PackDir& d, json& p) {
             // Shows that links as such are allowed: what counts is where the link ends.
             link("round.ttf", d.dir() / "fonts/same.ttf");
             p["fonts"]["Round"] = "same.ttf";
         },
         ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackDir d;
        // Made anew for each case and removed by PackDir, so a file copied there by one case is
        // not seen by the next.
        fs::create_directories(d.outside());
        std::ofstream(d.outside() / "away.ttf") << "outside";
        json p = good_pack();
        c.edit(d, p);
        d.write("pack.json", p.dump());
        auto res = stage::load_pack(d.dir(), reached());
        if (c.line.empty()) {
            EXPECT_TRUE(res.ok()) << res.message();
            continue;
        }
        ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
        EXPECT_EQ(res.problems[0].substr(0, c.line.size()), c.line) << res.problems[0];
    }
}

TEST(Loader, PackJsonLinkedOutsideIsRefused) {
    PackDir d;
    fs::create_directories(d.outside());
    // The content is a good pack, so its place is the only thing that can be refused.
    std::ofstream(d.outside() / "pack.json") << good_pack().dump();
    fs::create_symlink(d.outside() / "pack.json", d.dir() / "pack.json");
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
    EXPECT_EQ(res.problems[0].rfind("pack.json: leads outside the pack (to ", 0), 0u) << res.problems[0];
}

// With the font engine's check handed in, a font file must be a font.
TEST(Loader, FontThatIsNoFontIsRefusedAtLoad) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: the real font
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"text", "not really a font",
         "fonts.Round: file fonts/round.ttf is not a usable font (FreeType: unknown file format)"},
        {"a single byte", "\x01", "fonts.Round: file fonts/round.ttf is not a usable font (FreeType: "},
        {"a real font", "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackDir d;
        // PackDir has already written fonts/round.ttf, and copy_file fails on an existing target
        // unless told to overwrite it.
        if (c.bytes.empty())
            fs::copy_file(AVATAR_PACK_DIR "/fonts/Comfortaa-Bold.ttf", d.dir() / "fonts/round.ttf",
                          fs::copy_options::overwrite_existing);
        else d.write("fonts/round.ttf", c.bytes);
        d.write("pack.json", good_pack().dump());
        // The third argument adds the font engine's own check. Without it the same text file
        // passes as a font, as the other tests rely on.
        auto res = stage::load_pack(d.dir(), reached(), render::pack_file_checks());
        if (c.problem.empty()) {
            EXPECT_TRUE(res.ok()) << res.message();
            continue;
        }
        ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
        EXPECT_EQ(res.problems[0].substr(0, c.problem.size()), c.problem) << res.problems[0];
    }
}

}  // namespace

TEST(Loader, SoundsAndFontsTheAppAsksForByName) {
    PackDir d;
    d.write("pack.json", good_pack().dump(2));
    auto r = reached();
    // Two names the pack lacks and one it has. "Round" must add no line, and the two problems come
    // in the order they were asked for.
    for (auto [kind, name] : {std::pair{stage::Needs::Sound, "nosuchsound"},
                              std::pair{stage::Needs::Font, "No Such Font"}, std::pair{stage::Needs::Font, "Round"}}) {
        stage::Requirement q;
        q.kind = kind;
        q.path = name;
        r.push_back(q);
    }
    auto res = stage::load_pack(d.dir(), r);
    EXPECT_EQ(res.problems, (std::vector<std::string>{"sounds.nosuchsound: missing", "fonts.No Such Font: missing"}));
}

namespace {

// The pack with `value` spliced in as raw JSON text where `marker` stands.
std::string with_raw(const char* marker, const std::string& value) {
    // The JSON library cannot hold a number like 1e400, so the pack is dumped with marker texts in
    // place and the raw value is put into the text afterwards.
    json p = good_pack();
    p["symbols"]["dot"]["frames"][0]["items"][0]["gradient"] = {{"stops", json::array({json::array({0, "#ffffff"})})}};
    p["symbols"]["dot"]["frames"][0]["items"][0]["fill"] = "@FILL@";
    p["symbols"]["dot"]["frames"][0]["items"][0]["gradient"]["stops"][0][1] = "@STOP@";
    p["stage"]["frameRate"] = "@RATE@";
    std::string t = p.dump(1);
    for (const char* m : {"@FILL@", "@STOP@", "@RATE@"}) {
        // The quotes are part of what is replaced, so the value stands in the file as bare JSON
        // and not inside a string.
        std::string quoted = std::string("\"") + m + "\"";
        // The chosen marker gets the value under test. The other two get good values, so the pack
        // has a single thing wrong with it.
        std::string by = m == std::string(marker) ? value : m == std::string("@RATE@") ? "30" : "\"#ff0000\"";
        t.replace(t.find(quoted), quoted.size(), by);
    }
    return t;
}

}  // namespace

// Values no pack needs, that once overflowed the stack or escaped as the
// library's own exception: each is one line with its place, nothing else.
TEST(Loader, HostileValuesGiveOnePlacedLine) {
    // 70000 levels would use up the stack of a reader that calls itself for each bracket, so the
    // limit has to apply while the text is being read.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    struct Case {
        const char* marker;
        std::string value;
        std::string reason;
    } cases[] = {
        {"@FILL@", deep, "lists and objects are nested more than 256 deep"},
        {"@STOP@", deep, "lists and objects are nested more than 256 deep"},
        {"@RATE@", "1e400", "the number 1e400 is too large"},
        {"@RATE@", "-1e400", "the number -1e400 is too large"},
    };
    PackDir d;
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + " " + c.value.substr(0, 20));
        std::string text = with_raw(c.marker, c.value);
        d.write("pack.json", text);
        auto res = stage::load_pack(d.dir(), reached());
        ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
        // Where the fault is: the number, or the bracket that goes one level too deep.
        std::size_t at = text.find(c.value.substr(0, 5));
        // For the nested value the place to report is not where it starts but the first bracket
        // past the limit, so the whole text is walked and its depth counted from the outermost
        // brace.
        if (c.value[0] == '[') {
            int depth = 0;
            bool quoted = false;
            for (at = 0; at < text.size(); ++at) {
                char ch = text[at];
                if (quoted) {
                    // Steps over the escaped character, so a quote after a backslash does not end
                    // the string. Brackets inside strings are not counted.
                    if (ch == '\\') ++at;
                    else if (ch == '"') quoted = false;
                } else if (ch == '"') {
                    quoted = true;
                } else if (ch == '[' || ch == '{') {
                    // kMaxDepth levels are still allowed; the break leaves at on the bracket that
                    // opens one more.
                    if (++depth > stage::json::kMaxDepth) break;
                } else if (ch == ']' || ch == '}') {
                    --depth;
                }
            }
        }
        std::size_t line = std::count(text.begin(), text.begin() + at, '\n') + 1;
        // The distance from the last line break, which makes the first character of a line column
        // 1.
        std::size_t column = at - text.rfind('\n', at);
        EXPECT_EQ(res.problems[0],
                  "pack.json: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + c.reason);
    }
    // Nesting the pack can use stays readable, and a deep wrong value is
    // reported shortened, not dumped whole.
    std::string deep_ok = std::string(200, '[') + "1" + std::string(200, ']');
    d.write("pack.json", with_raw("@FILL@", deep_ok));
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
    EXPECT_EQ(res.problems[0].rfind("symbols.dot.frames[0].items[0].fill: bad colour [[[[", 0), 0u) << res.problems[0];
    // The value alone is over 400 characters long, so a message under 250 cannot contain all of
    // it.
    EXPECT_LT(res.problems[0].size(), 250u) << res.problems[0];
}

// What the reader keeps from the text: escapes decoded, numbers read
// exactly as strtod reads them.
TEST(Loader, ReaderKeepsWhatTheTextSays) {
    json p = good_pack();
    p["symbols"]["btn"]["frames"][0]["items"][1]["text"] = "@T@";
    std::string t = p.dump();
    t.replace(t.find("\"@T@\""), 5, R"("G\u00e9 \ud83d\ude00\n\"\\\/\t")");
    PackDir d;
    d.write("pack.json", t);
    auto res = stage::load_pack(d.dir(), reached());
    ASSERT_TRUE(res.ok()) << res.message();
    EXPECT_EQ(res.pack->find("btn")->frames[0].items[1].text, "G\xc3\xa9 \xf0\x9f\x98\x80\n\"\\/\t");
    EXPECT_EQ(res.pack->stage.width, 200);

    std::mt19937_64 rng(11);
    // Values where rounding is easily lost: 9007199254740993 is 2^53 + 1, which no double holds,
    // 1e-400 is too small for any and reads as 0, and the last is the largest finite double.
    std::vector<std::string> tokens = {"0",
                                       "-0",
                                       "0.1",
                                       "1e22",
                                       "1e23",
                                       "9007199254740993",
                                       "4.35",
                                       "123456789012345678901234567890",
                                       "2.2250738585072014e-308",
                                       "1e-400",
                                       "0.000000000000000000000000001",
                                       "-12.5E+3",
                                       "1.7976931348623157e308"};
    for (int i = 0; i < 20000; ++i) {
        std::string s = std::to_string(rng() % 100000000);
        // The point goes in at position 1 at the earliest, so a digit always stands before it.
        if (rng() % 2) s.insert(s.size() - rng() % s.size(), ".");
        // Exponents run from -30 to 29, on about a third of the numbers.
        if (rng() % 3 == 0) s += "e" + std::to_string(int(rng() % 60) - 30);
        tokens.push_back(s);
    }
    // Compared for exact equality, with no tolerance. It stops at the first mismatch, so that a
    // fault does not print thousands of lines.
    for (auto& tok : tokens) ASSERT_EQ(stage::json::to_double(tok), std::strtod(tok.c_str(), nullptr)) << tok;
}

// Which of two values was meant is no guess for the reader: a field given
// twice is refused where the second one's value starts, a whole symbol too.
TEST(Loader, FieldGivenTwiceIsRefusedWhereItIs) {
    struct Case {
        const char* what;
        std::string from, to;  // replaced in the compact pack text
        std::string key;
    } cases[] = {
        {"a number", "\"width\":200", "\"width\":7,\"width\":200", "width"},
        {"a whole symbol", "\"dot\":{", "\"dot\":{},\"dot\":{", "dot"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t = good_pack().dump();
        std::size_t at = t.find(c.from);
        // Guards the replacement below: if good_pack() changes so that the text is no longer
        // there, the test says so here.
        ASSERT_NE(at, std::string::npos);
        t.replace(at, c.from.size(), c.to);
        // For "width" the second field starts 10 characters into the replacement, and the key with
        // its two quotes and colon takes 5 + 3 more, so the value starts at offset 18 from at.
        // Adding 1 below turns the offset into a column.
        std::size_t second = at + c.to.rfind(c.from) + c.key.size() + 3;  // past "key":
        PackDir d;
        d.write("pack.json", t);
        auto res = stage::load_pack(d.dir(), reached());
        ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
        EXPECT_EQ(res.problems[0], "pack.json: line 1, column " + std::to_string(second + 1) + ": the field \"" +
                                       c.key + "\" is given twice in one object");
    }
}

// pack.json is only read as a regular file below a size cap: anything else
// is refused at once with its path, never read without end.
TEST(Loader, PackFileThatIsNotAPlainFileIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"folder", [](const fs::path& f) { fs::create_directory(f); },
         "is not a regular file (a folder), so it is not read"},
        {"pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is not a regular file (a pipe), so it is not read"},
        {"endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "is not a regular file (a device or socket), so it is not read"},
        {"over the size cap",
         [](const fs::path& f) {
             // Valid JSON: the small pack, then spaces past the cap.
             std::ofstream out(f, std::ios::binary);
             out << good_pack().dump();
             std::string spaces(1 << 20, ' ');
             // The spaces alone go past the cap, and space after a document is valid JSON, so only
             // the size can be the reason for refusal.
             for (std::size_t n = 0; n <= stage::kMaxPackJsonBytes; n += spaces.size()) out << spaces;
         },
         "is larger than the 64 MB a pack.json may be, so it is not read"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackDir d;
        fs::path f = d.dir() / "pack.json";
        c.make(f);
        auto res = stage::load_pack(d.dir(), reached());
        ASSERT_EQ(res.problems.size(), 1u) << joined(res.problems);
        // The line starts with the full path, not with "pack.json" as problems in the content do.
        EXPECT_EQ(res.problems[0], f.string() + ": " + c.reason);
    }
    // A file that grows past the cap while it is read is refused too.
    PackDir d;
    d.write("pack.json", good_pack().dump());
    // The pack is longer than 100 bytes, so a small cap given by hand tests the limit in the
    // reading function itself, without load_pack around it.
    auto capped = stage::read_pack_file(d.dir() / "pack.json", 100);
    EXPECT_NE(capped.error(), "");
    EXPECT_FALSE(capped.ok());  // no bytes come with the refusal
    auto whole = stage::read_pack_file(d.dir() / "pack.json");
    EXPECT_EQ(whole.error(), "");
    // Under the default cap the text comes back byte for byte.
    EXPECT_EQ(whole.value(), good_pack().dump());
}
