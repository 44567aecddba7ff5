#pragma once

// The boards' entries in one SQLite database: one entry per board and name, the higher score kept.
// WAL journal, full sync and one transaction per change, so a change reported done survives the
// process being killed at any moment after. Safe to call from several threads at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace gm::board {

struct Entry {
    std::string name;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string text;
    std::string date;  // UTC, "YYYY-MM-DDTHH:MM:SSZ", written by the store
};

// A board holds at most this many names; past it a new name must beat the lowest entry, which it
// replaces.
inline constexpr std::int64_t kMaxEntriesPerBoard = 10000;

class BoardStore {
public:
    enum class AddResult { Stored, BoardFull, Failed };

    // Opens or creates the database; nothing, with `error` set, when it cannot be opened or set up.
    // `maxEntries` (>= 1) is the most names one board holds.
    static std::unique_ptr<BoardStore> open(const std::string& path, std::string& error,
                                            std::int64_t maxEntries = kMaxEntriesPerBoard);
    ~BoardStore();
    BoardStore(const BoardStore&) = delete;
    BoardStore& operator=(const BoardStore&) = delete;

    // Stores the entry under (board, entry.name) unless that name already holds a score at least as
    // high; the date is now. Stored means the board holds the name with the higher of the two scores.
    AddResult add(const std::string& board, const Entry& entry);
    // Removes the name; false only when the database failed (a missing name is no failure).
    bool remove(const std::string& board, const std::string& name);
    // At most `limit` entries, highest score first, equal scores by earlier date then name.
    std::optional<std::vector<Entry>> list(const std::string& board, std::int64_t limit);

    // What the database said about the last failure.
    std::string lastError() const {
        std::lock_guard lock(mutex_);
        return lastError_;
    }

private:
    BoardStore(sqlite3* db, std::int64_t maxEntries) : db_(db), maxEntries_(maxEntries) {}
    bool exec(const char* sql);

    sqlite3* db_;
    std::int64_t maxEntries_;
    mutable std::mutex mutex_;
    std::string lastError_;
};

}  // namespace gm::board
