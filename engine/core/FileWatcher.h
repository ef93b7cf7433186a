// Tells which of a set of files were saved, without a thread and without a loop that looks at
// them: the system reports a save, and TakeSaved answers at once from what it reported. Folders
// are watched rather than the files, so a file that an editor saves by writing a new one and
// renaming it over the old (most editors do) is seen as saved too.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hw {

class FileWatcher {
  public:
    virtual ~FileWatcher() = default;
    // Watches these files from now on (in place of those watched before). False, with the reason,
    // when a folder of theirs cannot be watched.
    virtual bool Watch(const std::vector<std::string>& paths, std::string& error) = 0;
    // The watched files saved since the last call, each once, in the order they were first saved.
    virtual std::vector<std::string> TakeSaved() = 0;
};

// The system's watcher (inotify on Linux and Android), or nullptr with the reason where there is
// none.
std::unique_ptr<FileWatcher> OpenFileWatcher(std::string& error);

}  // namespace hw
