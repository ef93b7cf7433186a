// Reads a whole text file of bounded size: game data and scripts given on the command line may be
// anything (a directory, /dev/zero, a file of gigabytes), and are refused with a reason instead.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace hw {

// Fills `text` with the file's content and returns "", or returns why it cannot: the file is
// missing or unreadable, is not a regular file, or holds more than `maxBytes`.
std::string ReadTextFile(const std::string& path, size_t maxBytes, std::string& text);

// Flushes and closes `file`: "" when everything written to it reached it, else why not ("No
// space left on device").
std::string CloseFile(std::FILE* file);

// Writes `bytes` as the whole of the file at `path`: "" when they all reached it, else why not.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

// A piece of outside text quoted in a message: in double quotes, cut to at most `maxChars`
// characters (at a character boundary, "..." marking the cut), so that a message about a line of
// any length stays one readable line.
std::string QuotedExcerpt(std::string_view text, size_t maxChars = 60);

}  // namespace hw
