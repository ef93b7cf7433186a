// The SQLite-backed store. Reads are served from memory. Writes are handed to a thread of the
// store's own, which commits them in the write-ahead log with synchronous=NORMAL (a committed
// write survives a crash or kill of the game, not a power loss) and retries what the file
// refuses, so that no frame waits for the disk.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/core/TextFile.h"

namespace hw {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The first wait before a refused write is tried again; it doubles up to the last.
constexpr std::chrono::milliseconds kFirstRetry = 20ms;
constexpr std::chrono::milliseconds kLastRetry = 1000ms;
// How long one attempt of the writer waits on a lock before it lets go and tries again later.
constexpr auto kWriterBusyWait = 100ms;

const char* const kNotSaved =
    "the game goes on without the stored values and does not write "
    "over them, so the progress of this run is not saved";

// SQLite's busy handler: waits in short sleeps until the deadline, or until told to give up.
struct BusyWait {
    Clock::time_point deadline;
    const std::atomic<bool>* giveUp = nullptr;
};
int WaitWhileBusy(void* wait, int) {
    const auto* w = static_cast<const BusyWait*>(wait);
    if (Clock::now() >= w->deadline || (w->giveUp && w->giveUp->load())) return 0;
    std::this_thread::sleep_for(5ms);
    return 1;
}

bool IsLock(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// What reading the settings table gave: the values, or the error of the call that failed.
struct ReadValues {
    int rc = SQLITE_OK;
    std::string problem;
    MemoryStore::Values values;
    std::vector<std::string> warnings;  // values that read otherwise than they are stored
};

// Takes the row's value: a 64-bit integer, read as the nearest end of an int's range when it lies
// beyond it; anything but an integer is left out.
void TakeValue(const char* key, sqlite3_stmt* row, ReadValues& read) {
    const std::string name = "stored settings: " + QuotedExcerpt(key);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        read.warnings.push_back(name + " holds no whole number; it is left out");
        return;
    }
    const int64_t stored = sqlite3_column_int64(row, 1);
    constexpr int64_t lowest = std::numeric_limits<int>::min();
    constexpr int64_t highest = std::numeric_limits<int>::max();
    const int64_t value = std::clamp(stored, lowest, highest);
    if (value != stored)
        read.warnings.push_back(name + " holds " + std::to_string(stored) +
                                ", beyond the integers the game keeps; it reads " +
                                std::to_string(value));
    read.values[key] = static_cast<int>(value);
}

ReadValues Read(sqlite3* db) {
    ReadValues read;
    sqlite3_stmt* all = nullptr;
    read.rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr);
    if (read.rc == SQLITE_ERROR &&
        std::string_view(sqlite3_errmsg(db)).starts_with("no such table")) {
        read.rc = SQLITE_OK;  // a new file
    } else {
        while (read.rc == SQLITE_OK) {
            const int step = sqlite3_step(all);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                read.rc = step;
                break;
            }
            if (const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0)))
                TakeValue(key, all, read);
        }
    }
    if (read.rc != SQLITE_OK) {
        read.problem = sqlite3_errmsg(db);
        read.values.clear();
        read.warnings.clear();
    }
    sqlite3_finalize(all);
    return read;
}

class SqliteStore : public Store {
  public:
    enum class Mode {
        writable,  // writes go to the file
        readOnly,  // the values were read; writes stay in memory
        closed,    // the values could not be read; the file is left alone
    };

    SqliteStore(std::string path, Log& log, Mode mode, const MemoryStore::Values& values,
                StoreTimings timings)
        : path_(std::move(path)), log_(log), mode_(mode), timings_(timings) {
        for (const auto& [key, value] : values) cache_.SetInt(key, value);
        busy_.giveUp = &giveUp_;
        if (mode_ == Mode::writable) writer_ = std::thread([this] { Run(); });
    }

    ~SqliteStore() override {
        if (writer_.joinable()) {
            {
                std::unique_lock lock(mutex_);
                const uint64_t target = submitted_;
                WaitBounded(lock, [&] { return written_ >= target; });
                stop_ = true;
            }
            giveUp_ = true;
            wake_.notify_all();
            writer_.join();
            if (!pending_.empty())
                Say(LogLevel::Error, "stored settings: " + std::to_string(pending_.size()) +
                                         " values could not be written to " + path_ +
                                         " before the game ended");
        }
        Forward();
    }

