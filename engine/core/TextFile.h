// Reads a whole text file of bounded size: game data and scripts given on the command line may be
// anything (a directory, /dev/zero, a file of gigabytes), and are refused with a reason instead.
#pragma once

#include <cstddef>
#include <string>

namespace hw {

// Fills `text` with the file's content and returns "", or returns why it cannot: the file is
// missing or unreadable, is not a regular file, or holds more than `maxBytes`.
std::string ReadTextFile(const std::string& path, size_t maxBytes, std::string& text);

}  // namespace hw
