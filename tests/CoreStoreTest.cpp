// Stored settings: absent keys, the SQLite file across reopening and a killed game, values beyond
// an int, and files that refuse writes (full, read-only, damaged) without stopping the game. The
// writer thread meeting locks: ThreadsStoreTest.cpp.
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
#include <map>
#include <optional>
#include <random>
#include <string_view>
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
    // Both kinds of store go through the same steps, so the one in memory and the one on disk have
    // to agree.
    std::unique_ptr<Store> stores[] = {std::make_unique<MemoryStore>(),
                                       OpenSqliteStore(PathOf("settings.db"), log)};
    for (auto& store : stores) {
        EXPECT_EQ(store->GetInt("Coins"), 0);
        EXPECT_FALSE(store->HasKey("Coins"));
        // A stored zero and an absent key both read as 0; only HasKey tells them apart.
        store->SetInt("Coins", 0);
        EXPECT_TRUE(store->HasKey("Coins"));
        store->SetInt("UserAge", -3);
        store->SetInt("UserAge", 21);
        EXPECT_EQ(store->GetInt("UserAge"), 21);
        // Keys are case-sensitive.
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
    ASSERT_TRUE(store->WaitUntilWritten(std::chrono::seconds(5)));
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
        // The inner scope closes the store, so the values read below come from the file and not
        // from this object's memory.
        auto store = OpenSqliteStore(path, log);
        store->SetInt("Coins", 42);
        store->SetInt("HouseTriggerProgress", 3);
        // Setting a key back to zero must keep it stored and not count as deleting it.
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

TEST_F(StoreTest, EveryWriteThatLandedSurvivesAKilledGame) {
    const std::string path = PathOf("settings.db");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        quiet.SetEcho(false);
        auto store = OpenSqliteStore(path, quiet);
        for (int i = 1; i <= 50; ++i) store->SetInt("Coins", i);
        if (!store->WaitUntilWritten(std::chrono::seconds(5))) _exit(1);
        raise(SIGKILL);  // no destructor, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = OpenSqliteStore(path, log);
    EXPECT_EQ(store->GetInt("Coins"), 50);
    EXPECT_EQ(Errors(), 0u);
}

// A writer of the real store killed at random moments: every write it had seen land is in the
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
                // A write that has not landed is no acknowledgement.
                if (!store->WaitUntilWritten(std::chrono::seconds(5))) _exit(1);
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

// ASSERT needs a function returning void, and a failure leaves only this helper; the calling test
// goes on.
void Exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Reads the bytes unchanged, for exact comparison; a file that cannot be opened gives an empty
// string.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes fail as on a full disk: the file size limit holds for every user, root included.
class FullDisk {
  public:
    // Exceeding the limit raises SIGXFSZ, which ends the process by default, so the signal is
    // ignored before the limit drops and the write returns an error instead. Only the soft limit
    // changes; the hard one stays, so the old value can be restored without extra rights. Both
    // settings hold for the whole process, so keep the scope of this object small.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // The limit goes back first, so the signal is still ignored for as long as the limit is zero.
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

// The game's log as the store left it: its lines are handed over on the game's next use of it.
std::vector<std::string> LinesOf(World& world) {
    world.GetStore().HasKey("");
    std::vector<std::string> lines;
    for (const LogLine& line : world.GetLog().Lines())
        lines.push_back(std::string(LogLevelName(line.level)) + ": " + line.text);
    return lines;
}

// A full disk, met by a store open since before it filled or opened on it: the values are read
// and kept, one line says so, and the writes land once there is room again.
TEST_F(StoreTest, AFullDiskKeepsEveryValueAndWritesThemWhenThereIsRoomAgain) {
    const std::string path = PathOf("settings.db");
    OpenSqliteStore(path, log)->SetInt("Coins", 77);
    for (const bool openedOnFullDisk : {false, true}) {
        SCOPED_TRACE(openedOnFullDisk ? "opened on a full disk" : "the disk fills");
        World world;
        world.GetLog().SetEcho(false);
        std::optional<FullDisk> full;
        if (openedOnFullDisk) full.emplace();
        world.SetStore(OpenSqliteStore(path, world.GetLog()));
        EXPECT_EQ(world.GetStore().GetInt("Coins"), 77);
        if (!openedOnFullDisk) full.emplace();
        for (int i = 1; i <= 40; ++i) world.GetStore().SetInt("Coins", 77 + i);
        world.GetStore().SetInt("HouseTriggerProgress", 3);
        EXPECT_FALSE(world.GetStore().WaitUntilWritten(std::chrono::milliseconds(50)));
        EXPECT_EQ(world.GetStore().GetInt("Coins"), 117);
        const auto lines = LinesOf(world);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("error: stored settings: cannot write to " + path + " (", 0), 0u)
            << lines[0];
        EXPECT_NE(lines[0].find("the game keeps its values and writes them once it can"),
                  std::string::npos);
        full.reset();
        EXPECT_TRUE(world.GetStore().WaitUntilWritten(std::chrono::seconds(5)));
        EXPECT_EQ(LinesOf(world).back(), "info: stored settings: " + path + " takes writes again");
        EXPECT_EQ(OpenSqliteStore(path, log)->GetInt("Coins"), 117);
        world.GetStore().SetInt("Coins", 77);
    }
    EXPECT_EQ(OpenSqliteStore(path, log)->GetInt("HouseTriggerProgress"), 3);
    EXPECT_EQ(Errors(), 0u);
}

// Stored values are 64-bit in the file: what an int cannot hold reads as the nearest end of its
// range, and what is no whole number is left out, each with a warning.
TEST_F(StoreTest, StoredValuesBeyondAnIntReadAsItsEnds) {
    const std::string path = PathOf("settings.db");
    OpenSqliteStore(path, log)->SetInt("Coins", 1);
    Exec(path,
         "INSERT OR REPLACE INTO settings VALUES('Coins', 99999999999), ('Debt', -99999999999), "
         "('Name', 'abc'), ('UserAge', 30)");
    auto store = OpenSqliteStore(path, log);
    EXPECT_EQ(store->GetInt("Coins"), 2147483647);
    EXPECT_EQ(store->GetInt("Debt"), -2147483647 - 1);
    EXPECT_FALSE(store->HasKey("Name"));
    EXPECT_EQ(store->GetInt("UserAge"), 30);
    std::vector<std::string> warnings;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "stored settings: \"Coins\" holds 99999999999, beyond the integers the "
                            "game keeps; it reads 2147483647",
                            "stored settings: \"Debt\" holds -99999999999, beyond the integers the "
                            "game keeps; it reads -2147483648",
                            "stored settings: \"Name\" holds no whole number; it is left out"}));
}

