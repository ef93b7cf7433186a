/*
 * Synthesizes the game's sound effects from short tone segments, with no audio files involved. For
 * each effect a fresh Clip makes a silent buffer, Tone mixes segments into it by addition, and
 * Take limits the level and moves the samples out into a map under the effect's name. The keys of
 * that map match the entries of EffectClipNames. A Clip starts its noise from a fixed seed, so the
 * same rate gives the same samples on every call.
 */
#include "engine/render/EffectClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"

namespace hw {

namespace {

// Builds one clip from tone segments laid on a shared buffer.
class Clip {
  public:
    Clip(int rate, float seconds)
        : rate_(rate), samples_(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f) {}

    enum class Wave { sine, square, saw, noise };

    // A tone from `start` lasting `length` seconds, its pitch gliding from f0 to f1 Hz, with a
    // short attack and an exponential decay (`decay` per second).
    void Tone(float start, float length, float f0, float f1, float gain, Wave wave,
              float decay = 6.0f, float vibrato = 0.0f) {
        // Start and length are cut down to whole samples. The second loop bound drops whatever
        // would run past the end of the buffer, so a tone may be longer than the room left for it.
        const auto first = static_cast<size_t>(start * static_cast<float>(rate_));
        const auto count = static_cast<size_t>(length * static_cast<float>(rate_));
        double phase = 0;
        for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate_);
            const float u = t / length;
            const float f = (f0 + (f1 - f0) * u) * (1.0f + vibrato * std::sin(2 * kPi * 30 * t));
            // The phase is summed sample by sample because the pitch changes. Using f * t instead
            // would overshoot: a glide from 620 to 1240 Hz would sound like 1860 Hz at its end.
            phase += f / rate_;
            const float p = static_cast<float>(phase - std::floor(phase));
            float s = 0;
            switch (wave) {
                case Wave::sine:
                    s = std::sin(2 * kPi * p);
                    break;
                case Wave::square:
                    // The square swings only to 0.6 where sine and saw reach 1, so at equal gain
                    // its peak is lower.
                    s = p < 0.5f ? 0.6f : -0.6f;
                    break;
                case Wave::saw:
                    s = 2 * p - 1;
                    break;
                case Wave::noise:
                    // Noise ignores the phase, which is why callers pass 1 for both pitches. The
                    // unsigned step wraps, and its top 24 bits, which a float holds exactly, are
                    // scaled to -1..1.
                    seed_ = seed_ * 1664525u + 1013904223u;
                    s = static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
                    break;
            }
            // Linear ramps of 5 ms at the start and 10 ms at the end bring the tone to zero at its
            // edges; a sudden jump there would be heard as a click.
            const float attack = std::min(1.0f, t / 0.005f);
            const float release = std::min(1.0f, (length - t) / 0.01f);
            samples_[first + i] += gain * s * attack * release * std::exp(-decay * t);
        }
    }

    // Scales the clip down only if its peak exceeds 0.9: a peak of 1.2 multiplies every sample by
    // 0.75, while quieter clips keep their level. The buffer is moved out, so this must be the
    // last call on a Clip.
    std::vector<float> Take() {
        float peak = 0;
        for (float s : samples_) peak = std::max(peak, std::abs(s));
        if (peak > 0.9f)
            for (float& s : samples_) s *= 0.9f / peak;
        return std::move(samples_);
    }

  private:
    int rate_;
    std::vector<float> samples_;
    uint32_t seed_ = 12345;
};

using Wave = Clip::Wave;

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The map of clips sorts by name, so the order is kept only here.
const std::vector<std::string>& EffectClipNames() {
    static const std::vector<std::string> names = {"pickup",       "hatch",  "chicken", "duck",
                                                   "cash_release", "button", "doorway", "cash",
                                                   "truck",        "win",    "lose"};
    return names;
}

