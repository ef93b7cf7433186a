#include "engine/core/FileWatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace hw {

#if defined(__linux__)

namespace {

// inotify: one watch per folder; the kernel queues what happened and a read that finds nothing
// returns at once (the descriptor does not block).
class InotifyWatcher : public FileWatcher {
  public:
    explicit InotifyWatcher(int fd) : fd_(fd) {}
    ~InotifyWatcher() override { close(fd_); }

    bool Watch(const std::vector<std::string>& paths, std::string& error) override {
        for (const auto& [wd, folder] : folders_) inotify_rm_watch(fd_, wd);
        folders_.clear();
        files_.clear();
        Drain();  // what happened to the old set is not news about the new one
        saved_.clear();
        for (const std::string& path : paths) {
            const std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
            const std::string folder = p.parent_path().string();
            const int wd = inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
            if (wd < 0) {
                error = "cannot watch " + folder + ": " + std::strerror(errno);
                return false;
            }
            folders_[wd] = folder;
            files_[folder + "/" + p.filename().string()] = path;
        }
        return true;
    }

    std::vector<std::string> TakeSaved() override {
        Drain();
        return std::exchange(saved_, {});
    }

  private:
    void Drain() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;  // nothing more (EAGAIN), or the watcher is gone
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const auto folder = folders_.find(e->wd);
                if (folder == folders_.end() || e->len == 0) continue;
                const auto file = files_.find(folder->second + "/" + e->name);
                if (file == files_.end()) continue;
                if (std::find(saved_.begin(), saved_.end(), file->second) == saved_.end())
                    saved_.push_back(file->second);
            }
        }
    }

    int fd_;
    std::map<int, std::string> folders_;        // by watch
    std::map<std::string, std::string> files_;  // the absolute path, to the name given
    std::vector<std::string> saved_;
};

}  // namespace

std::unique_ptr<FileWatcher> OpenFileWatcher(std::string& error) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot watch files: ") + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<InotifyWatcher>(fd);
}

#else

std::unique_ptr<FileWatcher> OpenFileWatcher(std::string& error) {
    error = "this system cannot watch files";
    return nullptr;
}

#endif

}  // namespace hw
