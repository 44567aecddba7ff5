// The boards' database: the higher score kept per name and a full board making room only for better.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BoardStore.h"

namespace gm::board {
namespace {

namespace fs = std::filesystem;

// Puts a board on one line in list order, so a single comparison covers names, scores and ranking.
// A failed read gives a text that cannot match an expected board.
std::string summary(BoardStore& store, const std::string& board) {
    const std::optional<std::vector<Entry>> entries = store.list(board, 100);
    if (!entries) return "unreadable: " + store.lastError();
    std::string out;
    for (const Entry& e : *entries) out += e.name + ":" + std::to_string(e.score) + " ";
    return out;
}

Entry scored(const std::string& name, std::int32_t score) {
    Entry e;
    e.name = name;
    e.score = score;
    return e;
}

TEST(BoardStore, AFullBoardTakesANewNameOnlyAboveItsLowestEntry) {
    const fs::path db = fs::temp_directory_path() / ("gravemoor-store-" + std::to_string(::getpid()) + ".db");
    fs::remove(db);
    std::string error;
    // Room for three entries a board, so that the first three adds fill it.
    auto store = BoardStore::open(db.string(), error, 3);
    ASSERT_TRUE(store) << error;
    for (const auto& [name, score] : {std::pair{"a", 30}, {"b", 20}, {"c", 10}})
        EXPECT_EQ(store->add("friends", scored(name, score)), BoardStore::AddResult::Stored);
    EXPECT_EQ(store->add("club", scored("z", 1)), BoardStore::AddResult::Stored)
        << "each board has its own room";

    EXPECT_EQ(store->add("friends", scored("d", 10)), BoardStore::AddResult::BoardFull)
        << "a tie is no better";
    EXPECT_EQ(store->add("friends", scored("c", 15)), BoardStore::AddResult::Stored)
        << "a name on the board improves";
    // The lowest entry is now c with 15, after its rise from 10, so 25 beats it and c drops out.
    EXPECT_EQ(store->add("friends", scored("d", 25)), BoardStore::AddResult::Stored);
    EXPECT_EQ(summary(*store, "friends"), "a:30 d:25 b:20 ");
    EXPECT_EQ(summary(*store, "club"), "z:1 ");

    EXPECT_TRUE(store->remove("friends", "d"));
    // Removing a name that is not on the board counts as success.
    EXPECT_TRUE(store->remove("friends", "nobody"));
    // The store is closed before the file is opened again, so the summary below comes from what
    // was saved.
    store.reset();
    store = BoardStore::open(db.string(), error, 3);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(summary(*store, "friends"), "a:30 b:20 ");
    store.reset();
    // SQLite can leave these two companion files beside the database; fs::remove returns false
    // without throwing when one is not there.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
}

}  // namespace
}  // namespace gm::board
