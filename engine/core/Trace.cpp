/*
 * Builds one JSON object per event in a buffer and passes it to the sink. Event calls Write only
 * while a sink is set, so Write uses the sink untested. The buffer is a member reused by each
 * call, so the view given to the sink holds only until the next event is written.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameTime.h"

namespace hw {

namespace {
void AppendString(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // escaped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, double v) {
    // JSON has no infinity or NaN.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[32];
    // Nine significant digits are enough to tell any two floats apart; 2.0 is written as 2.
    std::snprintf(text, sizeof text, "%.9g", v);
    out += text;
}
}  // namespace

void Trace::Write(std::string_view what, std::initializer_list<TraceField> fields) {
    line_.clear();
    line_ += "{\"frame\":";
    line_ += std::to_string(time_.FrameCount());
    line_ += ",\"time\":";
    AppendNumber(line_, time_.NowSeconds());
    line_ += ",\"event\":";
    AppendString(line_, what);
    for (const TraceField& f : fields) {
        line_ += ',';
        AppendString(line_, f.key);
        line_ += ':';
        std::visit(
            [this](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int64_t>)
                    line_ += std::to_string(v);
                else if constexpr (std::is_same_v<V, double>)
                    AppendNumber(line_, v);
                else if constexpr (std::is_same_v<V, bool>)
                    line_ += v ? "true" : "false";
                else
                    AppendString(line_, v);
            },
            f.value);
    }
    line_ += '}';
    sink_(line_);
}

}  // namespace hw
