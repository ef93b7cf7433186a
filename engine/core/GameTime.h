// Game time: advanced once per frame by the loop, scaled by the time scale, kept in integer
// microseconds so that sums of steps are exact. Physics steps are a fixed 0.02 s of game time.
#pragma once

#include <cstdint>

namespace hw {

using Micros = int64_t;

inline constexpr Micros kMicrosPerSecond = 1'000'000;
inline constexpr Micros kPhysicsStep = 20'000;        // 0.02 s
inline constexpr Micros kMaxFrameDuration = 100'000;  // a stalled frame counts as 0.1 s at most

inline Micros ToMicros(double seconds) {
    return static_cast<Micros>(seconds * kMicrosPerSecond + (seconds >= 0 ? 0.5 : -0.5));
}
inline double ToSeconds(Micros us) {
    return static_cast<double>(us) / kMicrosPerSecond;
}

class GameTime {
  public:
    // Time scale: 1 runs normally, 0 stops game time (delays, routines, tweens, physics).
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Game time since the world started, and this frame's duration in game time.
    Micros Now() const { return now_; }
    double NowSeconds() const { return ToSeconds(now_); }
    Micros FrameMicros() const { return frame_; }
    float DeltaTime() const { return static_cast<float>(ToSeconds(frame_)); }
    // The fixed physics step in seconds.
    float FixedDeltaTime() const { return static_cast<float>(ToSeconds(kPhysicsStep)); }
    // Real (unscaled) duration of this frame.
    Micros UnscaledFrameMicros() const { return unscaledFrame_; }
    // Frames run so far.
    int64_t FrameCount() const { return frameCount_; }

    // Called by the loop at the start of a frame with the real time that passed.
    void BeginFrame(Micros realElapsed);
    // Called by the loop to advance by one physics step (part of the frame's time).
    bool TakePhysicsStep();
    // Whether game time is stopped (time scale 0, or held).
    bool Stopped() const { return timeScale_ == 0.0 || held_; }
    // A hold stops game time whatever the time scale, which stays as the game set it: the
    // platform holds the game while something covers it (a full-screen advert).
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }
    // Real time that the frames have covered (each frame's unscaled duration, summed).
    Micros RealNow() const { return realNow_; }

  private:
    double timeScale_ = 1.0;
    Micros now_ = 0;
    Micros frame_ = 0;
    Micros unscaledFrame_ = 0;
    Micros realNow_ = 0;
    bool held_ = false;
    Micros physicsTime_ = 0;
    double scaledRemainder_ = 0;
    int64_t frameCount_ = 0;
};

}  // namespace hw
