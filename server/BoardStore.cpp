/*
 * Keeps board entries in SQLite over one connection, which add(), remove() and list() use under
 * the same mutex, so one call finishes before the next starts. open() hands out a store only once
 * the journal mode, table and index are in place. add() reads, decides and writes inside one
 * transaction, so a refusal or failure partway leaves the board as it was. Failures put SQLite's
 * message in lastError_.
 */
#include "BoardStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>

namespace gm::board {
namespace {

// The fixed-width form makes text order equal time order, which the ORDER BY date clauses rely on.
// Dates within one second are equal, so the name settles those ties.
std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// One prepared statement, finalised on every path out.
class Statement {
public:
    // A failed prepare leaves stmt_ null; step() then answers SQLITE_ERROR, so callers need to
    // check only the step.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as utcNow()'s result
        // may be bound.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::unique_ptr<BoardStore> BoardStore::open(const std::string& path, std::string& error,
                                             std::int64_t maxEntries) {
    assert(maxEntries >= 1 && "a board must hold at least one entry");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which holds the message and has to be
        // closed; closing null does nothing.
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns db, so the failure return below closes it. The floor of 1 holds
    // even when assert is compiled out: with 0, an empty board would count as full and have no
    // lowest entry to evict.
    std::unique_ptr<BoardStore> store(new BoardStore(db, std::max<std::int64_t>(maxEntries, 1)));
    sqlite3_busy_timeout(db, 5000);
    // WAL with full sync: a commit is on disk before add() returns, and a reader never blocks it.
    const bool ready =
        store->exec("PRAGMA journal_mode=WAL") && store->exec("PRAGMA synchronous=FULL") &&
        store->exec(
            "CREATE TABLE IF NOT EXISTS entries ("
            " board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
            " seconds INTEGER NOT NULL, text TEXT NOT NULL, date TEXT NOT NULL,"
            " PRIMARY KEY (board, name))") &&
        store->exec("CREATE INDEX IF NOT EXISTS entries_by_score ON entries (board, score DESC)");
    // SQLite may keep another journal mode without reporting an error, so the mode is read back.
    // Declared after store, this statement is finalised before a failed setup closes the
    // connection.
    Statement mode(db, "PRAGMA journal_mode");
    if (!ready || mode.step() != SQLITE_ROW || mode.text(0) != "wal") {
        error = path + ": cannot be set up: " + (ready ? "no WAL journal" : store->lastError_);
        return nullptr;
    }
    return store;
}

BoardStore::~BoardStore() {
    sqlite3_close(db_);
}

bool BoardStore::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

BoardStore::AddResult BoardStore::add(const std::string& board, const Entry& entry) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock now, so no other connection can change the board between the
    // reads below and the write.
    if (!exec("BEGIN IMMEDIATE")) return AddResult::Failed;
    const auto fail = [&](AddResult result) {
        // Read before ROLLBACK, which would replace the connection's message.
        if (result == AddResult::Failed) lastError_ = sqlite3_errmsg(db_);
        exec("ROLLBACK");
        return result;
    };

    Statement existing(db_, "SELECT score FROM entries WHERE board = ?1 AND name = ?2");
    existing.bind(1, board).bind(2, entry.name);
    const int found = existing.step();
    if (found == SQLITE_ROW) {
        // An equal score also keeps the old row with its date, seconds and text: over a stored
        // 300, a new 300 changes nothing and 301 replaces it.
        if (existing.integer(0) >= entry.score)
            return exec("COMMIT") ? AddResult::Stored : fail(AddResult::Failed);
    } else if (found != SQLITE_DONE) {
        return fail(AddResult::Failed);
    } else {
        Statement count(db_, "SELECT COUNT(*) FROM entries WHERE board = ?1");
        if (count.bind(1, board).step() != SQLITE_ROW) return fail(AddResult::Failed);
        if (count.integer(0) >= maxEntries_) {
            // The exact reverse of list()'s order, so the entry ranked last goes: among equal
            // scores, the newest. On a full board whose lowest score is 50, a new name with 50
            // gets BoardFull and one with 51 takes that place.
            Statement lowest(db_,
                             "SELECT name, score FROM entries WHERE board = ?1"
                             " ORDER BY score ASC, date DESC, name DESC LIMIT 1");
            if (lowest.bind(1, board).step() != SQLITE_ROW) return fail(AddResult::Failed);
            if (lowest.integer(1) >= entry.score) return fail(AddResult::BoardFull);
            Statement evict(db_, "DELETE FROM entries WHERE board = ?1 AND name = ?2");
            if (evict.bind(1, board).bind(2, lowest.text(0)).step() != SQLITE_DONE)
                return fail(AddResult::Failed);
        }
    }

    Statement put(db_,
                  "INSERT OR REPLACE INTO entries (board, name, score, seconds, text, date)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    put.bind(1, board).bind(2, entry.name).bind(3, entry.score).bind(4, entry.seconds).bind(5, entry.text);
    put.bind(6, utcNow());
    if (put.step() != SQLITE_DONE || !exec("COMMIT")) return fail(AddResult::Failed);
    return AddResult::Stored;
}

bool BoardStore::remove(const std::string& board, const std::string& name) {
    std::lock_guard lock(mutex_);
    Statement erase(db_, "DELETE FROM entries WHERE board = ?1 AND name = ?2");
    if (erase.bind(1, board).bind(2, name).step() == SQLITE_DONE) return true;
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

std::optional<std::vector<Entry>> BoardStore::list(const std::string& board, std::int64_t limit) {
    std::lock_guard lock(mutex_);
    Statement rows(db_,
                   "SELECT name, score, seconds, text, date FROM entries WHERE board = ?1"
                   " ORDER BY score DESC, date ASC, name ASC LIMIT ?2");
    rows.bind(1, board).bind(2, limit);
    std::vector<Entry> out;
    int status;
    while ((status = rows.step()) == SQLITE_ROW)
        out.push_back({rows.text(0), static_cast<std::int32_t>(rows.integer(1)),
                       static_cast<std::int32_t>(rows.integer(2)), rows.text(3), rows.text(4)});
    // Rows read before a failure are dropped, so a caller never takes part of a board for the
    // whole.
    if (status != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    return out;
}

}  // namespace gm::board
