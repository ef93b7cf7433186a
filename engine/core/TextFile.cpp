/*
 * Reads and writes whole files through C stdio and shortens text for messages; the file functions
 * return an empty string for success and a reason otherwise.
 */
#include "engine/core/TextFile.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace hw {

std::string ReadTextFile(const std::string& path, size_t maxBytes, std::string& text) {
    text.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) return std::string("cannot read the file: ") + std::strerror(errno);
    struct stat info {};
    // The open handle is examined, not the path again, so the type and size belong to the very
    // file that is read below.
    if (fstat(fileno(file.get()), &info) != 0)
        return std::string("cannot read the file: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    const std::string tooLarge = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return tooLarge;
    // Read until the end or one byte past the limit: the file may have grown since it was looked
    // at.
    text.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        text.append(chunk, read);
        // Checked after each chunk, so a growing file can overshoot the limit by at most one 64
        // KiB chunk before it is dropped.
        if (text.size() > maxBytes) {
            text.clear();
            return tooLarge;
        }
    }
    // fread returns 0 both at the end and on an error; only the stream's error flag tells a
    // complete text from a cut one.
    if (std::ferror(file.get())) {
        text.clear();
        return std::string("cannot read the file: ") + std::strerror(errno);
    }
    return "";
}

std::string CloseFile(std::FILE* file) {
    int error = 0;
    // The flag must be read before fclose releases the stream. A flush can succeed although an
    // earlier write was dropped.
    const bool failedBefore = std::ferror(file) != 0;
    if (std::fflush(file) != 0) error = errno;
    // The stream is closed even after a failed flush, but the first error is the one reported.
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error != 0) return std::strerror(error);
    // A write failed earlier, and its reason is gone with the data it dropped.
    return failedBefore ? "a write to it failed" : "";
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return std::strerror(errno);
    // The count is not needed here: a short write sets the stream's error flag, which CloseFile
    // examines.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return CloseFile(file);
}

std::string QuotedExcerpt(std::string_view text, size_t maxChars) {
    if (text.size() <= maxChars) return "\"" + std::string(text) + "\"";
    // Three places are kept for the dots: a limit of 60 leaves at most 57 bytes of text. Stepping
    // back over bytes of the form 10xxxxxx keeps a UTF-8 character from being split.
    size_t cut = maxChars > 3 ? maxChars - 3 : 0;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

}  // namespace hw
