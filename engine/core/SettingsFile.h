// A plain settings file: one `key = value` per line, blank lines and lines starting with '#'
// ignored, spaces around keys and values trimmed. A line without '=', an empty key or a key given
// twice is an error reported with its line number. Used for the game's configuration and for the
// ad networks' simulation settings (docs/ads.md).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

class SettingsFile {
  public:
    static std::optional<SettingsFile> Parse(std::string_view text, const std::string& name,
                                             std::string& error);
    static std::optional<SettingsFile> Load(const std::string& path, std::string& error);

    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    // The value, or `fallback` when the key is absent.
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace hw
