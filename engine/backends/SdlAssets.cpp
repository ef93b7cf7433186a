/*
 * Loads whole files into memory under a caller's size limit, and answers folder listings from an
 * index read once at construction. The constructor uses Read itself, whose empty result means
 * success and any other text is the error. Without a readable index List returns nothing, while
 * Read and Exists still work.
 */
#include "engine/backends/SdlAssets.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace hw {

namespace {

constexpr const char* kIndex = "files.txt";
constexpr size_t kMaxIndexBytes = 1 << 20;

class SdlAssets : public AssetSource {
  public:
    explicit SdlAssets(std::string root) : root_(std::move(root)) {
        std::string index;
        if (Read(kIndex, kMaxIndexBytes, index).empty()) {
            std::istringstream lines(index);
            for (std::string line; std::getline(lines, line);) {
                // getline leaves the '\r' of a Windows line ending, which would become part of the
                // name.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) files_.push_back(line);
            }
            std::sort(files_.begin(), files_.end());
        }
    }

    std::string Read(const std::string& name, size_t maxBytes, std::string& bytes) const override {
        bytes.clear();
        SDL_RWops* file = SDL_RWFromFile((root_ + name).c_str(), "rb");
        if (!file) return std::string("cannot read the file: ") + SDL_GetError();
        const Sint64 size = SDL_RWsize(file);
        const std::string tooLarge =
            "the file is larger than " + std::to_string(maxBytes) + " bytes";
        // SDL reports an unknown size as a negative number; cast to unsigned it would look
        // enormous, so it goes on to the counted read below.
        if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
            SDL_RWclose(file);
            return tooLarge;
        }
        // Read until the end or one chunk past the limit, whatever the size said.
        char chunk[65536];
        size_t read = 0;
        while ((read = SDL_RWread(file, chunk, 1, sizeof chunk)) > 0) {
            bytes.append(chunk, read);
            // A file of exactly maxBytes passes. The check after each chunk bounds the excess held
            // to 64 KiB.
            if (bytes.size() > maxBytes) {
                SDL_RWclose(file);
                bytes.clear();
                return tooLarge;
            }
        }
        SDL_RWclose(file);
        return "";
    }

    bool Exists(const std::string& name) const override {
        SDL_RWops* file = SDL_RWFromFile((root_ + name).c_str(), "rb");
        if (file) SDL_RWclose(file);
        return file != nullptr;
    }

    std::vector<std::string> List(const std::string& folder) const override {
        std::vector<std::string> names;
        // The slash keeps "a" from matching "ab/x". For folder "a", "a/x" yields "x" and "a/b/x"
        // is left out, being deeper.
        const std::string prefix = folder + "/";
        for (const std::string& file : files_)
            if (file.compare(0, prefix.size(), prefix) == 0 &&
                file.find('/', prefix.size()) == std::string::npos)
                names.push_back(file.substr(prefix.size()));
        return names;
    }

  private:
    std::string root_;
    std::vector<std::string> files_;  // the index, sorted
};

}  // namespace

std::shared_ptr<const AssetSource> MakeSdlAssetSource(std::string root) {
    return std::make_shared<SdlAssets>(std::move(root));
}

}  // namespace hw
