// Stored settings: absent keys, the SQLite file across reopening and a killed game, and writes
// that fail without stopping the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/core/World.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed afterwards.
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("hatchway-store-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.SetEcho(false);
    }
    ~StoreTest() override { fs::remove_all(dir); }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    size_t Errors() const {
        size_t n = 0;
        for (const LogLine& line : log.Lines()) n += line.level == LogLevel::Error;
        return n;
    }
    fs::path dir;
    Log log;
};

TEST_F(StoreTest, AbsentKeysReadZeroInEveryStore) {
    std::unique_ptr<Store> stores[] = {std::make_unique<MemoryStore>(),
                                       OpenSqliteStore(PathOf("settings.db"), log)};
    for (auto& store : stores) {
        EXPECT_EQ(store->GetInt("Coins"), 0);
        EXPECT_FALSE(store->HasKey("Coins"));
        store->SetInt("Coins", 0);
        EXPECT_TRUE(store->HasKey("Coins"));
        store->SetInt("UserAge", -3);
        store->SetInt("UserAge", 21);
        EXPECT_EQ(store->GetInt("UserAge"), 21);
        EXPECT_FALSE(store->HasKey("userage"));
        store->DeleteKey("UserAge");
        EXPECT_FALSE(store->HasKey("UserAge"));
    }
    EXPECT_EQ(Errors(), 0u);
}

// What the app does on going to the background: the writes leave the write-ahead log for the
// file itself, so a copy of the file alone holds them.
TEST_F(StoreTest, FlushPutsEveryWriteIntoTheFileItself) {
    const std::string path = PathOf("settings.db");
    auto store = OpenSqliteStore(path, log);
    store->SetInt("Coins", 17);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    fs::copy_file(path, PathOf("copy.db"));
    EXPECT_EQ(OpenSqliteStore(PathOf("copy.db"), log)->GetInt("Coins"), 17);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(StoreTest, AStoredIntegerSurvivesReopeningTheFile) {
    const std::string path = PathOf("nested/dirs/settings.db");  // folders are created
    {
        auto store = OpenSqliteStore(path, log);
        store->SetInt("Coins", 42);
        store->SetInt("HouseTriggerProgress", 3);
        store->SetInt("HouseTriggerProgress", 0);
        store->SetInt("Gone", 1);
        store->DeleteKey("Gone");
    }
    auto store = OpenSqliteStore(path, log);
    EXPECT_EQ(store->GetInt("Coins"), 42);
    EXPECT_TRUE(store->HasKey("HouseTriggerProgress"));
    EXPECT_EQ(store->GetInt("HouseTriggerProgress"), 0);
    EXPECT_FALSE(store->HasKey("Gone"));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(StoreTest, EveryWriteThatReturnedSurvivesAKilledGame) {
    const std::string path = PathOf("settings.db");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        quiet.SetEcho(false);
        auto store = OpenSqliteStore(path, quiet);
        for (int i = 1; i <= 50; ++i) store->SetInt("Coins", i);
        raise(SIGKILL);  // no destructor, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = OpenSqliteStore(path, log);
    EXPECT_EQ(store->GetInt("Coins"), 50);
    EXPECT_EQ(Errors(), 0u);
}

// Writes fail as on a full disk: the file size limit holds for every user, root included.
class FullDisk {
  public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(StoreTest, AWriteThatFailsIsLoggedAndTheGameGoesOn) {
    World world;
    world.GetLog().SetEcho(false);
    world.SetStore(OpenSqliteStore(PathOf("settings.db"), world.GetLog()));
    world.GetStore().SetInt("Coins", 5);
    {
        FullDisk full;
        world.GetStore().SetInt("Coins", 6);
    }
    ASSERT_EQ(world.GetLog().Lines().size(), 1u);
    EXPECT_EQ(world.GetLog().Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(world.GetLog().Lines()[0].text.rfind("stored settings: could not write \"Coins\"", 0),
              0u);
    // The game keeps the value and runs on; later writes go through again.
    EXPECT_EQ(world.GetStore().GetInt("Coins"), 6);
    world.Frame(kPhysicsStep);
    world.GetStore().SetInt("Coins", 7);
    EXPECT_EQ(world.GetLog().Lines().size(), 1u);
    EXPECT_EQ(OpenSqliteStore(PathOf("settings.db"), log)->GetInt("Coins"), 7);
}

TEST_F(StoreTest, EveryWriteToAStoreCreatedOnAFullDiskIsLogged) {
    std::unique_ptr<Store> store;
    {
        FullDisk full;
        store = OpenSqliteStore(PathOf("settings.db"), log);
        const size_t openErrors = Errors();
        EXPECT_GE(openErrors, 1u);
        store->SetInt("Coins", 1);
        store->SetInt("Coins", 2);
        EXPECT_EQ(Errors(), openErrors + 2);
    }
    EXPECT_EQ(store->GetInt("Coins"), 2);
}

TEST_F(StoreTest, AFileThatCannotBeOpenedIsLoggedAndValuesStayInMemory) {
    std::ofstream(dir / "a-file") << "not a folder";
    auto store = OpenSqliteStore(PathOf("a-file/settings.db"), log);
    ASSERT_EQ(Errors(), 1u);
    EXPECT_EQ(log.Lines()[0].text.rfind("stored settings: cannot open ", 0), 0u);
    store->SetInt("Coins", 3);
    EXPECT_EQ(store->GetInt("Coins"), 3);
}

TEST_F(StoreTest, TheDefaultFileLivesInTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(DefaultStorePath(), (dir / "hatchway" / "settings.db").string());
    if (saved)
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace hw
