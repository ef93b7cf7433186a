// Sound clips synthesised from tones: a clip is a length of silence with tone segments laid on it,
// each a wave whose pitch glides between two frequencies, with a short attack and an exponential
// decay. The game describes its effects this way in a data file (docs/assets.md); the window's
// audio renders them when it opens.
#pragma once

#include <string>
#include <vector>

namespace hw {

enum class ToneWave { sine, square, saw, noise };

struct Tone {
    float start = 0;   // seconds into the clip
    float length = 0;  // seconds
    float from = 0;    // pitch at the start, Hz (unused by noise)
    float to = 0;      // pitch at the end, Hz
    float gain = 0;
    ToneWave wave = ToneWave::sine;
    float decay = 6;    // per second
    float vibrato = 0;  // depth of a 30 Hz wobble of the pitch, as a fraction of it
};

struct ToneClip {
    std::string name;
    float seconds = 0;
    std::vector<Tone> tones;
};

// The clip as samples in -1..1 at the given rate (a clip louder than 0.9 is scaled down to it).
std::vector<float> SynthesizeToneClip(const ToneClip& clip, int sampleRate);

}  // namespace hw
