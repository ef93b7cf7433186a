// Stored settings: integers by string key that outlive the game. An absent key reads 0.
// Every write is committed at once; a write that fails is logged as an error and the game goes
// on with the value kept in memory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hw {

class Log;

class Store {
  public:
    virtual ~Store() = default;
    virtual int GetInt(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Puts every write so far into the store's own file on disk (the app is about to be sent to
    // the background or ended, and may not run again). False when that fails. Safe to call from
    // another thread than the game's.
    virtual bool Flush() { return true; }
};

// A store that lives in memory only (tests, headless runs that must not touch the disk).
class MemoryStore : public Store {
  public:
    using Values = std::map<std::string, int, std::less<>>;

    int GetInt(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;

  private:
    Values values_;
};

// A store kept in an SQLite file (write-ahead log, each write its own transaction).
// Opening a file that cannot be opened or created logs an error and keeps values in memory. A
// file that fails its integrity check (or is no database) is renamed "<path>.damaged-N", the
// values that can still be read from it are carried into a new file, and an error says so.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, Log& log);

// The default file: $XDG_DATA_HOME/hatchway/settings.db (or ~/.local/share/...).
std::string DefaultStorePath();

}  // namespace hw
