// The artwork keeps its promises: each family shows at least its number of
// shapes (an outline of its own, not a colour), shoes sit in the tab of
// their kind, and no hair style covers the eyes of the reset figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "art/body.hpp"
#include "art/library.hpp"
#include "avatar/catalogue.hpp"
#include "base/bitmap.hpp"
#include "render/painter.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/stage.hpp"

namespace {

// What an item's drawing is, colours left out: its outline and its detail.
std::string outline_of(const std::vector<stage::DrawItem>& items) {
    std::string s;
    for (auto& it : items) s += std::to_string(int(it.kind)) + it.path_data + it.symbol + ";";
    return s;
}

TEST(ShapeLibraries, EachFamilyShowsAtLeastItsShapes) {
    const std::map<std::string, int> wanted = {{"hair", 40},    {"dress", 20},  {"shoes", 18},   {"hats", 20},
                                               {"shirt3", 12},  {"skirts", 12}, {"other", 30},   {"necklace", 18},
                                               {"mouth", 12},   {"eye", 8},     {"shirt1", 10},  {"weapons", 21},
                                               {"back", 8},     {"tattoo", 9},  {"makeup", 6},   {"kneehigh", 6},
                                               {"pants", 6},    {"jacket", 6},  {"earrings", 6}, {"mask", 6},
                                               {"shield", 6},   {"shirt2", 5},  {"bags", 5},     {"leggings", 4},
                                               {"bracelet", 4}, {"belt", 4},    {"arms", 4},     {"face", 4},
                                               {"bodytop", 3},  {"stock", 3},   {"bodybot", 2},  {"undershirt", 1},
                                               {"base", 1}};
    ASSERT_EQ(wanted.size(), avatar::families().size());
    for (auto& fam : avatar::families()) {
        SCOPED_TRACE(fam.stem);
        const avatar::SlotGroupRow* group = avatar::slot_group(fam.target);
        const gen::art::Library* lib = gen::art::library(group ? group->container : fam.target);
        ASSERT_NE(lib, nullptr) << "no shape library";
        stage::Pack scratch;
        std::map<int, std::string> outline_by_shape;
        std::set<std::string> outlines;
        for (int n = 1; n <= fam.count; ++n) {
            gen::art::Look look = lib->look(n);
            ASSERT_GE(look.shape, 0);
            ASSERT_LT(look.shape, lib->shapes);
            std::string o = outline_of(lib->draw(scratch, look, n));
            auto [at, fresh] = outline_by_shape.emplace(look.shape, o);
            if (fresh) {
                EXPECT_TRUE(outlines.insert(o).second) << "shape " << look.shape << " draws like another";
            }
        }
        EXPECT_GE(static_cast<int>(outline_by_shape.size()), wanted.at(fam.stem));
    }
}

TEST(ShapeLibraries, EachShoeTabHoldsOneKindOfShoe) {
    for (auto& fam : avatar::families()) {
        if (fam.target != "shoes") continue;
        const gen::art::Library* lib = gen::art::library("shoes");
        ASSERT_NE(lib, nullptr);
        std::map<std::string, std::set<int>> kinds, shapes;
        for (int n = 1; n <= fam.count; ++n) {
            int shape = lib->look(n).shape;
            kinds[fam.panel_of(n)].insert(shape / 6);
            shapes[fam.panel_of(n)].insert(shape);
        }
        ASSERT_EQ(kinds.size(), 3u);
        std::set<int> all;
        for (auto& [panel, k] : kinds) {
            EXPECT_EQ(k.size(), 1u) << panel << " mixes kinds of shoe";
            all.insert(*k.begin());
            EXPECT_EQ(shapes[panel].size(), 6u) << panel;
        }
        EXPECT_EQ(all.size(), 3u) << "each tab its own kind";
    }
}

// Which pixels a clip alone covers, drawn at twice the stage size.
std::vector<bool> coverage(render::CairoPainter& painter, const stage::Clip& c) {
    base::Bitmap b = base::Bitmap::make(640, 960).value();
    EXPECT_TRUE(painter.draw(c, b, stage::Matrix::place(0, 0, 2, 2, 0)).ok());
    std::vector<bool> on(b.pixels().size());
    for (std::size_t i = 0; i < on.size(); ++i) on[i] = (b.pixels()[i] >> 24) > 0x30;
    return on;
}

TEST(HairAndEyes, NoHairStyleCoversAnyEyeOfTheResetFigure) {
    auto res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(res.ok()) << res.message();
    stage::Stage st(*res.pack);
    st.root().goto_and_stop(3);
    render::CairoPainter painter(*res.pack);
    stage::Clip* eyes = st.find("eyes");
    stage::Clip* hairs = st.find("hairs");
    ASSERT_TRUE(eyes && hairs);
    // Every eye style, brows and lashes included.
    std::vector<bool> eye(640 * 960, false);
    for (int f = 1; f <= eyes->total_frames(); ++f) {
        eyes->goto_and_stop(f);
        auto c = coverage(painter, *eyes);
        for (std::size_t i = 0; i < c.size(); ++i) eye[i] = eye[i] || c[i];
    }
    for (int f = 1; f <= hairs->total_frames(); ++f) {
        hairs->goto_and_stop(f);
        auto hair = coverage(painter, *hairs);
        int overlap = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < hair.size(); ++i)
            if (hair[i] && eye[i] && !overlap++) first = i;
        EXPECT_EQ(overlap, 0) << "hair style " << f << " covers the eyes, first at stage point " << first % 640 / 2.0
                              << "," << first / 640 / 2.0;
    }
}

