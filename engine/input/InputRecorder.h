// Records what another input source does as an input script stamped by frame ("@120 down 270
// 450"), so that a game played in the window replays exactly headless: the window runs fixed
// 1/60 s frames while it records, and the script names the frame of each change.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Input.h"

namespace hw {

class InputRecorder : public InputSource {
  public:
    // Writes to `path` (a header comment first, then one line per change); nullptr with `error`
    // set when the file cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::string& path,
                                               std::unique_ptr<InputSource> inner,
                                               const std::string& header, std::string& error);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Poll(InputState& state, int64_t frame, Micros realTime) override;
    // Whether every line so far reached the file (as far as the writes can tell before Close).
    bool Good() const { return good_; }
    // Flushes and closes the file: "" when every line reached it, else why not. Later calls
    // give the same answer; the recorder records nothing more.
    std::string Close();

  private:
    InputRecorder(std::FILE* file, std::unique_ptr<InputSource> inner);
    void Line(int64_t frame, const char* format, float a = 0, float b = 0);

    std::FILE* file_;
    std::unique_ptr<InputSource> inner_;
    InputState last_;
    bool good_ = true;
    std::string problem_;  // of Close
};

}  // namespace hw
