// The SQLite-backed store. WAL with synchronous=NORMAL: a write that has returned survives a crash
// or kill of the game (not a power loss), and one write costs tens of microseconds.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Store.h"

namespace hw {

namespace {

class SqliteStore : public Store {
  public:
    // `carried` are values saved from a damaged file that this one replaces: they are written
    // before anything else.
    SqliteStore(sqlite3* db, Log& log, const MemoryStore::Values& carried = {})
        : db_(db), log_(log) {
        Prepare(set_,
                "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Prepare(del_, "DELETE FROM settings WHERE key = ?1");
        // Read everything once: reads are then served from memory.
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &all, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(all) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
                if (k) cache_.SetInt(k, sqlite3_column_int(all, 1));
            }
        }
        sqlite3_finalize(all);
        for (const auto& [key, value] : carried) SetInt(key, value);
    }
    ~SqliteStore() override {
        sqlite3_finalize(set_);
        sqlite3_finalize(del_);
        sqlite3_close(db_);
    }

    int GetInt(std::string_view key) const override { return cache_.GetInt(key); }
    bool HasKey(std::string_view key) const override { return cache_.HasKey(key); }

    void SetInt(std::string_view key, int value) override {
        cache_.SetInt(key, value);
        if (!set_) {
            log_.Error("stored settings: could not write \"" + std::string(key) + "\"");
            return;
        }
        sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(set_, 2, value);
        Finish(set_, key);
    }

    void DeleteKey(std::string_view key) override {
        cache_.DeleteKey(key);
        if (!del_) return;
        sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Finish(del_, key);
    }

    // The write-ahead log is copied into the file and emptied, with the file synced: the writes
    // are then in the file itself, even across a power loss.
    bool Flush() override {
        return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                         nullptr) == SQLITE_OK;
    }

  private:
    void Prepare(sqlite3_stmt*& stmt, const char* sql) {
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            log_.Error(std::string("stored settings: ") + sqlite3_errmsg(db_));
            stmt = nullptr;
        }
    }
    void Finish(sqlite3_stmt* stmt, std::string_view key) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            log_.Error("stored settings: could not write \"" + std::string(key) +
                       "\": " + sqlite3_errmsg(db_));
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

    sqlite3* db_;
    Log& log_;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    MemoryStore cache_;
};

bool Exec(sqlite3* db, const char* sql, Log& log) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        log.Error(std::string("stored settings: ") + (err ? err : "error"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Why the file's content cannot be trusted, or "" when it is sound (or could not be checked for
// another reason, such as a lock, which the writes then report).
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

// Whatever rows of the settings table can still be read.
MemoryStore::Values Salvage(sqlite3* db) {
    MemoryStore::Values values;
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr) == SQLITE_OK)
        while (sqlite3_step(all) == SQLITE_ROW)
            if (const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0)))
                values[k] = sqlite3_column_int(all, 1);
    sqlite3_finalize(all);
    return values;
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

sqlite3* OpenFile(const std::string& path, Log& log) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log.Error("stored settings: cannot open " + path + ": " +
                  (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 1000);
    return db;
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

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, Log& log) {
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    sqlite3* db = OpenFile(path, log);
    if (!db) return std::make_unique<MemoryStore>();
    // A damaged file is kept aside, never written over: what can still be read of it is carried
    // into a new file, and the player's coins are not lost without a word.
    MemoryStore::Values carried;
    if (const std::string damage = Damage(db); !damage.empty()) {
        carried = Salvage(db);
        sqlite3_close(db);
        const std::string aside = AsideName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (!ec && std::filesystem::exists(path + "-wal"))
            std::filesystem::rename(path + "-wal", aside + "-wal", ec);
        std::filesystem::remove(path + "-shm");
        const std::string what = "stored settings: " + path + " is damaged (" + damage + ")";
        const std::string kept = std::to_string(carried.size()) + " values read from it";
        if (ec) {
            log.Error(what + "; cannot keep it aside (" + ec.message() + "); the " + kept +
                      " are kept in memory only");
            auto memory = std::make_unique<MemoryStore>();
            for (const auto& [key, value] : carried) memory->SetInt(key, value);
            return memory;
        }
        log.Error(what + "; kept as " + aside + ", " + kept + " carried over");
        db = OpenFile(path, log);
        if (!db) {
            auto memory = std::make_unique<MemoryStore>();
            for (const auto& [key, value] : carried) memory->SetInt(key, value);
            return memory;
        }
    }
    // A file that can be read but not written still serves its values; writes then log errors.
    Exec(db, "PRAGMA journal_mode=WAL", log);
    Exec(db, "PRAGMA synchronous=NORMAL", log);
    Exec(db,
         "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT "
         "NULL)",
         log);
    return std::make_unique<SqliteStore>(db, log, carried);
}

}  // namespace hw
