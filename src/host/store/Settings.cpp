#include "host/store/Settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "host/core/Log.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another process briefly holding the file (a backup tool, a second copy
// of the game starting), short enough not to freeze the game for long when it never lets go.
constexpr int kBusyTimeoutMs = 2000;

// What the game stores is a few dozen short keys; a store edited by hand or by another program may
// hold anything. Past these caps a row is skipped with a line (and, like a row of a type the game never
// writes, dropped at the next save), so a hostile store costs little memory and few log lines.
constexpr std::size_t kMaxKeyBytes = 64 * 1024;
constexpr std::size_t kMaxValueBytes = 1 << 20;
constexpr std::size_t kMaxKeys = 10'000;
constexpr std::size_t kMaxSkippedLines = 10;  // then one line counts the rest

constexpr const char* kCreateTable = "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value)";

struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return Statement(stmt);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Only these codes say the file's contents are bad. Anything else (locked, read-only, disk full,
// I/O error) says nothing about the contents, and a good store must not be set aside for it.
bool meansDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A free name next to `file`, e.g. settings.db.damaged-20240131-235959, or ...-235959-2 when two
// stores went bad in the same second.
fs::path asidePath(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".damaged-" + stamp;
    for (int n = 1;; ++n) {
        fs::path candidate = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

}  // namespace

// The _v2 close lets a failed open drop its connection while a statement is still alive; SQLite
// finishes closing when that statement is finalized.
void Settings::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

struct Settings::Opened {
    enum class Problem { None, Damaged, Unusable };
    DbHandle db;
    Values values;
    std::vector<std::string> skipped;  // one error line per row that was not loaded
    Problem problem = Problem::None;
    std::string reason;
};

Settings::~Settings() = default;

// Opens and checks one file, and loads its rows. Writes nothing to the log: the caller decides
// what the outcome means.
Settings::Opened Settings::openFile(const fs::path& file) {
    Opened out;
    using Problem = Opened::Problem;
    auto fail = [&out](int rc, std::string reason) {
        out.problem = meansDamaged(rc) ? Problem::Damaged : Problem::Unusable;
        out.reason = std::move(reason);
        out.db.reset();
        return std::move(out);
    };

    sqlite3* raw = nullptr;
    const int openRc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    out.db.reset(raw);
    if (openRc != SQLITE_OK) return fail(openRc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc));
    sqlite3* db = out.db.get();
    auto dbFailure = [&] { return fail(sqlite3_errcode(db), sqlite3_errmsg(db)); };
    // SQLite quietly falls back to read-only when the file is not writable; every save would fail.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Rollback journal with a sync at every step of the commit: a crash leaves the old or new state.
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return dbFailure();

    // The first read of the file; garbage and truncation show up here.
    Statement check = prepare(db, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return dbFailure();
    if (std::string verdict = columnText(check.get(), 0); verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n',
                     ' ');  // the report spans lines; the log line must not
        return fail(SQLITE_CORRUPT, "integrity check failed: " + verdict);
    }
    check.reset();

    Statement objects = prepare(db, "SELECT count(*) FROM sqlite_master");
    if (!objects || sqlite3_step(objects.get()) != SQLITE_ROW) return dbFailure();
    const bool fresh = sqlite3_column_int64(objects.get(), 0) == 0;
    objects.reset();
    if (fresh) {
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return dbFailure();
        return out;
    }

    // Someone else's database, or a store of a layout this game never wrote.
    Statement columns = prepare(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid");
    if (!columns) return dbFailure();
    std::string layout;
    int rc;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
        layout +=
            columnText(columns.get(), 0) + ":" + std::to_string(sqlite3_column_int(columns.get(), 1)) + " ";
    if (rc != SQLITE_DONE) return dbFailure();
    columns.reset();
    if (layout != "key:1 value:0 ")
        return fail(SQLITE_NOTADB, "no settings table with the columns key and value");

    Statement rows = prepare(db, "SELECT key, value FROM settings");
    if (!rows) return dbFailure();
    std::size_t skipped = 0;
    const auto skip = [&](std::string_view key, const std::string& why) {
        if (++skipped <= kMaxSkippedLines)
            out.skipped.push_back("Settings store " + file.string() + ": skipped key \"" + printable(key) +
                                  "\" " + why);
    };
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        // Sizes first, so that an oversized key or value is never copied.
        const int type = sqlite3_column_type(rows.get(), 1);
        const auto keyBytes = static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0));
        const auto valueBytes =
            type == SQLITE_TEXT ? static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 1)) : 0;
        if (keyBytes > kMaxKeyBytes || valueBytes > kMaxValueBytes || out.values.size() >= kMaxKeys) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
            const std::string_view key(text ? text : "", text ? std::min(keyBytes, kMaxKeyBytes) : 0);
            skip(key, keyBytes > kMaxKeyBytes
                          ? "with a name longer than " + std::to_string(kMaxKeyBytes) + " bytes"
                      : valueBytes > kMaxValueBytes
                          ? "holding text longer than " + std::to_string(kMaxValueBytes) + " bytes"
                          : "past the " + std::to_string(kMaxKeys) + " keys that are read");
            continue;
        }
        std::string key = columnText(rows.get(), 0);
        if (type == SQLITE_TEXT) {
            out.values.insert_or_assign(std::move(key), columnText(rows.get(), 1));
            continue;
        }
        const sqlite3_int64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(rows.get(), 1) : 0;
        if (type == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
            out.values.insert_or_assign(std::move(key), static_cast<int32_t>(number));
            continue;
        }
        const char* what = type == SQLITE_INTEGER ? "an integer outside 32 bits"
                           : type == SQLITE_FLOAT ? "a real number"
                           : type == SQLITE_BLOB  ? "binary data"
                                                  : "null";
        skip(key, std::string("holding ") + what + "; only 32-bit integers and strings are kept");
    }
    if (rc != SQLITE_DONE) return dbFailure();
    if (skipped > kMaxSkippedLines)
        out.skipped.push_back("Settings store " + file.string() + ": skipped " +
                              std::to_string(skipped - kMaxSkippedLines) + " more keys");
    return out;
}