TEST_F(StoreTest, AFileThatCannotBeOpenedIsLoggedAndValuesStayInMemory) {
    // A plain file where a folder is needed makes the open fail for root too, which permissions
    // would not. The temporary stream closes at the end of the statement.
    std::ofstream(dir / "a-file") << "not a folder";
    auto store = OpenSqliteStore(PathOf("a-file/settings.db"), log);
    ASSERT_EQ(Errors(), 1u);
    EXPECT_EQ(log.Lines()[0].text.rfind("stored settings: cannot open ", 0), 0u);
    store->SetInt("Coins", 3);
    EXPECT_EQ(store->GetInt("Coins"), 3);
}

// A file SQLite still opens and reads the settings of, but whose integrity check fails: the
// last page of another table is overwritten.
void Damage(const std::string& path) {
    // Leaving write-ahead mode puts all content into the one file. The 50 rows of 900 bytes make
    // 45,000 bytes, about eleven pages of 4096, so the end of the file belongs to the filler table
    // and not to the settings.
    Exec(path,
         "PRAGMA journal_mode=DELETE; CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 "
         "UNION ALL SELECT i + 1 FROM n WHERE i < 50) INSERT INTO filler SELECT randomblob(900) "
         "FROM n;");
    const auto size = fs::file_size(path);
    // Opening for both reading and writing keeps the content; writing alone would truncate the
    // file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The last page starts 4096 bytes before the end, e.g. at 57,344 in a file of 61,440. The
    // garbage covers its first 64 bytes, where SQLite keeps the page header.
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
    // The bytes are taken before the next open, which moves the damaged file aside.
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
    // Closes the store, so that the next one has to read the new file.
    store.reset();
    auto reopened = OpenSqliteStore(path, log);  // the new file is sound
    EXPECT_EQ(reopened->GetInt("Coins"), 78);
    EXPECT_EQ(reopened->GetInt("UserAge"), 30);
    // The count is still 1, so reopening found no damage and copied nothing aside again.
    EXPECT_EQ(Errors(), 1u);
}

