#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/core/TextFile.h"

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
        keys_.emplace_back();
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        if (!keys_.back().insert(k).second) repeated.push_back(k);
        return dom_.key(k);
    }
    bool end_object() {
        keys_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    // The parser's complaint (syntax, a number too large for a double, ...), kept instead of
    // thrown: parsing stops there.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        errorAt = position;
        error = e.what();
        return false;
    }

    std::vector<std::string> repeated;
    std::size_t errorAt = 0;  // 1-based offset of the character where parsing failed
    std::string error;

  private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<std::unordered_set<std::string>> keys_;  // keys of each open object, innermost last
};

// Follows the document only as far as the value of one key of its top object, which it keeps when
// it is a single value (not an object or a list): nothing else is built.
class TopKeyFinder {
  public:
    using json = nlohmann::json;
    explicit TopKeyFinder(std::string_view key) : key_(key) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Value(v); }
    bool string(json::string_t& v) { return Value(v); }
    bool binary(json::binary_t&) { return Value(nullptr); }
    bool start_object(std::size_t) { return Open(true); }
    bool key(json::string_t& k) {
        wanted_ = depth_ == 1 && k == key_;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        errorAt = position;
        error = e.what();
        return false;
    }

    bool topIsObject = false;
    bool found = false;     // the key's value was reached
    bool compound = false;  // ... and it is an object or a list, which is not kept
    json value;
    std::size_t errorAt = 0;
    std::string error;

  private:
    template <class T>
    bool Value(T&& v) {
        if (!wanted_) return true;
        found = true;
        value = std::forward<T>(v);
        return false;
    }
    bool Open(bool object) {
        if (depth_++ == 0) topIsObject = object;
        if (!wanted_) return true;
        found = compound = true;
        return false;
    }
    bool Close() {
        --depth_;
        wanted_ = false;
        return true;
    }

    std::string_view key_;
    int depth_ = 0;
    bool wanted_ = false;
};

// The parser's complaint without its prefix: "[json.exception.parse_error.101] parse error at
// line 3, column 5: syntax error while parsing object - unexpected '}'; expected ..." gives
// "syntax error ...", "[json.exception.out_of_range.406] number overflow parsing '1e400'" gives
// "number overflow ...".
std::string Reason(std::string what) {
    if (const auto at = what.find("parse error"); at != std::string::npos) {
        if (const auto colon = what.find(": ", at); colon != std::string::npos)
            what = what.substr(colon + 2);
    } else if (const auto bracket = what.find("] "); bracket != std::string::npos) {
        what = what.substr(bracket + 2);
    }
    return what;
}

// The 1-based offset of the first bracket nested deeper than kMaxJsonDepth, or 0.
size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

// "line:column" of a 1-based offset.
std::string Position(const std::string& text, size_t offset) {
    const size_t end = std::min(offset > 0 ? offset - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            SceneErrors& errors) {
    if (const size_t at = TooDeepAt(text)) {
        AddError(errors, {file, Position(text, at), "",
                          "lists and objects are nested more than " +
                              std::to_string(kMaxJsonDepth) + " deep"});
        return std::nullopt;
    }
    nlohmann::json doc;
    KeyWatcher watcher(doc);
    if (!nlohmann::json::sax_parse(text, &watcher)) {
        AddError(errors, {file, Position(text, watcher.errorAt), "", Reason(watcher.error)});
        return std::nullopt;
    }
    for (const auto& key : watcher.repeated)
        AddError(errors, {file, "", key, "the key appears twice in one object"});
    if (!watcher.repeated.empty()) return std::nullopt;
    return doc;
}

TopValue ReadTopValue(const std::string& text, std::string_view key, const std::string& file,
                      SceneErrors& errors) {
    TopKeyFinder finder(key);
    nlohmann::json::sax_parse(text, &finder);
    if (!finder.error.empty()) {
        AddError(errors, {file, Position(text, finder.errorAt), "", Reason(finder.error)});
        return {TopValue::broken, {}};
    }
    if (!finder.topIsObject) return {TopValue::notObject, {}};
    if (!finder.found) return {TopValue::absent, {}};
    if (!finder.compound) return {TopValue::found, std::move(finder.value)};
    // An object or a list where one value belongs: the whole document, for the value's excerpt.
    auto doc = ParseJsonText(text, file, errors);
    if (!doc) return {TopValue::broken, {}};
    return {TopValue::found, (*doc)[std::string(key)]};
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, SceneErrors& errors) {
    std::string text;
    if (std::string problem = ReadTextFile(path, kMaxJsonFileBytes, text); !problem.empty()) {
        AddError(errors, {path, "", "", problem});
        return std::nullopt;
    }
    return ParseJsonText(text, path, errors);
}

}  // namespace hw
