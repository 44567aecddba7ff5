#pragma once
// The player's stored settings: best score, coins, revive points, player name, menu flags.
// Values live in memory; save() writes them all to an SQLite file in one transaction, so a crash or
// power cut during a save leaves either the old or the new settings on disk, never a mix.
// After each save the same values go, in a transaction of their own, to a backup next to the store
// (backupOf()): a store damaged outside the game (a bad disk, a copy cut short) is then replaced
// from the backup rather than lost.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace gm {

class Log;

class Settings {
public:
    // No file behind it; save() does nothing and returns true. For tests and as the fallback when
    // the file cannot be used.
    static std::unique_ptr<Settings> inMemory();

    // Opens the store at `file`, creating missing folders and the file. Never fails: a damaged store
    // (not a database, wrong layout, failed integrity check) is renamed to a unique name next to it
    // and the settings are restored from the backup, with one error line that says where the store
    // went. When the backup is missing or damaged too (a damaged one is renamed as well), the same
    // one line says so and play goes on with empty settings. A backup that is damaged, out of date
    // (a save cut short between the store and its backup) or missing while the store is good is
    // written anew from the store; only a damaged or unusable one takes a line. A missing store
    // whose backup holds settings is restored from it, with one line. A store that cannot
    // be used for any other reason (locked for too long, read-only, unwritable folder) is left as it
    // is; one error line, and the settings live in memory only for this run.
    // Rows the game cannot use are skipped with one line each (the first ten, then a count): a value
    // that is neither a 32-bit integer nor text, a key over 64 KiB, text over 1 MiB, keys past 10,000.
    // `log` must outlive the returned store.
    static std::unique_ptr<Settings> open(const std::filesystem::path& file, Log& log);

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // A key holding a string reads as the default for getInt, and an integer for getString.
    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    // A key holds one value; setting it replaces whatever it held, of either type.
    void setInt(std::string_view key, int32_t value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the whole in-memory state, replacing what the file held. Returns false and writes one
    // error line when that fails; the values stay in memory and the next save tries again. A save that
    // fails for the same reason as the one before (a full disk, at quit when many parts of the game
    // save) writes no further line; one that succeeds ends the quiet.
    // Returns true at once when nothing changed since the last successful save.
    // A backup that cannot be written takes one line (the same quiet as above) and does not fail the
    // save: the store holds the values. The next save tries the backup again, changed or not.
    bool save();

    // Where the backup of the store at `file` lives: "<file>.bak".
    static std::filesystem::path backupOf(const std::filesystem::path& file);

    // The file behind the store; empty when it lives in memory only.
    const std::filesystem::path& path() const { return path_; }

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
    using Value = std::variant<int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    struct Opened;

    Settings() = default;
    static Opened openFile(const std::filesystem::path& file);
    static bool writeAll(sqlite3* db, const Values& values, std::string& failure);
    static bool restoreInto(const std::filesystem::path& file, const Values& values, std::string& failure);
    void set(std::string_view key, Value value);
    bool saveBackup();

    Values values_;
    bool dirty_ = false;              // changed since the last successful save
    std::string failureShown_;        // why the last save failed, once it was logged; empty after a success
    bool backupStale_ = false;        // the backup does not hold the values of the last successful save
    std::string backupFailureShown_;  // as failureShown_, for the backup
    std::filesystem::path path_;
    DbHandle db_;
    DbHandle backupDb_;  // none when the backup cannot be used; the store then saves alone
    Log* log_ = nullptr;
};

// The user's data folder: $XDG_DATA_HOME/gravemoor, else $HOME/.local/share/gravemoor, else
// ./gravemoor-data. Not created here.
std::filesystem::path defaultDataDir();

}  // namespace gm