TEST_F(StoreTest, AFileThatIsNoDatabaseIsKeptAsideAndTheGameGoesOn) {
    const std::string path = PathOf("settings.db");
    const std::string text(8192, 'x');
    // Without SQLite's header nothing can be read from this file, so the log line reports 0
    // values, unlike the 2 rescued above.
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

// A store the game may read but not write (for root too: the game runs as another user): a file
// that is read-only, or a folder the game cannot write, left by a game that ended or by one that
// was killed (its write-ahead log still beside the file). The values are served, one line says
// that progress is not saved, and nothing on disk changes.
TEST_F(StoreTest, AStoreThatCanBeReadButNotWrittenServesItsValuesAndChangesNothing) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto readAndEnter =
        readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const char* setup : {"read-only file", "read-only folder", "read-only folder, killed"}) {
        SCOPED_TRACE(setup);
        const fs::path folder = dir / "store";
        const std::string path = (folder / "settings.db").string();
        const bool killed = std::string_view(setup).ends_with("killed");
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            Log quiet;
            quiet.SetEcho(false);
            auto store = OpenSqliteStore(path, quiet);
            store->SetInt("Coins", 77);
            if (!store->WaitUntilWritten(std::chrono::seconds(5))) _exit(1);
            if (killed) raise(SIGKILL);
            store.reset();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_EQ(fs::exists(path + "-wal"), killed);
        fs::permissions(dir, fs::perms::all);
        for (const fs::path& file : fs::directory_iterator(folder)) fs::permissions(file, readOnly);
        if (std::string_view(setup) != "read-only file") fs::permissions(folder, readAndEnter);
        std::map<std::string, std::string> before;
        for (const fs::path& file : fs::directory_iterator(folder)) before[file] = Content(file);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
            Log quiet;
            quiet.SetEcho(false);
            {
                auto store = OpenSqliteStore(path, quiet);
                if (store->GetInt("Coins") != 77) _exit(5);
                store->SetInt("Coins", 80);
                if (store->GetInt("Coins") != 80) _exit(6);
            }
            // One line, at opening; no write was tried.
            const auto& lines = quiet.Lines();
            _exit(lines.size() == 1 && lines[0].level == LogLevel::Error &&
                          lines[0].text == "stored settings: " + path +
                                               " can be read but not written; the game shows the "
                                               "stored values, but its progress is not saved"
                      ? 0
                      : 4);
        }
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::map<std::string, std::string> after;
        for (const fs::path& file : fs::directory_iterator(folder)) after[file] = Content(file);
        EXPECT_TRUE(after == before) << "the files are as they were";
        fs::permissions(folder, fs::perms::all);
        EXPECT_EQ(OpenSqliteStore(path, log)->GetInt("Coins"), 77);
        fs::remove_all(folder);
    }
}

TEST_F(StoreTest, TheDefaultFileLivesInTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    const std::string restore = saved ? saved : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // An EXPECT lets the test go on after a failure, so the variable is still restored for later
    // tests.
    EXPECT_EQ(DefaultStorePath(), (dir / "hatchway" / "settings.db").string());
    if (saved)
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace hw
