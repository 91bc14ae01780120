// soundreport --soundfont FILE [--sounds DIR]
// The figures we judge the pack's sounds by, since nobody here can listen:
// loudness per strain and phrase (LUFS, K-weighted as broadcast meters
// weigh it), stereo width, the click's level over the music wherever a tap
// may land, and the chime's partials. With --sounds, the sizes of
// the files in DIR (a pack's sounds/ folder).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "music.hpp"
#include "sounds.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two channels of samples in -1..1; a mono sound plays the same on both.
struct Stereo {
    std::vector<double> l, r;
    std::size_t size() const { return l.size(); }
};

Stereo from_pcm(const std::vector<std::int16_t>& s, int channels) {
    Stereo out;
    for (std::size_t i = 0; i + channels <= s.size(); i += channels) {
        out.l.push_back(s[i] / 32768.0);
        out.r.push_back(s[i + channels - 1] / 32768.0);
    }
    return out;
}

struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting of loudness meters: a shelf up 4 dB above 1.7 kHz, and a
// high pass at 38 Hz.
std::vector<double> k_weighted(const std::vector<double>& x, int rate) {
    double w = 2 * kPi * 1681.974450955533 / rate, q = 0.7071752369554196, A = std::pow(10, 3.999843853973347 / 40);
    double al = std::sin(w) / (2 * q), c = std::cos(w), sa = 2 * std::sqrt(A) * al;
    double a0 = (A + 1) - (A - 1) * c + sa;
    Biquad shelf{A * ((A + 1) + (A - 1) * c + sa) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
                 A * ((A + 1) + (A - 1) * c - sa) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
                 ((A + 1) - (A - 1) * c - sa) / a0};
    w = 2 * kPi * 38.13547087602444 / rate, q = 0.5003270373238773;
    al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    Biquad hp{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = hp.step(shelf.step(x[i]));
    return y;
}

struct Weighted {
    std::vector<double> l, r;  // K-weighted
    std::size_t size() const { return l.size(); }
};

// Run through twice and keep the second pass, so the filters start warm
// on a loop (the loop's end runs on into its start).
Weighted weigh(const Stereo& s, bool loop) {
    auto one = [&](const std::vector<double>& x) {
        if (!loop) return k_weighted(x, gen::kSampleRate);
        std::vector<double> twice(x);
        twice.insert(twice.end(), x.begin(), x.end());
        auto y = k_weighted(twice, gen::kSampleRate);
        return std::vector<double>(y.begin() + x.size(), y.end());
    };
    return {one(s.l), one(s.r)};
}

// Loudness of samples [from, from + n) (wrapping round a loop), in LUFS.
double lufs(const Weighted& w, std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = (from + i) % w.size();
        sum += w.l[k] * w.l[k] + w.r[k] * w.r[k];
    }
    return -0.691 + 10 * std::log10(std::max(sum / std::max<std::size_t>(n, 1), 1e-12));
}

double correlation(const Stereo& s, std::size_t from, std::size_t n) {
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = from; i < from + n && i < s.size(); ++i)
        lr += s.l[i] * s.r[i], ll += s.l[i] * s.l[i], rr += s.r[i] * s.r[i];
    return lr / std::sqrt(std::max(ll * rr, 1e-24));
}

// Side against mid, in dB: -inf for mono, 0 for two unrelated channels.
double side_db(const Stereo& s) {
    double m = 0, d = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double a = (s.l[i] + s.r[i]) / 2, b = (s.l[i] - s.r[i]) / 2;
        m += a * a, d += b * b;
    }
    return 10 * std::log10(std::max(d, 1e-24) / std::max(m, 1e-24));
}

double peak_db(const Stereo& s) {
    double p = 0;
    for (std::size_t i = 0; i < s.size(); ++i) p = std::max({p, std::abs(s.l[i]), std::abs(s.r[i])});
    return 20 * std::log10(std::max(p, 1e-12));
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

// How strongly a sound holds one frequency (Goertzel), in dB.
double level_at(const std::vector<double>& s, double freq) {
    const double w = 2 * kPi * freq / gen::kSampleRate, k = 2 * std::cos(w);
    double a = 0, b = 0;
    for (double x : s) {
        double c = x + k * a - b;
        b = a, a = c;
    }
    return 10 * std::log10(std::max(a * a + b * b - k * a * b, 1e-12));
}

}  // namespace

