// Input read from a small text script, so that a headless run can be replayed exactly. Polled in
// the input phase at the start of every frame; events are timed in seconds of real time since
// the start of the run (headless frames are exactly 1/60 s), or by frame: "@120" is the 120th
// frame of the run, counted from 1 (a recording made in the window stamps its events so, since
// the window's frames vary in length). One event per line, in time order:
//   <seconds> down <x> <y>             the finger touches the screen at pixel (x, y)
//   <seconds> move <x> <y> [<glide>]   it moves there, at once or gliding over <glide> seconds
//   <seconds> up                       it leaves the screen
//   <seconds> joystick <h> <v>         the on-screen joystick's axes (each -1..1)
//   <seconds> joystick off             the on-screen control decides again
//   <seconds> back                     the back key (Escape, the phone's back button)
// '#' starts a comment; blank lines are skipped. Times and glides are 0 to 1,000,000 s.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace hw {

class ScriptedInput : public InputSource {
  public:
    enum class Kind { down, move, up, joystick, joystickOff, back };
    struct Event {
        Micros at = 0;
        int64_t frame = -1;  // stamped by frame instead of time
        Kind kind = Kind::move;
        Vec2 value{0, 0};
        Micros glide = 0;
    };

    // Limits of a script (docs/input-script.md): event times and glides in seconds, and the
    // file's size.
    static constexpr double kMaxScriptSeconds = 1'000'000;
    static constexpr size_t kMaxScriptBytes = 1 << 20;

    explicit ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {}
    // Parses a script; on a bad line returns nothing and sets `error` to "line N: message".
    static std::unique_ptr<ScriptedInput> Parse(const std::string& text, std::string& error);
    static std::unique_ptr<ScriptedInput> Load(const std::string& path, std::string& error);

    void Poll(InputState& state, int64_t frame, Micros realTime) override;

  private:
    std::vector<Event> events_;
    size_t next_ = 0;
    // A glide in progress.
    Vec2 glideFrom_{0, 0}, glideTo_{0, 0};
    Micros glideStart_ = 0, glideEnd_ = 0;
};

}  // namespace hw
