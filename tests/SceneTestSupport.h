// Helpers of the scene tests: the fixture asset folders and a tolerant JSON comparison.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/SceneError.h"

namespace hw::test {

// "scene" gives "/tests/fixtures/scene" below the source directory. Nothing here checks that the
// folder exists.
inline std::string FixtureDir(const std::string& name) {
    return std::string(HATCHWAY_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// Puts each error on its own line for a failure message; an empty list gives an empty string.
inline std::string Lines(const SceneErrors& errors) {
    std::string out;
    for (const auto& e : errors) out += e.Format() + "\n";
    return out;
}

// Equal up to float rounding of numbers (placements go through rotations).
inline ::testing::AssertionResult NearlyEqual(const nlohmann::json& a, const nlohmann::json& b,
                                              const std::string& at = "") {
    // Numbers are compared before types, because JSON holds 1 and 1.0 as different types and the
    // type check below would reject them.
    if (a.is_number() && b.is_number()) {
        // The tolerance is absolute: 208 matches 208.00005 but not 208.001.
        if (std::abs(a.get<double>() - b.get<double>()) <= 1e-4)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at << ": " << a << " != " << b;
    }
    // Equal sizes let the object loop walk only the keys of a: if each is also in b, b can have no
    // extra ones. They also keep b[i] in range for arrays.
    if (a.type() != b.type() || a.size() != b.size())
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " != " << b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()))
                return ::testing::AssertionFailure() << at << ": missing " << it.key();
            // The path grows with each level, as in "/objects[3]/position[1]", and the first
            // mismatch found is returned.
            auto r = NearlyEqual(it.value(), b[it.key()], at + "/" + it.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            auto r = NearlyEqual(a[i], b[i], at + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Strings, booleans and nulls get here and must match exactly.
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at << ": " << a << " != " << b;
}

}  // namespace hw::test
