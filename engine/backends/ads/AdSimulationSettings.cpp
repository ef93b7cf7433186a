/*
 * Builds the settings of the advert simulation: a default entry for each known ad format, then the
 * key and value pairs of a settings file applied on top. FromFile starts from a
 * default-constructed object, because the constructor fills the formats map in which the keys are
 * then looked up. Reading stops at the first bad entry, and the caller then gets no settings at
 * all, just an error text that names the place, the key and the problem.
 */
#include <charconv>

#include "engine/backends/ads/AdSimulation.h"
#include "engine/core/TextFile.h"

namespace hw {

namespace {

const char* const kAdMobFormats[] = {"banner", "interstitial", "rewarded", "rewardedInterstitial",
                                     "appOpen"};
const char* const kAppodealFormats[] = {"banner", "interstitial", "rewarded", "mrec"};

// The comma operator sets out and returns true in one statement. Matching is case-sensitive, so
// "True" is refused, and out keeps its old value on failure.
bool ParseBool(const std::string& v, bool& out) {
    if (v == "true" || v == "yes" || v == "1") return out = true, true;
    if (v == "false" || v == "no" || v == "0") return out = false, true;
    return false;
}

// from_chars stops at the first character it cannot use, so the test p == end is what refuses
// "5s". NaN fails the range comparisons. A number such as 4000 is refused after out has been
// written, so a caller must discard the value on false.
bool ParseSeconds(const std::string& v, double& out) {
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    return ec == std::errc() && p == end && out >= 0 && out <= 3600;
}

}  // namespace

AdSimulationSettings::AdSimulationSettings() {
    for (const char* f : kAdMobFormats) formats[std::string("admob.") + f] = {};
    for (const char* f : kAppodealFormats) formats[std::string("appodeal.") + f] = {};
    formats["admob.appOpen"].duration = 2;
    formats["admob.rewarded"].duration = 5;
    formats["admob.rewardedInterstitial"].duration = 5;
    formats["appodeal.rewarded"].duration = 5;
}

std::optional<AdSimulationSettings> AdSimulationSettings::FromFile(const SettingsFile& file,
                                                                   std::string& error) {
    AdSimulationSettings s;
    for (const auto& entry : file.Values()) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const std::string& key = entry.first;
        const std::string& value = entry.second;
        auto bad = [&](const char* what) {
            error = file.Where(key) + "ads setting " + QuotedExcerpt(key) + ": " + what + ", got " +
                    QuotedExcerpt(value);
            return std::nullopt;
        };
        auto unknown = [&] {
            error = file.Where(key) + "unknown ads setting " + QuotedExcerpt(key);
            return std::nullopt;
        };
        if (key == "delivery") {
            if (value == "worker")
                s.delivery = Delivery::worker;
            else if (value == "main")
                s.delivery = Delivery::main;
            else
                return bad("expected worker or main");
            continue;
        }
        // This key and admob.adapterReady have to be handled before the format lookup: "init" and
        // "admob" are not in the formats map, so both would be reported as unknown there.
        if (key == "init.latency") {
            if (!ParseSeconds(value, s.initLatency)) return bad("expected seconds");
            continue;
        }
        if (key == "admob.adapterReady") {
            if (!ParseBool(value, s.adapterReady)) return bad("expected true or false");
            continue;
        }
        // Splits at the last dot because format names hold one themselves:
        // "admob.rewarded.latency" gives "admob.rewarded" and "latency". Using find keeps a
        // misspelt format from being added to the map.
        const auto dot = key.rfind('.');
        auto it = dot == std::string::npos ? s.formats.end() : s.formats.find(key.substr(0, dot));
        if (it == s.formats.end()) return unknown();
        SimulatedFormat& f = it->second;
        const std::string field = key.substr(dot + 1);
        bool* flag = field == "fill"           ? &f.fill
                     : field == "showable"     ? &f.showable
                     : field == "showFails"    ? &f.showFails
                     : field == "rewardEarned" ? &f.rewardEarned
                                               : nullptr;
        double* seconds = field == "latency"    ? &f.latency
                          : field == "duration" ? &f.duration
                          : field == "lateBy"   ? &f.lateBy
                                                : nullptr;
        if (flag) {
            if (!ParseBool(value, *flag)) return bad("expected true or false");
        } else if (seconds) {
            if (!ParseSeconds(value, *seconds)) return bad("expected seconds (0 to 3600)");
        } else if (field == "rewardAmount") {
            // The amount shares the seconds parser, so it is held to 0 to 3600 as well.
            if (!ParseSeconds(value, f.rewardAmount)) return bad("expected an amount");
        } else if (field == "close") {
            if (value == "once")
                f.close = SimulatedFormat::Close::once;
            else if (value == "missing")
                f.close = SimulatedFormat::Close::missing;
            else if (value == "doubled")
                f.close = SimulatedFormat::Close::doubled;
            else if (value == "late")
                f.close = SimulatedFormat::Close::late;
            else
                return bad("expected once, missing, doubled or late");
        } else {
            return unknown();
        }
    }
    return s;
}

}  // namespace hw
