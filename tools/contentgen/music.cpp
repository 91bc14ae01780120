#include "music.hpp"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace gen::music {

namespace {

// Channels and their General MIDI instruments.
enum Channel { kMelody = 0, kKeys = 1, kPad = 2, kBass = 3, kBells = 4, kDrums = 9 };

// A chord: its root for the bass and three keys for the hands.
struct Chord {
    int root;  // bass key, octave 2
    int keys[3];
};
const Chord C{36, {60, 64, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}}, G{43, {59, 62, 67}}, Dm{38, {62, 65, 69}},
    Em{40, {59, 64, 67}};

// Twenty bars in C at 100 beats a minute, 48 s: a first strain, a second
// that climbs, and the first again, ending on G to lead back to the start.
const Chord kBars[20] = {C, Am, F, G, C, Am, Dm, G, F, G, Em, Am, Dm, Em, F, G, C, Am, F, G};

// The tune: beat, length, key.
struct Tone {
    double beat, len;
    int key;
};

// The hook: the tune's first two bars, which come back round the loop.
const Tone kHook[] = {{0, 1, 76}, {1, 1, 79}, {2, .5, 81}, {2.5, .5, 79},
                      {3, 1, 76}, {4, 1, 72}, {5, 1, 76},  {6, 2, 74}};
// Where it comes back: at a beat, so many keys higher.
const struct {
    double beat;
    int up;
} kHookAt[] = {{0, 0}, {16, 0}, {32, 5}, {64, 0}};  // the second strain opens a fourth higher

// The rest of the tune, between the hook's returns.
const Tone kTune[] = {
    // bars 3-4
    {8, .5, 72},
    {8.5, .5, 74},
    {9, 1, 77},
    {10, 1, 81},
    {11, 1, 79},
    {12, 2, 79},
    {14, 1, 77},
    {15, 1, 74},
    // bars 7-8: the hook answered another way
    {24, 1, 77},
    {25, 1, 76},
    {26, 1, 74},
    {27, 1, 69},
    {28, 1.5, 71},
    {29.5, .5, 72},
    {30, 2, 74},
    // bars 11-16
    {40, 1, 76},
    {41, 1, 79},
    {42, 1, 83},
    {43, 1, 79},
    {44, 3, 81},
    {48, .5, 77},
    {48.5, .5, 76},
    {49, 1, 77},
    {50, 1, 81},
    {51, 1, 86},
    {52, 1, 84},
    {53, 1, 83},
    {54, 2, 79},
    {56, 1, 81},
    {57, 1, 79},
    {58, 1, 77},
    {59, 1, 76},
    {60, 2, 74},
    {62, 1, 79},
    {63, 1, 83},
    // bars 19-20: a turn down to G, to lead back to the start
    {72, .5, 72},
    {72.5, .5, 74},
    {73, 1, 77},
    {74, 1, 81},
    {75, 1, 79},
    {76, 2, 79},
    {78, 1, 74},
    {79, 1, 71}};

// The loudness of the strains: the first gentle, the second climbing to its
// height in bar 14, falling back for the hook's return, which rises again.
// (The parts that join and leave make most of the difference.)
double swell(double beat) {
    static const double bar_level[20] = {-8, -7, -6, -6, -5, -4, -4, -3, -2, 0, 2, 4, 6, 8, 6, 2, -4, -2, 0, -6};
    return bar_level[std::clamp(static_cast<int>(beat / 4), 0, 19)];
}

// A small lift and fall of the velocity through the bar, the same every
// time, on the strain's level.
int accent(double beat, int base) {
    double in_bar = std::fmod(beat, 4.0);
    int lift = in_bar == 0 ? 10 : in_bar == 2 ? 5 : std::fmod(in_bar, 1.0) != 0 ? -6 : 0;
    return std::clamp(base + lift + static_cast<int>(std::lround(swell(beat) * 1.5)), 1, 127);
}

// Controller 11 for the band's level at a beat: the sound font's default
// curve takes 40 log10(127 / value) dB off.
int expression(const Score& s, double beat) {
    const auto& l = s.levels;
    std::size_t i = 0;
    while (i + 1 < l.size() && l[i + 1].beat <= beat) ++i;
    const Level& a = l[i];
    const Level& b = i + 1 < l.size() ? l[i + 1] : Level{l[0].beat + s.beats, l[0].db};
    double db = a.db + (b.db - a.db) * std::clamp((beat - a.beat) / (b.beat - a.beat), 0.0, 1.0);
    return std::clamp(static_cast<int>(std::lround(127 * std::pow(10.0, db / 40))), 1, 127);
}

}  // namespace

