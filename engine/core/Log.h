// The engine's log: information, warning and error lines, written to stderr (optionally) and kept
// in a capture that tests and the dump read. Any moment of the frame may write to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hw {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Lines written since the last Clear, oldest first.
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

    // Whether lines also go to stderr (on by default; quiet runs and benchmarks switch it off).
    void SetEcho(bool echo) { echo_ = echo; }

  private:
    std::vector<LogLine> lines_;
    bool echo_ = true;
};

const char* LogLevelName(LogLevel level);

// The text with control characters (NUL, line breaks, escape sequences, ...) written as "\xNN",
// so that a line printed to a terminal or a file shows all of it and stays one line.
std::string EscapeControls(std::string_view text);

}  // namespace hw
