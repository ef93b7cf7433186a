/*
 * Parses key = value text into a map and stops at the first bad line, returning no partial result.
 * Load only reads the file and passes its text to Parse, so both follow the same rules. Line
 * numbers are kept beside the values so that later messages about a key can point to its line.
 */
#include "engine/core/SettingsFile.h"

#include "engine/core/TextFile.h"

namespace hw {

namespace {
std::string_view Trim(std::string_view s) {
    // Stripping '\r' lets files with CRLF line ends parse the same way.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string LineAt(const std::string& name, int line) {
    return name + ": line " + std::to_string(line) + ": ";
}
}  // namespace

std::optional<SettingsFile> SettingsFile::Parse(std::string_view text, const std::string& name,
                                                std::string& error) {
    SettingsFile file;
    file.name_ = name;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // A last line without '\n' empties the text and ends the loop; a final '\n' adds no extra
        // line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before the skip below, so blank and comment lines keep the numbers true to the
        // file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
        const auto eq = line.find('=');
        const std::string where = LineAt(name, lineNumber);
        if (eq == std::string_view::npos) {
            error = where + "expected key = value, got " + QuotedExcerpt(line);
            return std::nullopt;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) {
            error = where + "expected a key before '='";
            return std::nullopt;
        }
        // Checked first because emplace would silently keep the earlier value.
        if (file.Has(key)) {
            error = where + QuotedExcerpt(key) + " is given twice";
            return std::nullopt;
        }
        file.values_.emplace(key, std::string(Trim(line.substr(eq + 1))));
        file.lines_.emplace(key, lineNumber);
    }
    return file;
}

std::optional<SettingsFile> SettingsFile::Load(const std::string& path, std::string& error) {
    std::string text;
    if (std::string problem = ReadTextFile(path, kMaxBytes, text); !problem.empty()) {
        error = path + ": " + problem;
        return std::nullopt;
    }
    return Parse(text, path, error);
}

// A key present with an empty value returns that empty value, not the fallback.
std::string SettingsFile::Get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

std::string SettingsFile::Where(std::string_view key) const {
    auto it = lines_.find(key);
    return it == lines_.end() ? name_ + ": " : LineAt(name_, it->second);
}

}  // namespace hw
