#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace hw {

namespace {

// Builds the document like nlohmann's own parser and notes keys that appear twice in one object:
// nlohmann keeps the last of them, so a designer who pasted a second "MeshRenderer" into one
// object would silently lose the first.
class KeyWatcher {
  public:
    using json = nlohmann::json;
    explicit KeyWatcher(json& doc) : dom_(doc) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        starts_.push_back(keys_.size());
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        const auto first = keys_.begin() + static_cast<long>(starts_.back());
        if (std::find(first, keys_.end(), k) != keys_.end())
            repeated.push_back(k);
        else
            keys_.push_back(k);
        return dom_.key(k);
    }
    bool end_object() {
        keys_.resize(starts_.back());
        starts_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    // Templated like the parser's own, so that the parse error is thrown with its own type.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return dom_.parse_error(position, token, e);
    }

    std::vector<std::string> repeated;

  private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<std::string> keys_;  // keys of the open objects, innermost last
    std::vector<size_t> starts_;     // where each open object's keys begin
};

}  // namespace

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            SceneErrors& errors) {
    nlohmann::json doc;
    try {
        KeyWatcher watcher(doc);
        nlohmann::json::sax_parse(text, &watcher);
        for (const auto& key : watcher.repeated)
            AddError(errors, {file, "", key, "the key appears twice in one object"});
        if (!watcher.repeated.empty()) return std::nullopt;
        return doc;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based offset of the character where parsing failed.
        const size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // Keep the reason only: "[json.exception.parse_error.101] parse error at line 3,
        // column 5: syntax error while parsing object - unexpected '}'; expected ...".
        std::string what = e.what();
        const auto at = what.find("parse error");
        const auto colon = at == std::string::npos ? at : what.find(": ", at);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        AddError(errors, {file, std::to_string(line) + ":" + std::to_string(column), "", what});
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, SceneErrors& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AddError(errors, {path, "", "", "cannot read the file"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJsonText(text.str(), path, errors);
}

}  // namespace hw
