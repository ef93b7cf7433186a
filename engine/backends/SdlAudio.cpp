// SDL audio output: mixes the effect clips, one voice per audio source, in SDL's audio thread.
// The clips are synthesised by a thread of their own once the device is open, and a clip played
// before that thread reached it is synthesised when it is played, so opening costs no synthesis.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/Window.h"
#include "engine/render/ToneClip.h"

namespace hw {

namespace {

class SdlAudio : public AudioOutput {
  public:
    // The order matters. The synthesis thread uses bank_ and stop_, so it is joined before they
    // go, and closing the device ends the callback, which reads voices_ and the bank's samples.
    // After a failed Open() there may be no thread and no device, hence the two tests.
    ~SdlAudio() override {
        stop_ = true;
        if (synthesis_.joinable()) synthesis_.join();
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(const std::vector<ToneClip>& clips, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("cannot start audio: ") + SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &SdlAudio::Callback;
        want.userdata = this;
        // The last 0 allows no change of format, so SDL converts where needed and Mix() gets mono
        // floats. The device opens paused: no callback runs before the bank exists.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            error = std::string("cannot open an audio device: ") + SDL_GetError();
            return false;
        }
        bank_.emplace(clips, have.freq);
        synthesis_ = std::thread([this] { bank_->SynthesizeAll(stop_); });
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Play(int voice, const std::string& clip, float volume) override {
        // Fetched before the lock, because this may synthesise the clip, and the audio thread
        // would wait meanwhile. With no samples the voice keeps what it was playing.
        const std::vector<float>* samples = bank_->Samples(clip);
        if (!samples) return;
        SDL_LockAudioDevice(device_);
        // Replaces whatever this voice was playing and starts at sample 0. Only a pointer is kept,
        // so the samples must stay in place in the bank.
        voices_[voice] = {samples, 0, volume};
        SDL_UnlockAudioDevice(device_);
    }

    void SetPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

  private:
    struct Voice {
        const std::vector<float>* clip;
        size_t position;
        float volume;
    };

    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                          static_cast<size_t>(bytes) / sizeof(float));
    }

    // Runs with the device lock held by SDL, which is what guards voices_ against Play(). A clip
    // of 700 samples in blocks of 512 gives 512, then 188, and its voice is then erased; the rest
    // of that block keeps the zeros filled in first.
    void Mix(float* out, size_t count) {
        std::fill(out, out + count, 0.0f);
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            const size_t n = std::min(count, v.clip->size() - v.position);
            for (size_t i = 0; i < n; ++i) out[i] += (*v.clip)[v.position + i] * v.volume;
            v.position += n;
            it = v.position >= v.clip->size() ? voices_.erase(it) : std::next(it);
        }
        // Voices add up, so two at 0.8 make 1.6, which is cut to 1.
        for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    SDL_AudioDeviceID device_ = 0;
    std::optional<ClipBank> bank_;
    std::atomic<bool> stop_{false};
    std::thread synthesis_;
    std::map<int, Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudio(const std::vector<ToneClip>& clips, std::string& error) {
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->Open(clips, error)) return nullptr;
    return audio;
}

}  // namespace hw