std::map<std::string, std::vector<float>> SynthesizeEffectClips(int rate) {
    std::map<std::string, std::vector<float>> clips;
    {  // a bright upward blip
        Clip c(rate, 0.14f);
        c.Tone(0, 0.14f, 620, 1240, 0.6f, Wave::sine, 14);
        c.Tone(0, 0.14f, 1240, 2480, 0.15f, Wave::sine, 20);
        clips["pickup"] = c.Take();
    }
    {  // a crack of the shell and a little pop
        Clip c(rate, 0.3f);
        c.Tone(0, 0.05f, 1, 1, 0.5f, Wave::noise, 40);
        c.Tone(0.06f, 0.04f, 1, 1, 0.4f, Wave::noise, 50);
        c.Tone(0.1f, 0.2f, 900, 1600, 0.45f, Wave::sine, 12);
        clips["hatch"] = c.Take();
    }
    {  // two clucks
        Clip c(rate, 0.42f);
        // The first cluck ends at 0.12 s and the second starts at 0.17 s, which leaves a short gap
        // of silence.
        c.Tone(0, 0.12f, 520, 420, 0.4f, Wave::square, 8, 0.04f);
        c.Tone(0.17f, 0.22f, 700, 480, 0.45f, Wave::square, 5, 0.05f);
        clips["chicken"] = c.Take();
    }
    {  // a nasal quack
        Clip c(rate, 0.3f);
        c.Tone(0, 0.28f, 300, 220, 0.45f, Wave::saw, 5, 0.06f);
        c.Tone(0, 0.28f, 900, 700, 0.2f, Wave::square, 7, 0.06f);
        clips["duck"] = c.Take();
    }
    {  // a whoosh with a sprinkle of coins
        Clip c(rate, 0.6f);
        c.Tone(0, 0.35f, 1, 1, 0.25f, Wave::noise, 5);
        // The coins start at 0.12, 0.21, 0.30 and 0.39 s, each 250 Hz above the one before. The
        // last would end at 0.64 s and is cut at the clip's 0.6 s, by when its decay has made it
        // faint.
        for (int i = 0; i < 4; ++i)
            c.Tone(0.12f + 0.09f * i, 0.25f, 1800 + 250.0f * i, 1800 + 250.0f * i, 0.25f,
                   Wave::sine, 14);
        clips["cash_release"] = c.Take();
    }
    {  // a soft click
        Clip c(rate, 0.07f);
        c.Tone(0, 0.07f, 1100, 800, 0.5f, Wave::sine, 40);
        clips["button"] = c.Take();
    }
    {  // a rising swoosh through the doorway
        Clip c(rate, 0.4f);
        c.Tone(0, 0.4f, 1, 1, 0.2f, Wave::noise, 4);
        c.Tone(0, 0.4f, 300, 900, 0.4f, Wave::sine, 5);
        clips["doorway"] = c.Take();
    }
    {  // ka-ching
        Clip c(rate, 0.4f);
        c.Tone(0, 0.08f, 988, 988, 0.35f, Wave::square, 10);
        // The higher note starts as the first one ends, with a quiet sine an octave above it.
        c.Tone(0.08f, 0.32f, 1319, 1319, 0.35f, Wave::square, 8);
        c.Tone(0.08f, 0.32f, 2638, 2638, 0.12f, Wave::sine, 8);
        clips["cash"] = c.Take();
    }
    {  // an engine revving away with a honk
        Clip c(rate, 0.9f);
        c.Tone(0, 0.9f, 55, 95, 0.45f, Wave::saw, 1.5f, 0.08f);
        c.Tone(0, 0.9f, 1, 1, 0.08f, Wave::noise, 2);
        c.Tone(0.05f, 0.18f, 440, 440, 0.25f, Wave::square, 2);
        c.Tone(0.05f, 0.18f, 554, 554, 0.2f, Wave::square, 2);
        clips["truck"] = c.Take();
    }
    {  // a happy rising arpeggio
        Clip c(rate, 0.8f);
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        // Notes start every 0.11 s but last 0.16 s, so neighbours overlap; the last is held until
        // 0.78 s, inside the 0.8 s clip.
        for (int i = 0; i < 4; ++i)
            c.Tone(0.11f * i, i == 3 ? 0.45f : 0.16f, notes[i], notes[i], 0.4f, Wave::square, 4);
        clips["win"] = c.Take();
    }
    {  // a sad falling line
        Clip c(rate, 1.0f);
        const float notes[] = {392.0f, 369.99f, 349.23f, 329.63f};
        // The last note starts at 0.6 s, fills the clip to its end and sags from 329.63 to 300 Hz
        // with a slight vibrato.
        for (int i = 0; i < 4; ++i)
            c.Tone(0.2f * i, i == 3 ? 0.4f : 0.22f, notes[i], i == 3 ? 300.0f : notes[i], 0.4f,
                   Wave::saw, 2, i == 3 ? 0.02f : 0.0f);
        clips["lose"] = c.Take();
    }
    return clips;
}

}  // namespace hw