    int GetInt(std::string_view key) const override {
        Forward();
        return cache_.GetInt(key);
    }
    bool HasKey(std::string_view key) const override {
        Forward();
        return cache_.HasKey(key);
    }
    void SetInt(std::string_view key, int value) override {
        cache_.SetInt(key, value);
        Queue(key, value);
    }
    void DeleteKey(std::string_view key) override {
        cache_.DeleteKey(key);
        Queue(key, std::nullopt);
    }

    bool WaitUntilWritten(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(mutex_);
        if (mode_ != Mode::writable) return submitted_ == 0;
        const uint64_t target = submitted_;
        ++hurries_;
        wake_.notify_all();
        return landed_.wait_for(lock, timeout, [&] { return written_ >= target; });
    }

    // The writes land, then the write-ahead log is copied into the file and emptied, with the
    // file synced: the writes are then in the file itself, even across a power loss.
    bool Flush() override {
        std::unique_lock lock(mutex_);
        if (mode_ != Mode::writable) return submitted_ == 0;
        const uint64_t target = submitted_;
        const uint64_t asked = ++checkpointsAsked_;
        const bool done = WaitBounded(lock, [&] { return checkpointsDone_ >= asked; });
        return done && written_ >= target && checkpointed_;
    }

  private:
    // Has the writer try at once, and waits (mutex_ held) until `done` holds, for closeWait at
    // most. A file that refuses writes for another reason than a lock (a full disk, an I/O
    // error) is given one more attempt only: waiting does not mend it.
    template <class Done>
    bool WaitBounded(std::unique_lock<std::mutex>& lock, Done done) {
        const uint64_t before = attempts_;
        ++hurries_;
        wake_.notify_all();
        return landed_.wait_for(lock, timings_.closeWait, [&] {
            return done() || (failing_ && !failingOnLock_ && attempts_ > before);
        }) && done();
    }

    // A write waiting for the file: the value, or nothing for a deleted key.
    using Pending = std::map<std::string, std::optional<int>, std::less<>>;

    void Queue(std::string_view key, std::optional<int> value) {
        Forward();
        std::lock_guard lock(mutex_);
        ++submitted_;
        if (mode_ != Mode::writable) return;
        pending_.insert_or_assign(std::string(key), value);
        wake_.notify_all();
    }

    // A line for the game's log, which only the game's thread writes (mutex_ held).
    void Say(LogLevel level, std::string text) const {
        outbox_.emplace_back(level, std::move(text));
        hasMessages_ = true;
    }
    // The game's thread: writes the lines the writer left.
    void Forward() const {
        if (!hasMessages_.load()) return;
        std::vector<std::pair<LogLevel, std::string>> lines;
        {
            std::lock_guard lock(mutex_);
            lines.swap(outbox_);
            hasMessages_ = false;
        }
        for (const auto& [level, text] : lines) log_.Write(level, text);
    }

    // The writer thread: takes what is pending, all of it in one transaction; what the file
    // refuses goes back (behind any newer value of its key) and is tried again after a wait.
    void Run() {
        std::unique_lock lock(mutex_);
        auto retry = kFirstRetry;
        uint64_t hurriesSeen = 0;
        for (;;) {
            wake_.wait(lock, [&] {
                return stop_ || !pending_.empty() || checkpointsAsked_ > checkpointsDone_;
            });
            if (stop_) break;
            Pending batch;
            batch.swap(pending_);
            const uint64_t upTo = submitted_;
            const uint64_t asked = checkpointsAsked_;
            lock.unlock();
            const std::string problem = Write(batch);
            const bool checkpointed = problem.empty() && asked > checkpointsDone_ && Checkpoint();
            lock.lock();
            ++attempts_;
            if (problem.empty()) {
                written_ = upTo;
                if (asked > checkpointsDone_) {
                    checkpointsDone_ = asked;
                    checkpointed_ = checkpointed;
                }
                if (failing_)
                    Say(LogLevel::Info, "stored settings: " + path_ + " takes writes again");
                failing_ = false;
                retry = kFirstRetry;
                landed_.notify_all();
                continue;
            }
            for (const auto& [key, value] : batch) pending_.emplace(key, value);
            if (!failing_)
                Say(LogLevel::Error, "stored settings: cannot write to " + path_ + " (" + problem +
                                         "); the game keeps its values and writes them once it "
                                         "can");
            failing_ = true;
            failingOnLock_ = lastWasLock_;
            landed_.notify_all();
            wake_.wait_for(lock, retry, [&] { return stop_ || hurries_ > hurriesSeen; });
            hurriesSeen = hurries_;
            retry = std::min(retry * 2, kLastRetry);
        }
        lock.unlock();
        Disconnect();
    }

