// Stored settings: absent keys, the SQLite file across reopening and a killed game, and writes
// that fail without stopping the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/core/World.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// A fresh directory for one test.
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() : dir(test::TestFolder()) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.SetEcho(false);
    }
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

// A writer of the real store killed at random moments: every write it had seen return is in the
// file, which opens clean. HATCHWAY_KILL_ROUNDS sets the number of kills (bench/store_kill runs
// 1,000).
TEST_F(StoreTest, KilledAtRandomMomentsTheStoreKeepsEveryAcknowledgedWrite) {
    const char* env = std::getenv("HATCHWAY_KILL_ROUNDS");
    const int rounds = env ? std::atoi(env) : 50;
    const std::string path = PathOf("settings.db");
    std::mt19937 random(12345);
    int acknowledged = 0;  // the last value of every round before
    for (int round = 0; round < rounds; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            Log quiet;
            quiet.SetEcho(false);
            auto store = OpenSqliteStore(path, quiet);
            for (int i = store->GetInt("Coins") + 1;; ++i) {
                store->SetInt("Coins", i);
                store->SetInt("HouseTriggerProgress", i % 7);
                if (!quiet.Lines().empty()) _exit(1);  // a failed write is no acknowledgement
                if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        }
        close(pipeEnds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        int value = 0;
        bool acknowledgedNow = false;
        while (read(pipeEnds[0], &value, sizeof value) == sizeof value) {
            acknowledged = value;
            acknowledgedNow = true;
        }
        close(pipeEnds[0]);
        auto store = OpenSqliteStore(path, log);
        // The write after the last acknowledged one may have landed too, not more.
        const int coins = store->GetInt("Coins");
        EXPECT_GE(coins, acknowledged) << "round " << round;
        EXPECT_LE(coins, acknowledged + 1) << "round " << round;
        if (acknowledgedNow && coins == acknowledged) {
            EXPECT_EQ(store->GetInt("HouseTriggerProgress"), acknowledged % 7) << "round " << round;
        }
        acknowledged = coins;
        ASSERT_EQ(Errors(), 0u) << "round " << round << ": " << log.Lines()[0].text;
    }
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

void Exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file SQLite still opens and reads the settings of, but whose integrity check fails: the
// last page of another table is overwritten.
void Damage(const std::string& path) {
    Exec(path,
         "PRAGMA journal_mode=DELETE; CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 "
         "UNION ALL SELECT i + 1 FROM n WHERE i < 50) INSERT INTO filler SELECT randomblob(900) "
         "FROM n;");
    const auto size = fs::file_size(path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(size - 4096));
    const std::string garbage(64, '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideAndWhatCanBeReadIsCarriedOver) {
    const std::string path = PathOf("settings.db");
    {
        auto store = OpenSqliteStore(path, log);
        store->SetInt("Coins", 77);
        store->SetInt("UserAge", 30);
    }
    Damage(path);
    const std::string damaged = Content(path);
    auto store = OpenSqliteStore(path, log);
    EXPECT_EQ(store->GetInt("Coins"), 77);
    EXPECT_EQ(store->GetInt("UserAge"), 30);
    ASSERT_EQ(Errors(), 1u);
    const std::string& line = log.Lines()[0].text;
    EXPECT_EQ(line.rfind("stored settings: " + path + " is damaged (", 0), 0u) << line;
    EXPECT_NE(line.find("; kept as " + path + ".damaged-1, 2 values read from it carried over"),
              std::string::npos)
        << line;
    EXPECT_EQ(Content(path + ".damaged-1"), damaged);  // nothing of the old file is lost
    store->SetInt("Coins", 78);
    store.reset();
    auto reopened = OpenSqliteStore(path, log);  // the new file is sound
    EXPECT_EQ(reopened->GetInt("Coins"), 78);
    EXPECT_EQ(reopened->GetInt("UserAge"), 30);
    EXPECT_EQ(Errors(), 1u);
}

TEST_F(StoreTest, AFileThatIsNoDatabaseIsKeptAsideAndTheGameGoesOn) {
    const std::string path = PathOf("settings.db");
    const std::string text(8192, 'x');
    std::ofstream(path, std::ios::binary) << text;
    auto store = OpenSqliteStore(path, log);
    ASSERT_EQ(Errors(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "stored settings: " + path +
                                       " is damaged (file is not a database); kept as " + path +
                                       ".damaged-1, 0 values read from it carried over");
    EXPECT_EQ(Content(path + ".damaged-1"), text);
    store->SetInt("Coins", 4);
    store.reset();
    EXPECT_EQ(OpenSqliteStore(path, log)->GetInt("Coins"), 4);
    EXPECT_EQ(Errors(), 1u);
}

// A file the game may read but not write (for root too: the writer runs as another user).
TEST_F(StoreTest, AReadOnlyFileServesItsValuesAndLosesNothing) {
    const std::string path = PathOf("settings.db");
    {
        auto store = OpenSqliteStore(path, log);
        store->SetInt("Coins", 12);
    }
    const std::string before = Content(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        Log quiet;
        quiet.SetEcho(false);
        auto store = OpenSqliteStore(path, quiet);
        if (store->GetInt("Coins") != 12) _exit(5);
        store->SetInt("Coins", 13);
        size_t errors = 0;
        for (const LogLine& line : quiet.Lines()) errors += line.level == LogLevel::Error;
        // The value read, the new one kept in memory, and the failed write logged.
        _exit(store->GetInt("Coins") == 13 && errors >= 1 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Content(path), before);
    EXPECT_EQ(OpenSqliteStore(path, log)->GetInt("Coins"), 12);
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
