/*
 * Turns JSON values into short quoted text and checked ints. JsonExcerpt lets Write append to one
 * string until the limit is passed, then cuts that string to length, so Write may overshoot and
 * the final cut decides the size.
 */
#include "engine/core/JsonValue.h"

namespace hw {

namespace {

// Writes the value's text until it has more than `limit` characters; a value is walked only as
// far as the excerpt reaches, whatever its size or depth.
void Write(const nlohmann::json& value, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            out += nlohmann::json(key).dump();
            out += ':';
            // Each nested level has added at least one bracket before this call, so the recursion
            // ends at about 61 levels.
            Write(item, out, limit);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            Write(item, out, limit);
        }
        out += ']';
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // One byte past the limit is enough to force the cut. The byte count may split a UTF-8
        // character, which the replace handler accepts where a plain dump would throw.
        nlohmann::json shortened(text.substr(0, limit + 1));
        out += shortened.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string JsonExcerpt(const nlohmann::json& value) {
    std::string out;
    Write(value, out, kMaxExcerpt);
    if (out.size() <= kMaxExcerpt) return out;
    // Leaves room for the three dots, then steps back over UTF-8 continuation bytes. A three-byte
    // character at bytes 56 to 58 moves the cut from 57 to 56 and is dropped whole.
    size_t cut = kMaxExcerpt - 3;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    return out.substr(0, cut) + "...";
}

std::optional<int> IntValue(const nlohmann::json& value) {
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    // Must come before the integer test, which also accepts unsigned values: read as int64_t,
    // 18446744073709551615 would become -1 and pass.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(highest)) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v >= lowest && v <= highest) return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace hw