    // The writer thread: "" once the batch is committed, else what went wrong.
    std::string Write(const Pending& batch) {
        busy_.deadline = Clock::now() + kWriterBusyWait;
        if (!db_)
            if (std::string problem = Connect(); !problem.empty()) return problem;
        if (batch.empty()) return "";
        const auto fail = [&] {
            const std::string problem = sqlite3_errmsg(db_);
            lastWasLock_ = IsLock(sqlite3_extended_errcode(db_));
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            if (!lastWasLock_) Disconnect();  // the next attempt starts afresh
            return problem;
        };
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail();
        for (const auto& [key, value] : batch) {
            sqlite3_stmt* stmt = value ? set_ : del_;
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (value) sqlite3_bind_int(stmt, 2, *value);
            const bool done = sqlite3_step(stmt) == SQLITE_DONE;
            if (!done) {
                const std::string problem = fail();
                if (db_) sqlite3_reset(stmt);
                return problem;
            }
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
        return "";
    }

    std::string Connect() {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            const std::string problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
            lastWasLock_ = false;
            Disconnect();
            return problem;
        }
        sqlite3_busy_handler(db_, WaitWhileBusy, &busy_);
        for (const char* sql :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
              "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER "
              "NOT NULL)"})
            if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                const std::string problem = sqlite3_errmsg(db_);
                lastWasLock_ = IsLock(sqlite3_extended_errcode(db_));
                Disconnect();
                return problem;
            }
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &set_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del_, nullptr) !=
                SQLITE_OK) {
            const std::string problem = sqlite3_errmsg(db_);
            lastWasLock_ = IsLock(sqlite3_extended_errcode(db_));
            Disconnect();
            return problem;
        }
        return "";
    }

    void Disconnect() {
        sqlite3_finalize(set_);
        sqlite3_finalize(del_);
        sqlite3_close(db_);
        set_ = del_ = nullptr;
        db_ = nullptr;
    }

    bool Checkpoint() {
        return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                         nullptr) == SQLITE_OK;
    }

    const std::string path_;
    Log& log_;
    const Mode mode_;
    const StoreTimings timings_;
    MemoryStore cache_;  // the game's thread

    // The writer thread's own.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    BusyWait busy_;
    std::atomic<bool> giveUp_{false};
    bool lastWasLock_ = false;  // the last attempt failed on another program's lock

    // Shared, guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;    // the writer: work, a hurry or the end
    std::condition_variable landed_;  // the waiters: the writer has committed
    Pending pending_;
    uint64_t submitted_ = 0;  // writes made by the game
    uint64_t written_ = 0;    // of them, the ones committed
    uint64_t checkpointsAsked_ = 0, checkpointsDone_ = 0;
    bool checkpointed_ = false;  // the last checkpoint worked
    uint64_t hurries_ = 0;
    uint64_t attempts_ = 0;  // finished, landed or not
    bool failing_ = false;
    bool failingOnLock_ = false;
    bool stop_ = false;
    mutable std::vector<std::pair<LogLevel, std::string>> outbox_;
    mutable std::atomic<bool> hasMessages_{false};

    std::thread writer_;
};

sqlite3* OpenFile(const std::string& path, Log& log, BusyWait& wait) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log.Error("stored settings: cannot open " + path + ": " +
                  (db ? sqlite3_errmsg(db) : "out of memory") +
                  "; the game keeps its values in memory, and its progress is not saved");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_handler(db, WaitWhileBusy, &wait);
    return db;
}

// Why the file's content cannot be trusted, or "" when it is sound (or could not be checked for
// another reason, such as a lock, which reading then meets).
std::string Damage(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    std::string problem;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (text && std::string_view(text) != "ok" && problem.empty()) problem = text;
        rc = SQLITE_OK;
    }
    if ((rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) && problem.empty())
        problem = sqlite3_errmsg(db);
    sqlite3_finalize(check);
    return problem;
}

// A name beside `path` that no file has yet: "settings.db.damaged-1", "-2", ...
std::string AsideName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string name = path + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(name, ec) && !std::filesystem::exists(name + "-wal", ec))
            return name;
    }
}

