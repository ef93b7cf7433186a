#include "tests/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>  // mkdtemp
#include <stdexcept>

namespace hw::test {

namespace fs = std::filesystem;

namespace {

class ProcessFolder {
  public:
    ProcessFolder() : owner_(getpid()) {
        std::string pattern = (fs::path(testing::TempDir()) / "hatchway-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        path_ = pattern;
        // Open to other users, as the temporary folder is: a test may run a child process as
        // another user on its files.
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;
    ~ProcessFolder() {
        if (getpid() != owner_) return;  // a forked child that ended normally leaves it alone
        if (testing::UnitTest::GetInstance()->Failed()) {
            std::fprintf(stderr, "the failed test's files are kept in %s\n", path_.c_str());
            return;
        }
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    const fs::path& Path() const { return path_; }

  private:
    pid_t owner_;
    fs::path path_;
};

}  // namespace

fs::path TestFolder() {
    static const ProcessFolder folder;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return folder.Path();
    // Parameterised tests have slashes in their names.
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = folder.Path() / name;
    fs::create_directories(dir);
    return dir;
}

std::string TestFile(const std::string& name) {
    return (TestFolder() / name).string();
}

}  // namespace hw::test