// CIE76 distance of two colours in L*a*b*.
double delta_e(stage::Color p, stage::Color q) {
    auto lab = [](stage::Color c) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        double r = lin(c.r / 255.0), g = lin(c.g / 255.0), b = lin(c.b / 255.0);
        double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
               z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    auto a = lab(p), b = lab(q);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(Skin, TonesStandApartAndFromTheDefaultHair) {
    auto res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(res.ok()) << res.message();
    stage::Stage st(*res.pack);
    st.root().goto_and_stop(3);
    render::CairoPainter painter(*res.pack);
    // The reset figure's hair colour: the commonest opaque pixel of the hair alone.
    stage::Clip* hairs = st.find("hairs");
    ASSERT_NE(hairs, nullptr);
    hairs->goto_and_stop(1);
    base::Bitmap b = base::Bitmap::make(320, 480, 0).value();
    ASSERT_TRUE(painter.draw(*hairs, b, stage::Matrix{}).ok());
    std::map<std::uint32_t, int> count;
    for (std::uint32_t px : b.pixels())
        if ((px >> 24) == 0xFF) ++count[px];
    ASSERT_FALSE(count.empty());
    std::uint32_t hair = 0;
    for (auto& [px, n] : count)
        if (!count.count(hair) || n > count[hair]) hair = px;
    stage::Color hair_c{std::uint8_t(hair >> 16), std::uint8_t(hair >> 8), std::uint8_t(hair), 255};
    for (int i = 1; i <= 16; ++i) {
        EXPECT_GE(delta_e(gen::art::body::skin(i), hair_c), 8) << "skin " << i << " is the default hair's colour";
        for (int j = i + 1; j <= 16; ++j)
            EXPECT_GE(delta_e(gen::art::body::skin(i), gen::art::body::skin(j)), 8) << "skins " << i << " and " << j;
    }
}

}  // namespace

#include "music.hpp"
#include "sounds.hpp"