int main(int argc, char** argv) {
    fs::path soundfont, files;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--soundfont") == 0) soundfont = argv[i + 1];
        else if (std::strcmp(argv[i], "--sounds") == 0) files = argv[i + 1];
    }
    if (soundfont.empty()) return std::fprintf(stderr, "usage: soundreport --soundfont FILE [--sounds DIR]\n"), 2;
    std::string err;
    auto music_pcm = gen::tune_sound(soundfont, err);
    if (music_pcm.empty()) return std::fprintf(stderr, "soundreport: %s\n", err.c_str()), 1;
    const auto frames = std::size_t(std::lround(gen::music::tune().seconds() * gen::kSampleRate));
    const Stereo music = from_pcm(music_pcm, music_pcm.size() == frames ? 1 : 2);
    const Stereo click = from_pcm(gen::click_sound(), 1), chime = from_pcm(gen::chime_sound(), 2);
    const Weighted mw = weigh(music, true), cw = weigh(click, false), chw = weigh(chime, false);
    const auto score = gen::music::tune();
    const double per_bar = gen::kSampleRate * 4 * 60.0 / score.bpm;

    std::printf("music: %.1f s, integrated %.1f LUFS, peak %.1f dBFS, L/R correlation %.2f, side %.1f dB under mid\n",
                music.size() / double(gen::kSampleRate), lufs(mw, 0, mw.size()), peak_db(music),
                correlation(music, 0, music.size()), -side_db(music));
    std::printf("per 4-bar phrase (LUFS, L/R correlation):");
    for (int bar = 0; bar + 4 <= 20; bar += 4) {
        std::size_t from = std::size_t(bar * per_bar), n = std::size_t(4 * per_bar);
        std::printf("  bars %d-%d %.1f %.2f", bar + 1, bar + 4, lufs(mw, from, n), correlation(music, from, n));
    }
    std::printf("\n");
    std::vector<double> shortterm;  // 3 s windows a second apart, round the loop
    for (std::size_t at = 0; at < mw.size(); at += gen::kSampleRate)
        shortterm.push_back(lufs(mw, at, 3 * gen::kSampleRate));
    std::printf("short-term (3 s): %.1f to %.1f LUFS, range (10th-95th) %.1f LU\n",
                *std::min_element(shortterm.begin(), shortterm.end()),
                *std::max_element(shortterm.begin(), shortterm.end()),
                percentile(shortterm, 0.95) - percentile(shortterm, 0.10));

    // The click against the music over the same 25 ms, for a tap at every
    // 10 ms of the loop.
    const double click_level = lufs(cw, 0, cw.size());
    std::vector<double> over;
    for (std::size_t at = 0; at < mw.size(); at += gen::kSampleRate / 100)
        over.push_back(click_level - lufs(mw, at, cw.size()));
    std::printf(
        "click: %.1f LUFS over its %.0f ms, peak %.1f dBFS; over the music beneath it: median %+.1f LU, "
        "worst tenth %+.1f, worst %+.1f; against the loop's integrated loudness %+.1f LU\n",
        click_level, 1000.0 * click.size() / gen::kSampleRate, peak_db(click), percentile(over, 0.5),
        percentile(over, 0.1), *std::min_element(over.begin(), over.end()), click_level - lufs(mw, 0, mw.size()));
    // As a meter reads it (400 ms windows, close to how hearing sums a
    // short sound), against the music's momentary loudness.
    std::vector<double> momentary;
    for (std::size_t at = 0; at < mw.size(); at += gen::kSampleRate / 10)
        momentary.push_back(lufs(mw, at, gen::kSampleRate * 4 / 10));
    const double click_momentary = click_level + 10 * std::log10(double(cw.size()) / (gen::kSampleRate * 0.4));
    std::printf(
        "click as a 400 ms meter reads it: %.1f LUFS; against the music's momentary loudness: median %+.1f LU, "
        "loudest tenth %+.1f\n",
        click_momentary, click_momentary - percentile(momentary, 0.5), click_momentary - percentile(momentary, 0.9));
    std::printf("chime: %.1f LUFS over its %.0f ms, peak %.1f dBFS, %+.1f LU over the music, L/R correlation %.2f\n",
                lufs(chw, 0, chw.size()), 1000.0 * chime.size() / gen::kSampleRate, peak_db(chime),
                lufs(chw, 0, chw.size()) - lufs(mw, 0, mw.size()), correlation(chime, 0, chime.size()));
    std::vector<double> mid(chime.size());
    for (std::size_t i = 0; i < mid.size(); ++i) mid[i] = (chime.l[i] + chime.r[i]) / 2;
    for (double f : {987.77, 1318.51}) {
        double base = level_at(mid, f);
        std::printf("  partials of %.0f Hz (dB from the fundamental):", f);
        for (double ratio : {2.0, 2.76, 4.0, 5.4, 8.93})
            if (f * ratio < gen::kSampleRate / 2.0)
                std::printf("  x%.2f %+.1f", ratio, level_at(mid, f * ratio) - base);
        std::printf("\n");
    }
    if (!files.empty()) {
        std::uintmax_t total = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(files, ec)) {
            std::printf("file %s: %ju bytes\n", e.path().filename().c_str(), e.file_size());
            total += e.file_size();
        }
        if (ec) return std::fprintf(stderr, "soundreport: %s: %s\n", files.c_str(), ec.message().c_str()), 1;
        std::printf("sounds: %ju bytes\n", total);
    }
    return 0;
}
