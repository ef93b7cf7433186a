// Reading values of outside JSON files: whole numbers checked against the type that holds them,
// and values quoted in error messages as short excerpts.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hw {

inline constexpr size_t kMaxExcerpt = 60;  // characters of the value's text

// The value's text cut to a short excerpt, so that a message about a large or deeply nested
// value stays one readable line.
std::string JsonExcerpt(const nlohmann::json& value);

// A JSON whole number that an int holds, or nothing (a fraction, another type, out of range).
std::optional<int> IntValue(const nlohmann::json& value);

}  // namespace hw
