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

void Log::Write(LogLevel level, std::string_view text) {
    constexpr size_t kMaxKept = 100000;  // a runaway loop must not eat the memory
    if (lines_.size() < kMaxKept) lines_.push_back({level, std::string(text)});
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

bool Log::Contains(std::string_view text) const {
    for (const LogLine& line : lines_)
        if (line.text == text) return true;
    return false;
}

}  // namespace hw
