#include "engine/scene/JsonFile.h"

#include <fstream>
#include <sstream>

namespace hw {

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            SceneErrors& errors) {
    try {
        return nlohmann::json::parse(text);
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
