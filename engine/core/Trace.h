// A running record of game events for designers and tests: one JSON line per event, written as it
// happens, with the frame, the game time and what happened ({"frame":120,"time":2.0,"event":
// "egg-joined","egg":"Egg (3)"}). Nothing is recorded until a sink is set, so a trace call in game
// code costs one test of a flag in a normal run.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace hw {

class GameTime;

struct TraceField {
    using Value = std::variant<int64_t, double, bool, std::string_view>;
    TraceField(std::string_view k, int v) : key(k), value(int64_t{v}) {}
    TraceField(std::string_view k, int64_t v) : key(k), value(v) {}
    TraceField(std::string_view k, float v) : key(k), value(double{v}) {}
    TraceField(std::string_view k, double v) : key(k), value(v) {}
    TraceField(std::string_view k, bool v) : key(k), value(v) {}
    TraceField(std::string_view k, std::string_view v) : key(k), value(v) {}
    TraceField(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    TraceField(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
    std::string_view key;
    Value value;
};

class Trace {
  public:
    explicit Trace(const GameTime& time) : time_(time) {}
    // Each event's line (without its newline) goes to `sink`; an empty sink stops the record.
    void SetSink(std::function<void(std::string_view line)> sink) { sink_ = std::move(sink); }
    bool On() const { return static_cast<bool>(sink_); }
    void Event(std::string_view what, std::initializer_list<TraceField> fields = {}) {
        if (sink_) Write(what, fields);
    }

  private:
    void Write(std::string_view what, std::initializer_list<TraceField> fields);
    const GameTime& time_;
    std::function<void(std::string_view)> sink_;
    std::string line_;
};

}  // namespace hw
