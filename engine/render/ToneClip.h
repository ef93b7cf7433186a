// Sound clips synthesised from tones: a clip is a length of silence with tone segments laid on it,
// each a wave whose pitch glides between two frequencies, with a short attack and an exponential
// decay. The game describes its effects this way in a data file (docs/assets.md); the window's
// audio renders each when it is first played, or ahead of that in the background.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

// The budget of the sound effects, which the data file is held to: short clips of a few tones,
// a minute of sound in all (2.6 million samples, about 10 MB, at 44.1 kHz).
inline constexpr float kMaxClipSeconds = 10;
inline constexpr size_t kMaxTonesPerClip = 16;
inline constexpr size_t kMaxClips = 64;
inline constexpr float kMaxSoundSeconds = 60;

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

// The clips' samples at one rate, each synthesised once: when it is first asked for, or earlier
// by SynthesizeAll on another thread. Samples handed out stay where they are until the bank goes.
class ClipBank {
  public:
    ClipBank(const std::vector<ToneClip>& clips, int sampleRate);

    // The clip's samples, synthesised now unless that was done (or waited for while another
    // thread does it); nullptr for a name no clip has. Any thread.
    const std::vector<float>* Samples(std::string_view name);
    // Synthesises the clips not made yet, in order, until all are or `stop` is set. Any thread.
    void SynthesizeAll(const std::atomic<bool>& stop);
    // How many clips have been synthesised so far.
    size_t Synthesized() const { return made_.load(); }

  private:
    struct Clip {
        ToneClip clip;
        std::once_flag once;
        std::vector<float> samples;
    };
    const std::vector<float>& Make(Clip& c);

    std::vector<std::unique_ptr<Clip>> clips_;
    std::map<std::string, Clip*, std::less<>> byName_;
    int rate_;
    std::atomic<size_t> made_{0};
};

}  // namespace hw