Score tune() {
    Score s;
    s.bpm = 100;
    s.beats = 80;
    s.melody = kMelody;
    // Placed as on a small stage: the tune a little right of centre, the
    // keys left, the strings spread by the chorus, bass and kick in the middle.
    s.parts = {{kMelody, 73, 100, 40, 70, 0},  // flute
               {kKeys, 4, 78, 50, 30, 30},     // electric piano
               {kPad, 48, 52, 70, 98, 60},     // strings
               {kBass, 33, 96, 20, 64, 0},     // finger bass
               {kBells, 9, 52, 60, 104, 10},   // glockenspiel, the last strain
               {kDrums, 0, 70, 30, 58, 0}};    // standard kit
    // The band's level: the opening soft, a lift as the strings come in, the second strain climbing to bar 14, the hook's return
    // falling back, and a last bar that eases into the opening again.
    s.levels = {{0, -4}, {14, -4}, {16, -3}, {30, -3}, {32, -1.5}, {52, 0}, {60, 0}, {64, -3}, {76, -2}, {80, -4}};
    std::vector<Tone> tune(std::begin(kTune), std::end(kTune));
    for (const auto& at : kHookAt)
        for (const Tone& h : kHook) tune.push_back({at.beat + h.beat, h.len, h.key + at.up});
    std::sort(tune.begin(), tune.end(), [](const Tone& a, const Tone& b) { return a.beat < b.beat; });
    for (const Tone& t : tune) {
        s.notes.push_back({t.beat, t.len * 0.92, t.key, accent(t.beat, 92), kMelody});
        if (t.beat >= 64) s.notes.push_back({t.beat, t.len * 0.5, t.key + 12, accent(t.beat, 70), kBells});
    }
    // Keys: a push on the and of two; strings held under each bar once the
    // hook has been heard alone, so the loop opens thin and grows.
    const double comp[][2] = {{0, 1}, {1.5, .5}, {2, 1}, {3.5, .5}};
    for (int bar = 0; bar < 20; ++bar) {
        const Chord& c = kBars[bar];
        double at = bar * 4.0;
        for (auto& h : comp)
            for (int k : c.keys) s.notes.push_back({at + h[0], h[1] * 0.85, k, accent(at + h[0], 62), kKeys});
        const int lift = static_cast<int>(std::lround(swell(at) * 2));
        const bool opening = bar < 4;
        if (!opening)
            for (int k : c.keys) s.notes.push_back({at, 3.95, k - 12, 60 + lift, kPad});
        // Bass: root, its repeat, the fifth, the octave.
        const double bass[][3] = {{0, 1.4, 0}, {1.5, .45, 0}, {2, .9, 7}, {3, .9, 12}};
        for (auto& b : bass) s.notes.push_back({at + b[0], b[1], c.root + int(b[2]), accent(at + b[0], 88), kBass});
        // Drums: kick on one and three, side stick on two and four (after
        // the opening), closed hats in eighths; the second strain opens the
        // hat on the offbeats.
        bool second = bar >= 8 && bar < 16;
        for (int e = 0; e < 8; ++e) {
            double b = at + e * 0.5;
            if (e == 0 || e == 4 || (e == 5 && bar % 2))
                s.notes.push_back({b, .25, 36, (e == 5 ? 62 : 84) + lift, kDrums});
            if ((e == 2 || e == 6) && !opening) s.notes.push_back({b, .25, 37, 66 + lift, kDrums});
            bool open = second && e % 2;
            s.notes.push_back({b, .25, open ? 46 : 42, (e % 2 ? 34 : 48) + lift / 2, kDrums});
        }
        if (bar % 4 == 3) s.notes.push_back({at + 3.5, .25, 39, 48, kDrums});  // a clap into the next phrase
    }
    return s;
}

std::vector<float> render(const Score& score, const std::filesystem::path& soundfont, int rate, std::string& error) {
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(),
                                                                            delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.5);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.3);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 1.0);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.9);
    std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(new_fluid_synth(settings.get()), delete_fluid_synth);
    if (!synth) return error = "the synthesiser does not start", std::vector<float>{};
    if (fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED)
        return error = "cannot read the sound font " + soundfont.string(), std::vector<float>{};
    for (const Part& p : score.parts) {
        if (p.channel != 9) fluid_synth_program_change(synth.get(), p.channel, p.program);
        fluid_synth_cc(synth.get(), p.channel, 7, p.volume);
        fluid_synth_cc(synth.get(), p.channel, 91, p.reverb);
        fluid_synth_cc(synth.get(), p.channel, 10, p.pan);
        fluid_synth_cc(synth.get(), p.channel, 93, p.chorus);
    }

    // Twice through, every key on and off at its sample, and the band's
    // level as expression (controller 11) in steps of an eighth of a beat.
    enum Kind { kOff, kLevel, kOn };  // in this order at the same sample
    struct Event {
        long at;
        Kind kind;
        const Note* note;
        int expression;
    };
    const double per_beat = rate * 60.0 / score.bpm;
    const long loop = std::lround(score.beats * per_beat);
    std::vector<Event> events;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Note& n : score.notes) {
            long start = pass * loop + std::lround(n.beat * per_beat);
            events.push_back({start, kOn, &n, 0});
            events.push_back({start + std::max(1L, std::lround(n.len * per_beat)), kOff, &n, 0});
        }
        for (int step = 0; !score.levels.empty() && step < score.beats * 8; ++step) {
            const int v = expression(score, step / 8.0);
            events.push_back({pass * loop + std::lround(step / 8.0 * per_beat), kLevel, nullptr, v});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at != b.at ? a.at < b.at : a.kind < b.kind; });

    std::vector<float> left(2 * loop), right(2 * loop);
    long done = 0;
    auto run_to = [&](long to) {
        to = std::min(to, 2 * loop);
        while (done < to) {
            int n = static_cast<int>(std::min<long>(to - done, 4096));
            fluid_synth_write_float(synth.get(), n, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += n;
        }
    };
    for (const Event& e : events) {
        run_to(e.at);
        if (e.kind == kOn) fluid_synth_noteon(synth.get(), e.note->channel, e.note->key, e.note->velocity);
        else if (e.kind == kOff) fluid_synth_noteoff(synth.get(), e.note->channel, e.note->key);
        else
            for (const Part& p : score.parts) fluid_synth_cc(synth.get(), p.channel, 11, e.expression);
    }
    run_to(2 * loop);

    std::vector<float> out(2 * loop);
    for (long i = 0; i < loop; ++i) out[2 * i] = left[loop + i], out[2 * i + 1] = right[loop + i];
    return out;
}

}  // namespace gen::music
