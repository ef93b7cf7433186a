/*
 * Turns script text into a list of input events and plays them back frame by frame. Parsing stops
 * at the first bad line and hands back no object, so playback relies on a list already checked to
 * be in order and stamped in one way. Each poll first advances a running glide, then applies the
 * events that have come due. The pointer's held state and position live in the caller's state,
 * which must therefore carry over from one poll to the next.
 */
#include "engine/input/ScriptedInput.h"

#include <sstream>

#include "engine/core/TextFile.h"

namespace hw {

namespace {

std::string Seconds(double seconds) {
    // The cast drops the fraction, so the limit reads "1000000" in messages and not
    // "1000000.000000".
    return std::to_string(static_cast<long long>(seconds));
}

const std::string kTimeRange = "expected a time in seconds from 0 to " +
                               Seconds(ScriptedInput::kMaxScriptSeconds) + " or @frame";

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(const std::string& text, std::string& error) {
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Only the text is cut; the line still counts, so error numbers match the file.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        const auto fail = [&](const std::string& message) {
            error = "line " + std::to_string(number) + ": " + message;
            return nullptr;
        };
        Event e;
        std::string word;
        if (in >> std::ws; in.peek() == '@') {
            in.get();
            if (!(in >> e.frame) || e.frame < 1) return fail("expected a frame number from 1 up");
        } else if (double seconds = 0; in >> seconds) {
            // Written as a negated range so that NaN is refused as well.
            if (!(seconds >= 0 && seconds <= kMaxScriptSeconds)) return fail(kTimeRange);
            e.at = ToMicros(seconds);
        } else {
            // A blank or comment-only line also fails the number read, and is told apart here;
            // '\r' covers files with Windows line ends.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return fail(kTimeRange);
        }
        if (!events.empty()) {
            const Event& last = events.back();
            // Frame stays -1 for an event stamped by time. Comparing with the previous event alone
            // is enough, since that one passed the same check. Equal stamps are allowed and run in
            // file order.
            if ((last.frame >= 0) != (e.frame >= 0))
                return fail("a script stamps all its events by time or all by frame");
            if (e.frame >= 0 ? e.frame < last.frame : e.at < last.at)
                return fail("events must be in time order");
        }
        if (!(in >> word)) return fail("expected down, move, up, joystick or back");
        if (word == "down" || word == "move") {
            e.kind = word == "down" ? Kind::down : Kind::move;
            if (!(in >> e.value.x >> e.value.y)) return fail("expected a pixel position x y");
            double glide = 0;
            if (e.kind == Kind::move && (in >> glide)) {
                if (!(glide >= 0 && glide <= kMaxScriptSeconds))
                    return fail("a glide lasts from 0 to " + Seconds(kMaxScriptSeconds) + " s");
                e.glide = ToMicros(glide);
            }
            // An explicit glide of 0 is accepted with a frame stamp, as it moves at once.
            if (glide != 0 && e.frame >= 0)
                return fail("a move stamped by frame cannot glide (a glide runs in seconds)");
        } else if (word == "up") {
            e.kind = Kind::up;
        } else if (word == "back") {
            e.kind = Kind::back;
        } else if (word == "joystick") {
            // Read as a word first, because it may be "off" or a number.
            std::string h;
            if (!(in >> h)) return fail("expected two axis values or off");
            if (h == "off") {
                e.kind = Kind::joystickOff;
            } else {
                e.kind = Kind::joystick;
                std::istringstream hv(h);
                if (!(hv >> e.value.x) || !(in >> e.value.y))
                    return fail("expected two axis values");
            }
        } else {
            return fail("unknown event \"" + word + "\"");
        }
        std::string extra;
        // A move without a glide leaves the stream failed; unless that is cleared, this read would
        // fail too and a stray last word would go unnoticed.
        if (in.clear(), in >> extra) return fail("unexpected \"" + extra + "\"");
        events.push_back(e);
    }
    return std::make_unique<ScriptedInput>(std::move(events));
}

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
    std::string text;
    if (std::string problem = ReadTextFile(path, kMaxScriptBytes, text); !problem.empty()) {
        error = path + ": " + problem;
        return nullptr;
    }
    auto input = Parse(text, error);
    if (!input) error = path + ": " + error;
    return input;
}

void ScriptedInput::Poll(InputState& state, int64_t frame, Micros realTime) {
    PointerState& p = state.pointer;
    // These three last a single frame; held, position and joystick persist.
    p.pressed = false;
    p.released = false;
    state.back = false;
    // Runs before the events, so one that starts now sees the glide's current position. Gliding x
    // from 100 to 200 over 2.0 to 2.5 s gives t = 0.5 and x = 150 at 2.25 s.
    if (glideEnd_ > glideStart_) {
        const float t = realTime >= glideEnd_ ? 1.0f
                                              : static_cast<float>(realTime - glideStart_) /
                                                    static_cast<float>(glideEnd_ - glideStart_);
        p.position = glideFrom_ + (glideTo_ - glideFrom_) * t;
        if (t >= 1) glideStart_ = glideEnd_ = 0;
    }
    const auto due = [&](const Event& e) {
        return e.frame >= 0 ? e.frame <= frame : e.at <= realTime;
    };
    // Events missed by a long frame are caught up in order, and next_ only moves forward.
    for (; next_ < events_.size() && due(events_[next_]); ++next_) {
        const Event& e = events_[next_];
        switch (e.kind) {
            case Kind::down:
                p.pressed = !p.held;
                p.held = true;
                p.position = e.value;
                glideStart_ = glideEnd_ = 0;
                break;
            case Kind::move:
                if (e.glide > 0) {
                    glideFrom_ = p.position;
                    glideTo_ = e.value;
                    // Counted from the event's own time, not the poll's, so a late frame does not
                    // delay the end.
                    glideStart_ = e.at;
                    glideEnd_ = e.at + e.glide;
                } else {
                    p.position = e.value;
                    glideStart_ = glideEnd_ = 0;
                }
                break;
            case Kind::up:
                // An up with no finger down reports no release.
                p.released = p.held;
                p.held = false;
                break;
            case Kind::joystick:
                state.joystick = e.value;
                state.joystickScripted = true;
                break;
            case Kind::joystickOff:
                state.joystickScripted = false;
                break;
            case Kind::back:
                state.back = true;
                break;
        }
    }
}

}  // namespace hw