std::unique_ptr<Settings> Settings::inMemory() {
    return std::unique_ptr<Settings>(new Settings());
}

fs::path Settings::backupOf(const fs::path& file) {
    return fs::path(file.string() + ".bak");
}

// The restored store is written whole under a name of its own and then renamed into place, so that
// a game stopped during the restore leaves the store missing (and restored again at the next
// launch), never an empty store that the backup would then be brought down to.
bool Settings::restoreInto(const fs::path& file, const Values& values, std::string& failure) {
    const fs::path part(file.string() + ".restoring");
    std::error_code ec;
    fs::remove(part, ec);  // what a restore cut short left
    fs::remove(part.string() + "-journal", ec);
    Opened made = openFile(part);
    if (made.problem != Opened::Problem::None) {
        failure = made.reason;
        return false;
    }
    if (!writeAll(made.db.get(), values, failure)) return false;
    made.db.reset();
    fs::rename(part, file, ec);
    if (ec) failure = ec.message();
    return !ec;
}

std::unique_ptr<Settings> Settings::open(const fs::path& file, Log& log) {
    using Problem = Opened::Problem;
    const std::string store = "Settings store " + file.string();
    const std::string inMemoryOnly = "; settings are kept in memory only for this run";
    // Values from the backup, when there are any, still reach the game for this run.
    auto cannotOpen = [&](const std::string& reason, Values values = {}) {
        log.error(store + " cannot be opened (" + reason + ")" + inMemoryOnly);
        std::unique_ptr<Settings> settings = inMemory();
        settings->values_ = std::move(values);
        return settings;
    };
    // A damaged file is kept, under a free name next to it, for the player or a tool to look at.
    std::error_code ec;
    auto moveAside = [&](const fs::path& damaged) {
        const fs::path aside = asidePath(damaged);
        fs::rename(damaged, aside, ec);
        return ec ? "could not be moved aside (" + ec.message() + ")" : "moved it to " + aside.string();
    };

    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return cannotOpen(ec.message());

    const fs::path backupFile = backupOf(file);
    const bool hadStore = fs::exists(fs::symlink_status(file, ec));
    const bool hadBackup = fs::exists(fs::symlink_status(backupFile, ec));
    // Opened after the store, unless the store is missing: nothing is made next to a store that
    // cannot be used.
    Opened backup;
    bool backupOpened = false;
    auto openBackup = [&] {
        if (!backupOpened) backup = openFile(backupFile);  // made empty when there was none
        backupOpened = true;
    };

    // A store that is gone while its backup holds settings (a copy that left it behind, a restore
    // cut short) is restored like a damaged one.
    Opened opened;
    std::string restoring;  // the line that tells why the store is restored; empty when it is not
    if (!hadStore && hadBackup) openBackup();
    if (backupOpened && backup.problem == Problem::None && !backup.values.empty()) {
        restoring = store + " is missing; restored the settings from its backup " + backupFile.string();
    } else {
        opened = openFile(file);
        if (opened.problem == Problem::Unusable) return cannotOpen(opened.reason);
    }
    openBackup();
    const bool restorable = hadBackup && backup.problem == Problem::None;
    bool backupSaid = false;  // a line already told what is wrong with the backup

    if (opened.problem == Problem::Damaged) {
        const std::string damaged = store + " is damaged (" + opened.reason + ")";
        const std::string moved = moveAside(file);
        if (ec) {
            log.error(damaged + " and " + moved +
                      (restorable ? "; the settings of its backup are kept in memory only for this run"
                                  : inMemoryOnly));
            std::unique_ptr<Settings> settings = inMemory();
            if (restorable) settings->values_ = std::move(backup.values);
            return settings;
        }
        std::string outcome = "started with empty settings";
        if (restorable)
            outcome = "restored the settings from its backup " + backupFile.string();
        else if (backup.problem == Problem::Damaged)
            outcome += "; its backup is damaged too (" + backup.reason + "), " + moveAside(backupFile);
        else if (backup.problem == Problem::Unusable)
            outcome += "; its backup " + backupFile.string() + " cannot be opened (" + backup.reason + ")";
        const std::string line = damaged + "; " + moved + " and " + outcome;
        backupSaid = true;
        if (backup.problem == Problem::Damaged && !ec) backup = openFile(backupFile);
        if (restorable) {
            restoring = line;
        } else {
            log.error(line);
            opened = openFile(file);
            if (opened.problem != Problem::None) return cannotOpen(opened.reason);
        }
    } else if (backup.problem == Problem::Damaged) {
        // The store is good and holds everything; the backup is written anew from it.
        const std::string moved = moveAside(backupFile);
        log.error("Settings backup " + backupFile.string() + " is damaged (" + backup.reason + "); " + moved +
                  (ec ? "; the store is saved without one" : " and wrote a new one from the store"));
        backupSaid = true;
        if (!ec) backup = openFile(backupFile);
    }

    if (!restoring.empty()) {
        log.error(restoring);
        std::string failure;
        if (!restoreInto(file, backup.values, failure)) return cannotOpen(failure, std::move(backup.values));
        opened = openFile(file);
        if (opened.problem != Problem::None) return cannotOpen(opened.reason, std::move(backup.values));
    }
    if (backup.problem != Problem::None && !backupSaid)
        log.error("Settings backup " + backupFile.string() + " cannot be used (" + backup.reason +
                  "); the store is saved without one");

    for (const std::string& line : opened.skipped) log.error(line);
    std::unique_ptr<Settings> settings = inMemory();
    settings->values_ = std::move(opened.values);
    settings->db_ = std::move(opened.db);
    settings->path_ = file;
    settings->log_ = &log;
    settings->backupDb_ = std::move(backup.db);
    // A backup that missed the last save (the game was stopped between the two) or was just made
    // is brought up to the store.
    if (backup.values != settings->values_) settings->saveBackup();
    return settings;
}

