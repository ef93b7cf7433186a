/*
 * Turns `key = value` text into a map and looks values up in it. Load reads the whole file and
 * hands it to Parse, which builds a local SettingsFile and returns it only if every line is
 * accepted. On failure the caller gets nullopt with the reason in `error`; on success `error` is
 * left untouched.
 */
#include "engine/core/SettingsFile.h"

#include <fstream>
#include <sstream>

namespace hw {

namespace {
std::string_view Trim(std::string_view s) {
    // The '\r' lets files with Windows line ends parse the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}
}  // namespace

std::optional<SettingsFile> SettingsFile::Parse(std::string_view text, const std::string& name,
                                                std::string& error) {
    SettingsFile file;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c"; "a =" stores
        // an empty value.
        const auto eq = line.find('=');
        const std::string where = name + ":" + std::to_string(lineNumber) + ": ";
        if (eq == std::string_view::npos) {
            error = where + "expected key = value";
            return std::nullopt;
        }
        const std::string key(Trim(line.substr(0, eq)));
        if (key.empty()) {
            error = where + "empty key";
            return std::nullopt;
        }
        if (file.Has(key)) {
            error = where + "\"" + key + "\" is given twice";
            return std::nullopt;
        }
        file.values_.emplace(key, std::string(Trim(line.substr(eq + 1))));
    }
    return file;
}

std::optional<SettingsFile> SettingsFile::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// A key stored with an empty value returns that empty string, not the fallback.
std::string SettingsFile::Get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

}  // namespace hw
