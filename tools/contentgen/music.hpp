// The background music: a score written here (melody, harmony, bass and a
// light rhythm section) played through a General MIDI sound font with a
// software synthesiser, as one seamless loop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gen::music {

struct Part {
    int channel;  // MIDI channel, 9 is the drum kit
    int program;  // General MIDI instrument
    int volume;   // controller 7
    int reverb;   // controller 91
    int pan;      // controller 10: 0 left, 64 centre, 127 right
    int chorus;   // controller 93
};

struct Note {
    double beat;  // from the loop's start
    double len;   // in beats
    int key;      // MIDI key
    int velocity;
    int channel;
};

// The whole band's level at a beat, in dB (0 full), moving evenly to the
// next; round the loop, the last moves to the first.
struct Level {
    double beat;
    double db;
};

struct Score {
    double bpm;
    int beats;  // the loop's length
    std::vector<Part> parts;
    std::vector<Note> notes;
    std::vector<Level> levels;  // by beat; none: all at full
    int melody = 0;             // the channel that carries the tune
    double seconds() const { return beats * 60.0 / bpm; }
};

Score tune();

// The score rendered as stereo samples in -1..1 (left, right, left...), one
// loop long: the loop is played twice and the second pass kept, so the tails
// ringing over the loop point are in it and its end runs on into its start.
// Empty with `error` set when the sound font cannot be read.
std::vector<float> render(const Score& score, const std::filesystem::path& soundfont, int rate, std::string& error);

}  // namespace gen::music
