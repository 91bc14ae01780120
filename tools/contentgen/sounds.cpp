#include "sounds.hpp"

#include "music.hpp"
#include "shell/sound_assets.hpp"

#include <algorithm>
#include <cmath>


namespace gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::int16_t sample(double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); }

// A tone with a quick attack and an exponential fall, summed into `out`.
void tone(std::vector<double>& out, double start_s, double len_s, double freq, double amp, double decay,
          double attack_s = 0.004, double release_s = 0.006) {
    std::size_t from = static_cast<std::size_t>(start_s * kSampleRate);
    std::size_t n = static_cast<std::size_t>(len_s * kSampleRate);
    if (out.size() < from + n) out.resize(from + n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate;
        // Raised-cosine ends: a straight ramp this short is heard as a tick.
        double attack = t < attack_s ? 0.5 * (1 - std::cos(kPi * t / attack_s)) : 1.0;
        double left = double(n - i) / kSampleRate;
        double release = left < release_s ? 0.5 * (1 - std::cos(kPi * left / release_s)) : 1.0;  // ends at zero
        double env = attack * release * std::exp(-t * decay);
        double s = std::sin(2 * kPi * freq * t) + 0.3 * std::sin(4 * kPi * freq * t);
        out[from + i] += amp * env * s;
    }
}

std::vector<std::int16_t> to_pcm(const std::vector<double>& v) {
    std::vector<std::int16_t> out(v.size());
    std::transform(v.begin(), v.end(), out.begin(), sample);
    return out;
}

}  // namespace

std::vector<std::int16_t> click_sound() {
    // 28 ms: a bright tap with a little body under it and a breath of noise
    // from a fixed seed. Its weight sits at 2.4 and 4.8 kHz, above where the
    // tune, the chords and the bass are strong, so it is heard over the
    // music at any moment, near full scale at its peak.
    std::vector<double> v;
    tone(v, 0, 0.028, 2400, 0.5, 95, 0.0015, 0.006);
    tone(v, 0, 0.022, 4800, 0.16, 160, 0.001, 0.005);
    tone(v, 0, 0.028, 950, 0.22, 140, 0.002, 0.006);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < v.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        double noise = ((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
        v[i] += 0.1 * noise * std::exp(-double(i) / kSampleRate * 300);
    }
    return to_pcm(v);
}

namespace {

// A struck bell: its partials at the ratios a small bell rings at, each
// higher one quieter and shorter, over a soft attack; a hum an octave
// under that outlasts them, and a twin of the prime a few hertz off, which
// beats against it as a bell's warble.
void bell(std::vector<double>& out, double start_s, double len_s, double freq, double amp, double decay,
          double attack_s, double release_s) {
    static const double partial[][3] = {{0.5, 0.16, 0.7},  {1, 1, 1},        {1.004, 0.2, 1.3}, {2.0, 0.42, 1.6},
                                        {2.76, 0.34, 2.2}, {5.4, 0.22, 3.4}, {8.93, 0.06, 4.6}};
    for (auto& p : partial)
        if (freq * p[0] < kSampleRate / 2.2)
            tone(out, start_s, len_s, freq * p[0], amp * p[1], decay * p[2], attack_s, release_s);
}

}  // namespace

std::vector<std::int16_t> chime_sound() {
    // 0.4 s: two rising bell tones with their overtones, the first a little
    // left of centre and the second a little right, each answered faintly
    // from the other side a moment later, as by the walls of a small room.
    const std::size_t n = static_cast<std::size_t>(0.4 * kSampleRate);
    std::vector<double> first, second;
    // The first rings on under the second instead of stopping as it starts.
    bell(first, 0, 0.16, 987.77, 0.36, 12, 0.006, 0.05);
    bell(second, 0.1, 0.3, 1318.51, 0.36, 9, 0.03, 0.04);
    first.resize(n), second.resize(n);
    // Gains whose squares sum to 2, so that the chime is as loud as it was
    // in mono on both sides.
    struct Place {
        const std::vector<double>& note;
        double left, right;
    };
    const Place places[] = {{first, 1.1, 0.89}, {second, 0.89, 1.1}};
    const std::size_t echo = static_cast<std::size_t>(0.013 * kSampleRate);
    const double echo_gain = 0.18, fade_s = 0.015;
    std::vector<double> out(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (const Place& p : places) {
            double late = i >= echo ? echo_gain * p.note[i - echo] : 0;
            out[2 * i] += p.left * p.note[i] + p.right * late;
            out[2 * i + 1] += p.right * p.note[i] + p.left * late;
        }
        // The echo's tail is cut at the end: it fades out first.
        double left = double(n - 1 - i) / kSampleRate;
        double fade = left < fade_s ? 0.5 * (1 - std::cos(kPi * left / fade_s)) : 1.0;
        out[2 * i] *= fade, out[2 * i + 1] *= fade;
    }
    return to_pcm(out);
}

double rms_db(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t x : s) sum += double(x) * x;
    return 10 * std::log10(std::max(sum / std::max<std::size_t>(s.size(), 1), 1e-9) / (32767.0 * 32767.0));
}

std::vector<std::int16_t> tune_sound(const std::filesystem::path& soundfont, std::string& error) {
    std::vector<float> v = music::render(music::tune(), soundfont, kSampleRate, error);
    if (v.empty()) return {};
    // Set the loop under the save chime, so it sits behind the sounds.
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    double rms = std::sqrt(sum / v.size());
    if (rms <= 0) return error = "the music renders silent", std::vector<std::int16_t>{};
    double gain = std::pow(10.0, (rms_db(chime_sound()) - kMusicUnderChimeDb) / 20) / rms;
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = sample(v[i] * gain);
    return out;
}

std::vector<SoundFile> sound_files(const std::filesystem::path& soundfont, std::string& error) {
    auto music = tune_sound(soundfont, error);
    if (music.empty()) return {};
    return {{shell::kClickAsset, sound_file(shell::kClickAsset), 1, click_sound()},
            {shell::kSaveCompleteAsset, sound_file(shell::kSaveCompleteAsset), 2, chime_sound()},
            {shell::kMusicAsset, sound_file(shell::kMusicAsset), 2, std::move(music)}};
}

}  // namespace gen
