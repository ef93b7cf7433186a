// What the two ad network managers share: the texts of their log lines (numbers and flags as the
// networks print them) and running a pending continuation exactly once.
#pragma once

#include <charconv>
#include <functional>
#include <string>

namespace ads {

// A number as the shortest decimal text that reads back the same (1 shows "1", 0.5 "0.5").
inline std::string NumberText(double v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

inline const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// Runs a pending continuation once: the field is empty before it runs, so that a continuation
// that asks for another advert keeps its new pending one.
inline void RunAndClear(std::function<void()>& pending) {
    auto run = std::move(pending);
    pending = nullptr;
    if (run) run();
}

}  // namespace ads
