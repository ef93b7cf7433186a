/*
 * Passes each poll to the wrapped source, then compares the state it filled with a copy kept from
 * the previous poll and writes a line for what differs. A failed write does not stop polling; it
 * clears a flag that stays cleared. After closing, polls still reach the wrapped source.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/TextFile.h"

namespace hw {

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path,
                                                   std::unique_ptr<InputSource> inner,
                                                   const std::string& header, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write " + path;
        return nullptr;
    }
    // The recorder owns the file from here, so a failed header write still returns a recorder,
    // with good_ cleared.
    auto recorder = std::unique_ptr<InputRecorder>(new InputRecorder(file, std::move(inner)));
    if (!header.empty() && std::fprintf(file, "%s\n", header.c_str()) < 0) recorder->good_ = false;
    return recorder;
}

InputRecorder::InputRecorder(std::FILE* file, std::unique_ptr<InputSource> inner)
    : file_(file), inner_(std::move(inner)) {}

InputRecorder::~InputRecorder() {
    Close();
}

std::string InputRecorder::Close() {
    if (!file_) return problem_;
    problem_ = CloseFile(file_);
    file_ = nullptr;
    if (!problem_.empty()) good_ = false;
    return problem_;
}

void InputRecorder::Line(int64_t frame, const char* format, float a, float b) {
    if (!file_) return;
    // Nine significant digits give back the same float when the script is read.
    if (std::fprintf(file_, "@%lld ", static_cast<long long>(frame)) < 0 ||
        std::fprintf(file_, format, static_cast<double>(a), static_cast<double>(b)) < 0)
        good_ = false;
}

void InputRecorder::Poll(InputState& state, int64_t frame, Micros realTime) {
    inner_->Poll(state, frame, realTime);
    const PointerState& p = state.pointer;
    const PointerState& was = last_.pointer;
    const bool moved = p.position != was.position;
    // Comparing held too catches a source that changes it without setting pressed or released.
    const bool wentDown = p.pressed || (p.held && !was.held);
    const bool wentUp = p.released || (!p.held && was.held);
    if (was.held) {
        // The finger that was down moves and lifts first; a new press may follow in the frame.
        if (moved && !wentDown) Line(frame, "move %.9g %.9g\n", p.position.x, p.position.y);
        // A lift and a new press in one frame give "up", then "down"; "down" carries the new
        // position, so no move is written.
        if (wentUp) Line(frame, "up\n");
        if (wentDown) Line(frame, "down %.9g %.9g\n", p.position.x, p.position.y);
    } else {
        // A press, or a tap that went down and up within the frame.
        if (wentDown) Line(frame, "down %.9g %.9g\n", p.position.x, p.position.y);
        if (wentUp) Line(frame, "up\n");
    }
    if (state.joystickScripted && (!last_.joystickScripted || state.joystick != last_.joystick))
        Line(frame, "joystick %.9g %.9g\n", state.joystick.x, state.joystick.y);
    else if (!state.joystickScripted && last_.joystickScripted)
        Line(frame, "joystick off\n");
    // Not compared with the last poll: each frame with back set gets a line.
    if (state.back) Line(frame, "back\n");
    // Stored last, because `was` refers into last_.
    last_ = state;
}

}  // namespace hw
