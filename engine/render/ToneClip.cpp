/*
 * Renders tone descriptions into sample buffers and keeps one buffer per clip. Tones are added
 * over one another into silence, and the sum is scaled down if it is too loud. The bank's list and
 * name map are filled in the constructor and only read afterwards, so lookups take no lock; Make
 * does the work once per clip, whichever thread asks first.
 */
#include "engine/render/ToneClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace hw {

namespace {

// Lays one tone on the clip's buffer; `seed` carries the noise generator from tone to tone.
void AddTone(const Tone& tone, int rate, std::vector<float>& samples, uint32_t& seed) {
    // The part past the clip's end is cut: in a 1 s clip at 1000 Hz, a 0.5 s tone starting at 0.75
    // s lays 250 of its 500 samples.
    const auto first = static_cast<size_t>(tone.start * static_cast<float>(rate));
    const auto count = static_cast<size_t>(tone.length * static_cast<float>(rate));
    double phase = 0;
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float u = t / tone.length;
        const float f = (tone.from + (tone.to - tone.from) * u) *
                        (1.0f + tone.vibrato * std::sin(2 * kPi * 30 * t));
        // Phase is summed step by step because the pitch changes; current pitch times elapsed time
        // would overshoot the glide.
        phase += f / rate;
        const float p = static_cast<float>(phase - std::floor(phase));
        float s = 0;
        switch (tone.wave) {
            case ToneWave::sine:
                s = std::sin(2 * kPi * p);
                break;
            case ToneWave::square:
                s = p < 0.5f ? 0.6f : -0.6f;
                break;
            case ToneWave::saw:
                s = 2 * p - 1;
                break;
            case ToneWave::noise:
                seed = seed * 1664525u + 1013904223u;
                s = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
                break;
        }
        // Ramps of 5 ms in and 10 ms out keep the tone's edges from clicking.
        const float attack = std::min(1.0f, t / 0.005f);
        const float release = std::min(1.0f, (tone.length - t) / 0.01f);
        samples[first + i] += tone.gain * s * attack * release * std::exp(-tone.decay * t);
    }
}

}  // namespace

std::vector<float> SynthesizeToneClip(const ToneClip& clip, int rate) {
    std::vector<float> samples(static_cast<size_t>(clip.seconds * static_cast<float>(rate)), 0.0f);
    uint32_t seed = 12345;
    for (const Tone& tone : clip.tones) AddTone(tone, rate, samples, seed);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // Overlapping tones can sum past 1: a peak of 1.8 halves every sample, while quieter clips
    // keep their level.
    if (peak > 0.9f)
        for (float& s : samples) s *= 0.9f / peak;
    return samples;
}

ClipBank::ClipBank(const std::vector<ToneClip>& clips, int sampleRate) : rate_(sampleRate) {
    for (const ToneClip& clip : clips) {
        auto c = std::make_unique<Clip>();
        c->clip = clip;
        // Of two clips with one name, the first keeps it.
        byName_.emplace(clip.name, c.get());
        clips_.push_back(std::move(c));
    }
}

const std::vector<float>& ClipBank::Make(Clip& c) {
    std::call_once(c.once, [&] {
        c.samples = SynthesizeToneClip(c.clip, rate_);
        ++made_;
    });
    return c.samples;
}

const std::vector<float>* ClipBank::Samples(std::string_view name) {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &Make(*it->second);
}

void ClipBank::SynthesizeAll(const std::atomic<bool>& stop) {
    for (const auto& c : clips_) {
        if (stop.load()) return;
        Make(*c);
    }
}

}  // namespace hw
