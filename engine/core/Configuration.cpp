/*
 * Reads the game's settings file, checks it strictly against one table of keys and value shapes,
 * and keeps the result as a service of the world. Of is the way in: it returns the service the
 * world already has, and otherwise has Read load and check the file and stores the outcome. Read
 * accepts a file whole or not at all, stopping at the first problem with a reason in the error
 * text. Set stores settings directly, without the table's checks.
 */
#include "engine/core/Configuration.h"

#include <algorithm>
#include <charconv>

#include "engine/core/AssetSource.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"

namespace hw {

namespace {

// True for empty text, so callers must test the length themselves.
bool AllOf(std::string_view text, bool (*ok)(char)) {
    return std::all_of(text.begin(), text.end(), ok);
}
// Comparing the range directly keeps the locale out of it and is well defined for negative char
// values, which std::isdigit is not.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLowerHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

bool IsAppKey(std::string_view key) {
    return key.size() == 48 && AllOf(key, IsLowerHex);
}

// A whole number from 0 to `max`, in plain digits.
template <int max>
bool IsWholeUpTo(std::string_view text) {
    int value = 0;
    // Six digits always fit an int, so the conversion cannot overflow. The length limit counts
    // leading zeros: with max 100, "000100" passes and "0000100" is refused.
    return !text.empty() && text.size() <= 6 && AllOf(text, IsDigit) &&
           std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc() &&
           value <= max;
}

// Every key of the file, with the shape its value must have.
struct Expected {
    const char* key;
    bool (*valid)(std::string_view);
    const char* shape;
};
const char* const kUnitIdShape = "an ad unit id (ca-app-pub-, 16 digits, /, 10 digits)";
// Read goes through this table twice, so a row added here makes its key both permitted and
// required.
const Expected kExpected[] = {
    {"APP_KEY", IsAppKey, "48 lowercase hexadecimal characters"},
    {"bannarId18Plus", Configuration::IsAdUnitId, kUnitIdShape},
    {"interstatialId18Plus", Configuration::IsAdUnitId, kUnitIdShape},
    {"rewardedId18Plus", Configuration::IsAdUnitId, kUnitIdShape},
    {"rewardedInterstatialId18Plus", Configuration::IsAdUnitId, kUnitIdShape},
    {"appopenAdId18Plus", Configuration::IsAdUnitId, kUnitIdShape},
    {"bannarId18Below", Configuration::IsAdUnitId, kUnitIdShape},
    {"interstatialId18Below", Configuration::IsAdUnitId, kUnitIdShape},
    {"rewardedId18Below", Configuration::IsAdUnitId, kUnitIdShape},
    {"rewardedInterstatialId18Below", Configuration::IsAdUnitId, kUnitIdShape},
    {"appopenAdId18Below", Configuration::IsAdUnitId, kUnitIdShape},
    {"appOpenAdsPerStart", IsWholeUpTo<100>, "a whole number from 0 to 100"},
    {"interstitialMinSeconds", IsWholeUpTo<86400>, "a whole number of seconds from 0 to 86400"},
};

}  // namespace

std::string Configuration::DefaultPath() {
    return "config/game.cfg";
}

bool Configuration::IsAdUnitId(std::string_view id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    // The prefix has 11 characters, so the slash is at index 27 and a whole id has 38. The size is
    // tested first, which keeps the later indexing and substr calls in range.
    const size_t slash = prefix.size() + 16;
    return id.size() == slash + 1 + 10 && id.starts_with(prefix) &&
           AllOf(id.substr(prefix.size(), 16), IsDigit) && id[slash] == '/' &&
           AllOf(id.substr(slash + 1), IsDigit);
}

std::optional<SettingsFile> Configuration::Read(const AssetSource& source, std::string& error) {
    const std::string name = DefaultPath();
    std::string text;
    if (std::string problem = source.Read(name, SettingsFile::kMaxBytes, text); !problem.empty()) {
        error = name + ": " + problem;
        return std::nullopt;
    }
    auto file = SettingsFile::Parse(text, name, error);
    if (!file) return std::nullopt;
    if (file->Values().empty()) {
        error = name + ": the file holds no settings (it needs APP_KEY and the ad unit ids)";
        return std::nullopt;
    }
    for (const auto& [key, value] : file->Values()) {
        const Expected* expected =
            std::find_if(std::begin(kExpected), std::end(kExpected),
                         [&key = key](const Expected& e) { return key == e.key; });
        if (expected == std::end(kExpected)) {
            error = file->Where(key) + "unknown key " + QuotedExcerpt(key);
            return std::nullopt;
        }
        // The value itself is not quoted: it may be a real key with a typing error.
        if (!expected->valid(value)) {
            error = file->Where(key) + key + ": expected " + expected->shape;
            return std::nullopt;
        }
    }
    // The loop above refuses unknown keys and badly shaped values; this one finds absent keys and
    // reports the first in table order.
    for (const Expected& e : kExpected)
        if (!file->Has(e.key)) {
            error = name + ": " + e.key + " is missing (expected " + e.shape + ")";
            return std::nullopt;
        }
    return file;
}

const SettingsFile& Configuration::Of(World& world) {
    if (const auto* c = world.FindService<Configuration>()) return c->settings;
    auto c = std::make_shared<Configuration>();
    std::string error;
    if (auto file = Read(*DefaultAssetSource(), error))
        c->settings = std::move(*file);
    else
        world.GetLog().Error("configuration: " + error);
    // Stored even when reading failed, so later calls find the empty settings and neither read the
    // file nor log the error again.
    return world.SetService(std::move(c)).settings;
}

// When called before the first Of, this keeps the game's file from being read, as Of looks for an
// existing service first.
void Configuration::Set(World& world, SettingsFile settings) {
    auto c = std::make_shared<Configuration>();
    c->settings = std::move(settings);
    world.SetService(std::move(c));
}

}  // namespace hw