int32_t Settings::getInt(std::string_view key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void Settings::set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        return;
    }
    dirty_ = true;
}

void Settings::setInt(std::string_view key, int32_t value) {
    set(key, value);
}

void Settings::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Settings::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool Settings::save() {
    if (!db_) return true;
    if (!dirty_) {
        if (backupStale_) saveBackup();
        return true;
    }
    std::string failure;
    if (!writeAll(db_.get(), values_, failure)) {
        if (failure != failureShown_)
            log_->error("Settings store " + path_.string() + " could not be saved (" + failure +
                        "); the changes are kept in memory");
        failureShown_ = std::move(failure);
        return false;
    }
    dirty_ = false;
    failureShown_.clear();
    saveBackup();
    return true;
}

// Only after the store itself committed: a backup never runs ahead of the store.
bool Settings::saveBackup() {
    if (!backupDb_) return false;
    std::string failure;
    if (!writeAll(backupDb_.get(), values_, failure)) {
        if (failure != backupFailureShown_)
            log_->error("Settings backup " + backupOf(path_).string() + " could not be written (" + failure +
                        "); the store itself holds the settings");
        backupFailureShown_ = std::move(failure);
        backupStale_ = true;
        return false;
    }
    backupStale_ = false;
    backupFailureShown_.clear();
    return true;
}

// One transaction that replaces every row: the commit is the single moment the file changes from
// the old settings to the new ones.
bool Settings::writeAll(sqlite3* db, const Values& values, std::string& failure) {
    auto abandon = [&] {
        failure = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return abandon();
    if (sqlite3_exec(db, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK) return abandon();
    Statement insert = prepare(db, "INSERT INTO settings(key, value) VALUES(?1, ?2)");
    if (!insert) return abandon();
    sqlite3_stmt* stmt = insert.get();
    for (const auto& [key, value] : values) {
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const auto* number = std::get_if<int32_t>(&value))
            sqlite3_bind_int(stmt, 2, *number);
        else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text64(stmt, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) return abandon();
        sqlite3_reset(stmt);
    }
    insert.reset();
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return abandon();
    return true;
}

fs::path defaultDataDir() {
    // Relative values are invalid for XDG variables and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "gravemoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "gravemoor";
    return fs::path(".") / "gravemoor-data";
}

}  // namespace gm