namespace {

// One side of a stereo sound (left, right, left...).
std::vector<std::int16_t> side(const std::vector<std::int16_t>& stereo, int which) {
    std::vector<std::int16_t> out;
    for (std::size_t i = which; i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

// Both sides of a stereo sound as one.
std::vector<std::int16_t> middle(const std::vector<std::int16_t>& stereo) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) out.push_back(std::int16_t((stereo[i] + stereo[i + 1]) / 2));
    return out;
}

TEST(Sounds, MusicSitsUnderTheChimeAndLoopsWithoutAStep) {
    std::string err;
    auto music = gen::tune_sound(AVATAR_SOUNDFONT_FILE, err);
    ASSERT_FALSE(music.empty()) << err;
    ASSERT_EQ(music.size() % 2, 0u) << "stereo frames";
    auto chime = gen::chime_sound(), click = gen::click_sound();
    EXPECT_GE(music.size() / 2, std::size_t(gen::kSampleRate * 45));
    double under = gen::rms_db(chime) - gen::rms_db(music);
    EXPECT_NEAR(under, gen::kMusicUnderChimeDb, 0.5);
    EXPECT_GE(under, 10) << "the music in the foreground";
    for (int which : {0, 1}) {
        auto one = side(music, which);
        // Across the loop point the wave moves no more than it does elsewhere.
        int worst = 0;
        for (std::size_t i = 1; i < one.size(); ++i) worst = std::max(worst, std::abs(one[i] - one[i - 1]));
        EXPECT_LE(std::abs(one.front() - one.back()), worst) << "side " << which;
        // The parts overlap: the loop never falls silent (no 10 ms whose
        // peak is 18 dB under the loop's own level, set against the chime).
        const double floor = 32767 * std::pow(10.0, (gen::rms_db(one) - 18) / 20);
        const std::size_t window = gen::kSampleRate / 100;
        for (std::size_t at = 0; at + window <= one.size(); at += window) {
            int peak = 0;
            for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(int(one[i])));
            ASSERT_GT(peak, floor) << "a gap at " << double(at) / gen::kSampleRate << " s, side " << which;
        }
    }
    // The click is short, and heard over the music: the music beneath it is
    // well under it, and even as the ear sums a short sound (over some 400 ms)
    // it is as loud as the music most of the time. It is no louder than the
    // chime, counting all of each.
    EXPECT_LE(click.size(), std::size_t(gen::kSampleRate * 0.03));
    EXPECT_GE(gen::rms_db(click) - gen::rms_db(music), 8);
    const std::size_t moment = gen::kSampleRate * 4 / 10 * 2;
    std::vector<double> moments;
    for (std::size_t at = 0; at + moment <= music.size(); at += moment / 4)
        moments.push_back(gen::rms_db(std::vector<std::int16_t>(music.begin() + at, music.begin() + at + moment)));
    std::sort(moments.begin(), moments.end());
    // (A mono sound plays the same on both sides: its level is each side's.)
    auto summed = [](const std::vector<std::int16_t>& s, int channels, double over_s) {
        return gen::rms_db(s) + 10 * std::log10(double(s.size() / channels) / (over_s * gen::kSampleRate));
    };
    EXPECT_GE(summed(click, 1, 0.4), moments[moments.size() / 2]) << "the click under the music most of the time";
    EXPECT_GE(summed(chime, 2, 1), summed(click, 1, 1));
    // The loop has dynamics: its loudest 4 s and its softest differ by 3 dB or more.
    const std::size_t four = gen::kSampleRate * 4 * 2;
    double lo = 0, hi = -200;
    for (std::size_t at = 0; at + four <= music.size(); at += four) {
        double d = gen::rms_db(std::vector<std::int16_t>(music.begin() + at, music.begin() + at + four));
        hi = std::max(hi, d), lo = std::min(lo, d);
    }
    EXPECT_GE(hi - lo, 5);
    // Stereo: the two sides share the tune but are not one signal (a mono
    // mix correlates 1; unrelated sides near 0).
    auto l = side(music, 0), r = side(music, 1);
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
        lr += double(l[i]) * r[i], ll += double(l[i]) * l[i], rr += double(r[i]) * r[i];
    double correlation = lr / std::sqrt(ll * rr);
    EXPECT_LE(correlation, 0.9);
    EXPECT_GE(correlation, 0.2);
}

