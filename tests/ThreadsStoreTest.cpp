// The SQLite store's writer thread meeting another program's locks: at start the stored values
// are waited for a bounded time; writes never wait, land once the lock is gone, in order, the
// newest value of a key winning; Flush and closing wait a bounded time for them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Store.h"

namespace hw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ThreadsStore : public ::testing::Test {
  protected:
    ThreadsStore() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("hatchway-threads-store-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.db").string();
        log.SetEcho(false);
        OpenSqliteStore(path, log)->SetInt("Coins", 77);
    }
    ~ThreadsStore() override { fs::remove_all(dir); }
    std::vector<std::string> Lines(Store& store) {
        store.HasKey("");  // the store hands its lines over on the game's next use of it
        std::vector<std::string> lines;
        for (const LogLine& line : log.Lines())
            lines.push_back(std::string(LogLevelName(line.level)) + ": " + line.text);
        return lines;
    }
    int StoredCoins() {
        Log quiet;
        quiet.SetEcho(false);
        return OpenSqliteStore(path, quiet, {.startWait = 2s})->GetInt("Coins");
    }
    fs::path dir;
    std::string path;
    Log log;
};

// Another connection that holds a lock on the file from its creation until Release (or, should
// the test never get there, for five seconds).
class LockHolder {
  public:
    // "exclusive": no one may read or write; "immediate": others may read, not write.
    LockHolder(const std::string& path, bool exclusive) {
        thread_ = std::thread([this, path, exclusive] {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            const char* sql = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                          "SELECT count(*) FROM settings"
                                        : "BEGIN IMMEDIATE";
            const bool locked = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
            std::unique_lock lock(mutex_);
            held_ = locked ? 1 : -1;
            changed_.notify_all();
            releasedInTime_ = changed_.wait_for(lock, 5s, [&] { return released_; });
            lock.unlock();
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ != 0; });
        EXPECT_EQ(held_, 1) << "the lock is taken";
    }
    ~LockHolder() { Release(); }
    // Lets go of the lock; true when that was before the holder's own five seconds ran out.
    bool Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return releasedInTime_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool released_ = false;
    bool releasedInTime_ = false;
    std::thread thread_;
};

TEST_F(ThreadsStore, ALockAtStartIsWaitedForBrieflyThenTheFileIsLeftAlone) {
    {
        LockHolder holder(path, true);
        std::thread release([&] {
            std::this_thread::sleep_for(150ms);
            holder.Release();
        });
        auto store = OpenSqliteStore(path, log, {.startWait = 5s});
        release.join();
        EXPECT_EQ(store->GetInt("Coins"), 77) << "the stored values were waited for";
        store->SetInt("Coins", 78);
        EXPECT_TRUE(store->WaitUntilWritten(2s));
        EXPECT_TRUE(Lines(*store).empty());
    }
    EXPECT_EQ(StoredCoins(), 78);

    // A lock that outlasts the wait: the game goes on without the stored values and never
    // writes over them.
    LockHolder holder(path, true);
    auto store = OpenSqliteStore(path, log, {.startWait = 100ms});
    EXPECT_EQ(store->GetInt("Coins"), 0);
    store->SetInt("Coins", 5);
    EXPECT_EQ(store->GetInt("Coins"), 5);
    EXPECT_EQ(
        Lines(*store),
        (std::vector<std::string>{"error: stored settings: " + path +
                                  " stayed locked by another program for 0.1 s; the game goes on "
                                  "without the stored values and does not write over them, so "
                                  "the progress of this run is not saved"}));
    EXPECT_FALSE(store->WaitUntilWritten(0ms));
    holder.Release();
    store.reset();
    EXPECT_EQ(StoredCoins(), 78);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Another program in a write transaction: the game's writes return at once (the holder is let go
// only after them, so a write that waited for the lock would wait out the holder's five
// seconds), and land once the lock is gone, the newest value of each key winning.
TEST_F(ThreadsStore, WritesNeverWaitForALockAndLandAfterItNewestValueWinning) {
    auto store = OpenSqliteStore(path, log);
    LockHolder holder(path, false);
    for (int i = 1; i <= 50; ++i) store->SetInt("Coins", 77 + i);
    store->SetInt("A", 1);
    store->SetInt("A", 2);
    store->DeleteKey("A");
    store->SetInt("A", 3);
    store->SetInt("B", 1);
    store->DeleteKey("B");
    EXPECT_EQ(store->GetInt("Coins"), 127);
    EXPECT_FALSE(store->WaitUntilWritten(150ms)) << "nothing lands while the lock is held";
    EXPECT_TRUE(holder.Release()) << "no write waited for the lock";
    EXPECT_TRUE(store->WaitUntilWritten(3s));
    const auto lines = Lines(*store);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "error: stored settings: cannot write to " + path +
                            " (database is locked); the game keeps its values and writes them "
                            "once it can");
    EXPECT_EQ(lines[1], "info: stored settings: " + path + " takes writes again");
    Log quiet;
    quiet.SetEcho(false);
    auto stored = OpenSqliteStore(path, quiet);
    EXPECT_EQ(stored->GetInt("Coins"), 127);
    EXPECT_EQ(stored->GetInt("A"), 3);
    EXPECT_FALSE(stored->HasKey("B"));
}

// The app going to the background: Flush waits (a bounded time) for the writes a lock held back
// and puts them in the file itself.
TEST_F(ThreadsStore, FlushForcesOutWhatALockHeldBack) {
    auto store = OpenSqliteStore(path, log, {.closeWait = 3s});
    LockHolder holder(path, false);
    store->SetInt("Coins", 90);
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        holder.Release();
    });
    EXPECT_TRUE(store->Flush());
    release.join();
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    fs::copy_file(path, dir / "copy.db");
    Log quiet;
    quiet.SetEcho(false);
    EXPECT_EQ(OpenSqliteStore((dir / "copy.db").string(), quiet)->GetInt("Coins"), 90);
}

// A lock that outlasts the game: closing waits its bounded time, then says what was not saved.
TEST_F(ThreadsStore, ClosingWaitsABoundedTimeForWritesALockHoldsBack) {
    auto store = OpenSqliteStore(path, log, {.closeWait = 100ms});
    LockHolder holder(path, false);
    store->SetInt("Coins", 91);
    store->SetInt("UserAge", 30);
    EXPECT_FALSE(store->Flush());
    store.reset();
    EXPECT_TRUE(holder.Release());
    const auto& lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "stored settings: 2 values could not be written to " + path +
                                 " before the game ended");
    EXPECT_EQ(StoredCoins(), 77);
}

}  // namespace
}  // namespace hw
