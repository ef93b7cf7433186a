// A plain settings file: one `key = value` per line, blank lines and lines starting with '#'
// ignored, spaces around keys and values trimmed. It is a regular file of at most kMaxBytes. A
// line without '=', an empty key or a key given twice is an error, reported as
// "NAME: line N: message" with a short excerpt of what was read. Used for the game's
// configuration and for the ad networks' simulation settings (docs/ads.md).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

class SettingsFile {
  public:
    // A settings file is a page of lines, not data.
    static constexpr size_t kMaxBytes = 64 * 1024;

    static std::optional<SettingsFile> Parse(std::string_view text, const std::string& name,
                                             std::string& error);
    // Reads the file at `path` (named by it in errors).
    static std::optional<SettingsFile> Load(const std::string& path, std::string& error);

    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    // The value, or `fallback` when the key is absent.
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

    // The start of a message about `key`: "NAME: line N: " for a key read from the file, "NAME: "
    // for one that was not (set in code, or missing).
    std::string Where(std::string_view key) const;
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
    std::map<std::string, std::string, std::less<>> values_;
    std::map<std::string, int, std::less<>> lines_;
};

}  // namespace hw
