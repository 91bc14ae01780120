#include "sounds.hpp"

#include "shell/sounds.hpp"

#include <algorithm>
#include <cmath>


namespace gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::int16_t sample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
}

// A tone with a quick attack and an exponential fall, summed into `out`.
void tone(std::vector<double>& out, double start_s, double len_s, double freq, double amp, double decay) {
    std::size_t from = static_cast<std::size_t>(start_s * kSampleRate);
    std::size_t n = static_cast<std::size_t>(len_s * kSampleRate);
    if (out.size() < from + n) out.resize(from + n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate;
        double attack = std::min(1.0, t / 0.004);
        double release = std::min(1.0, double(n - i) / (0.006 * kSampleRate));  // ends at zero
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
    // 25 ms: a low, soft tick with a breath of noise from a fixed seed.
    std::vector<double> v;
    tone(v, 0, 0.025, 1250, 0.16, 160);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < v.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        double noise = ((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
        v[i] += 0.04 * noise * std::exp(-double(i) / kSampleRate * 300);
    }
    return to_pcm(v);
}

std::vector<std::int16_t> chime_sound() {
    // 0.4 s: two rising bell tones.
    std::vector<double> v;
    tone(v, 0, 0.12, 987.77, 0.45, 12);
    tone(v, 0.1, 0.3, 1318.51, 0.45, 9);
    v.resize(static_cast<std::size_t>(0.4 * kSampleRate));
    return to_pcm(v);
}

double rms_db(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t x : s) sum += double(x) * x;
    return 10 * std::log10(std::max(sum / std::max<std::size_t>(s.size(), 1), 1e-9) / (32767.0 * 32767.0));
}

namespace {

// A held note: soft attack, gentle fall, and a tail that runs into the next
// note so the line is smooth. Past the loop's end it wraps to the start,
// which keeps the loop seamless.
void legato(std::vector<double>& loop, double start_s, double len_s, double freq, double amp) {
    const double tail = 0.12, attack = 0.03;
    std::size_t from = static_cast<std::size_t>(start_s * kSampleRate);
    std::size_t n = static_cast<std::size_t>((len_s + tail) * kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate;
        double env = std::min(1.0, t / attack) * std::exp(-t * 1.2);
        if (t > len_s) env *= 0.5 * (1 + std::cos(kPi * (t - len_s) / tail));  // fades to zero
        double ph = 2 * kPi * freq * t;
        loop[(from + i) % loop.size()] += amp * env * (std::sin(ph) + 0.18 * std::sin(2 * ph) + 0.06 * std::sin(3 * ph));
    }
}

}  // namespace

std::vector<std::int16_t> tune_sound() {
    // Four bars at 120 beats a minute on a pentatonic line, each note held
    // into the next, over a soft bass a beat long.
    static const int melody[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, 2,
                                 5, 9, 12, 9, 7, 4, 2, 4, 0, 2, 4, 7, 4, 2, 0, -5};
    static const int bass[] = {-12, -12, -7, -7, -12, -12, -5, -5, -7, -7, -12, -12, -5, -5, -12, -12};
    const double eighth = 0.25, base = 523.25;  // C5
    std::vector<double> v(static_cast<std::size_t>(32 * eighth * kSampleRate));
    auto note = [&](int semis) { return base * std::pow(2.0, semis / 12.0); };
    for (int i = 0; i < 32; ++i) legato(v, i * eighth, eighth, note(melody[i]), 0.25);
    for (int i = 0; i < 16; ++i) legato(v, i * 2 * eighth, 2 * eighth, note(bass[i] - 12), 0.2);
    // Set the loop 7 dB under the save chime, so it sits behind the sounds.
    double sum = 0;
    for (double x : v) sum += x * x;
    double rms = std::sqrt(sum / v.size());
    double target = std::pow(10.0, (rms_db(chime_sound()) - kMusicUnderChimeDb) / 20);
    for (double& x : v) x *= target / rms;
    return to_pcm(v);
}

std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t x) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t x) {
        b.push_back(static_cast<std::uint8_t>(x));
        b.push_back(static_cast<std::uint8_t>(x >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return b;
}

std::vector<SoundFile> sound_files() {
    // The asset names the app creates its sounds by.
    auto file = [](const char* asset) { return std::string(asset) + ".wav"; };
    return {{shell::kClickAsset, file(shell::kClickAsset), click_sound()},
            {shell::kSaveCompleteAsset, file(shell::kSaveCompleteAsset), chime_sound()},
            {shell::kMusicAsset, file(shell::kMusicAsset), tune_sound()}};
}

}  // namespace gen