TEST(Sounds, TheHookComesBackRoundTheLoop) {
    // The tune's first two bars are its hook: the same rhythm and steps
    // (in any key) start the tune again often enough that it is never far
    // off, half the loop at most between one and the next.
    auto score = gen::music::tune();
    std::vector<gen::music::Note> tune;
    for (const auto& n : score.notes)
        if (n.channel == score.melody) tune.push_back(n);
    std::sort(tune.begin(), tune.end(), [](const auto& a, const auto& b) { return a.beat < b.beat; });
    std::size_t hook = 0;
    while (hook < tune.size() && tune[hook].beat < 8) ++hook;
    ASSERT_GE(hook, 4u);
    std::vector<double> starts;
    for (std::size_t at = 0; at + hook <= tune.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < hook && same; ++i)
            same = tune[at + i].beat - tune[at].beat == tune[i].beat - tune[0].beat &&
                   tune[at + i].len == tune[i].len && tune[at + i].key - tune[at].key == tune[i].key - tune[0].key;
        if (same) starts.push_back(tune[at].beat);
    }
    EXPECT_GE(starts.size(), 3u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        double next = i + 1 < starts.size() ? starts[i + 1] : starts[0] + score.beats;
        EXPECT_LE(next - starts[i], score.beats / 2.0) << "after the hook at beat " << starts[i];
    }
}

// How strongly a sound holds one frequency (Goertzel), in dB.
double level_at(const std::vector<std::int16_t>& s, double freq) {
    const double w = 2 * M_PI * freq / gen::kSampleRate, k = 2 * std::cos(w);
    double a = 0, b = 0;
    for (std::int16_t x : s) {
        double c = x / 32768.0 + k * a - b;
        b = a, a = c;
    }
    return 10 * std::log10(std::max(a * a + b * b - k * a * b, 1e-12));
}

TEST(Sounds, TheChimeRingsLikeABell) {
    // Above each note's fundamental, its bell partials sound too, and not
    // just its plain octave: a pure tone is heard as a beep.
    auto chime = middle(gen::chime_sound());
    for (double f : {987.77, 1318.51}) {
        double fundamental = level_at(chime, f);
        EXPECT_GE(level_at(chime, f * 2.76) - fundamental, -20) << f;
        EXPECT_GE(level_at(chime, f * 5.4) - fundamental, -30) << f;
        EXPECT_LE(level_at(chime, f * 2.76), fundamental) << f;
    }
}

TEST(Sounds, TheChimesNotesStandApart) {
    // The first note left of the middle, the second right of it.
    auto chime = gen::chime_sound();
    auto l = side(chime, 0), r = side(chime, 1);
    EXPECT_GT(level_at(l, 987.77) - level_at(r, 987.77), 1);
    EXPECT_GT(level_at(r, 1318.51) - level_at(l, 1318.51), 1);
}

TEST(Sounds, ChimeNotesSwellInWithoutATick) {
    // A note that reaches full strength within a few milliseconds is heard
    // as a tick: over 5 ms windows the level rises by at most 6 dB (after
    // the very first window, which starts from silence).
    for (int which : {0, 1}) {
        auto chime = side(gen::chime_sound(), which);
        const std::size_t w = gen::kSampleRate / 200;
        std::vector<double> db;
        for (std::size_t at = 0; at + w <= chime.size(); at += w)
            db.push_back(gen::rms_db(std::vector<std::int16_t>(chime.begin() + at, chime.begin() + at + w)));
        for (std::size_t k = 2; k < db.size(); ++k)
            EXPECT_LE(db[k] - db[k - 1], 6) << "at " << k * 5 << " ms, side " << which;
        EXPECT_LE(std::abs(int(chime.back())), 100);
    }
}

}  // namespace
