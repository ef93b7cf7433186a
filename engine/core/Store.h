// Stored settings: integers by string key that outlive the game. An absent key reads 0.
// Reads and writes work on values in memory and never wait for the disk: the SQLite store writes
// in the background, retries a write the file refuses until it lands, and says once when the
// file cannot take the game's progress (docs/architecture.md, "Stored settings").
#pragma once

#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hw {

class Log;

// Stored values are ints. A sum of them (the coins) stops at the ends of that range rather than
// wrapping around: the most coins a player can have is 2,147,483,647.
constexpr int SaturatedSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
           : sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                   : static_cast<int>(sum);
}

class Store {
  public:
    virtual ~Store() = default;
    virtual int GetInt(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Waits until every write so far is in the store's file, where it survives a crash or kill
    // of the game, for at most `timeout`; false when some write is not (yet) there. Safe to call
    // from another thread than the game's.
    virtual bool WaitUntilWritten(std::chrono::milliseconds timeout) {
        (void)timeout;
        return true;
    }
    // Puts every write so far into the store's own file on disk (the app is about to be sent to
    // the background or ended, and may not run again), waiting a bounded time for writes still
    // under way. False when that fails. Safe to call from another thread than the game's.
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

// How long the SQLite store waits on the file at the ends of a run.
struct StoreTimings {
    // Opening: how long a file that another program holds locked is waited for before the game
    // goes on without the stored values (and then never writes over them).
    std::chrono::milliseconds startWait{8000};
    // Flush and closing: how long writes that another program's lock holds back are waited for
    // (a full disk or an I/O error gets one more attempt instead).
    std::chrono::milliseconds closeWait{2000};
};

// A store kept in an SQLite file (write-ahead log; the writes are committed by a thread of the
// store's own, so that the game never waits for the disk).
// - A file that cannot be opened or created logs an error and keeps values in memory.
// - A file that fails its integrity check (or is no database) is renamed "<path>.damaged-N", the
//   values that can still be read from it are carried into a new file, and an error says so.
// - A file that can be read but not written serves its values and says once that progress will
//   not be saved; one that cannot be read (or stays locked for `startWait`) is never written over.
// - A write the file refuses (full disk, lock, I/O error) is logged once, kept, and retried until
//   it lands; a key's newest value wins.
// Stored values are read as 64-bit integers; one outside the range of an int is read as the
// nearest end of it, with a warning.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, Log& log,
                                       StoreTimings timings = {});

// The default file: $XDG_DATA_HOME/hatchway/settings.db (or ~/.local/share/...).
std::string DefaultStorePath();

}  // namespace hw
