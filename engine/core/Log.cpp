/*
 * Keeps log lines in memory as they were given and, when echo is on, prints an escaped copy to
 * stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace hw {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged and do not compare as
        // negative. A line break, 0x0a, gives high digit 0 and low digit a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    constexpr size_t kMaxKept = 100000;  // a runaway loop must not eat the memory
    // Once the capture is full, new lines are still echoed but Contains cannot find them.
    if (lines_.size() < kMaxKept) lines_.push_back({level, std::string(text)});
    if (echo_) {
        const std::string shown = EscapeControls(text);
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), shown.c_str());
    }
}

// Compares whole lines; a match on part of a line does not count.
bool Log::Contains(std::string_view text) const {
    for (const LogLine& line : lines_)
        if (line.text == text) return true;
    return false;
}

}  // namespace hw