// Reads a file that the ordinary way could not, because the index SQLite shares between
// programs (the "-shm" file) cannot be made: on a full disk, or in a folder the game may not
// write. First with the index in the game's memory (an exclusive connection, closed at once),
// then, when no write-ahead log holds anything the file lacks, from the file alone.
ReadValues ReadWithoutSharedIndex(const std::string& path, BusyWait& wait, ReadValues failed) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_handler(db, WaitWhileBusy, &wait);
        if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) ==
            SQLITE_OK) {
            ReadValues read = Read(db);
            if (read.rc == SQLITE_OK || IsLock(read.rc)) {
                sqlite3_close(db);
                return read;
            }
        }
    }
    sqlite3_close(db);
    std::error_code ec;
    if (std::filesystem::file_size(path + "-wal", ec) > 0 && !ec) return failed;
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789abcdef";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    db = nullptr;
    ReadValues read = failed;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        ReadValues immutable = Read(db);
        if (immutable.rc == SQLITE_OK) read = std::move(immutable);
    }
    sqlite3_close(db);
    return read;
}

// Whether the file refuses writes for good: it, or the folder its write-ahead log must be made
// in, is read-only to the game. Asks for the write lock without waiting (and lets it go at once):
// a lock held by another program or a full disk is not for good, and the writer waits for those.
bool RefusesWrites(sqlite3* db, int readResult) {
    if ((readResult & 0xff) == SQLITE_READONLY || sqlite3_db_readonly(db, "main") == 1) return true;
    if (readResult != SQLITE_OK) return false;
    sqlite3_busy_handler(db, nullptr, nullptr);
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return (rc & 0xff) == SQLITE_READONLY;
}

std::string Seconds(std::chrono::milliseconds t) {
    const std::string s = std::to_string(static_cast<double>(t.count()) / 1000.0);
    return s.substr(0, s.find('.') + 2) + " s";
}

}  // namespace

std::string DefaultStorePath() {
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "hatchway" / "settings.db").string();
}

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, Log& log, StoreTimings timings) {
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // One deadline for everything opening waits on: a file another program holds locked is
    // waited for this long in all.
    BusyWait wait{Clock::now() + timings.startWait};
    sqlite3* db = OpenFile(path, log, wait);
    if (!db) return std::make_unique<MemoryStore>();
    // A damaged file is kept aside, never written over: what can still be read of it is carried
    // into a new file, and the player's coins are not lost without a word.
    MemoryStore::Values carried;
    if (const std::string damage = Damage(db); !damage.empty()) {
        carried = Read(db).values;
        sqlite3_close(db);
        const std::string aside = AsideName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (!ec && std::filesystem::exists(path + "-wal"))
            std::filesystem::rename(path + "-wal", aside + "-wal", ec);
        std::filesystem::remove(path + "-shm");
        const std::string what = "stored settings: " + path + " is damaged (" + damage + ")";
        const std::string kept = std::to_string(carried.size()) + " values read from it";
        db = nullptr;
        if (ec)
            log.Error(what + "; cannot keep it aside (" + ec.message() + "); the " + kept +
                      " are kept in memory only");
        else
            log.Error(what + "; kept as " + aside + ", " + kept + " carried over");
        if (!ec) db = OpenFile(path, log, wait);
        if (!db) {
            auto memory = std::make_unique<MemoryStore>();
            for (const auto& [key, value] : carried) memory->SetInt(key, value);
            return memory;
        }
    }
    ReadValues read = Read(db);
    const bool readOnly = RefusesWrites(db, read.rc);
    sqlite3_close(db);
    if (read.rc != SQLITE_OK && !IsLock(read.rc))
        read = ReadWithoutSharedIndex(path, wait, std::move(read));
    for (const std::string& warning : read.warnings) log.Warning(warning);

    using Mode = SqliteStore::Mode;
    Mode mode = Mode::writable;
    if (IsLock(read.rc)) {
        log.Error("stored settings: " + path + " stayed locked by another program for " +
                  Seconds(timings.startWait) + "; " + kNotSaved);
        mode = Mode::closed;
    } else if (read.rc != SQLITE_OK) {
        log.Error("stored settings: cannot read " + path + " (" + read.problem + "); " + kNotSaved);
        mode = Mode::closed;
    } else if (readOnly) {
        log.Error("stored settings: " + path +
                  " can be read but not written; the game shows the stored values, but its "
                  "progress is not saved");
        mode = Mode::readOnly;
    }
    auto store = std::make_unique<SqliteStore>(path, log, mode, read.values, timings);
    for (const auto& [key, value] : carried) store->SetInt(key, value);
    return store;
}

}  // namespace hw
