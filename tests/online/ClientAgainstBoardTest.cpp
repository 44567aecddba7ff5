// The game's client against the real board server (the game's own board, on a free loopback
// port): what a player's posts leave on the board, as the client reads it back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "LocalBoard.h"
#include "fixtures/HostFixture.h"
#include "host/net/Web.h"
#include "online/BoardSettings.h"
#include "online/dreamloLeaderBoard.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ClientAgainstBoardTest : public HostFixture {
protected:
    ClientAgainstBoardTest() {
        dir_ = fs::temp_directory_path() / ("gravemoor-own-board-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        startBoard();
        game::board::boardFlags().localBoard = [this]() -> std::optional<game::board::BoardAddress> {
            return game::board::BoardAddress{board_->url, board_->writeCode, board_->readCode};
        };
        host().settings().setInt("FirstTimeStartingGame1", 1);
        host().settings().setString("UsernameKey", "Ann");
    }
    ~ClientAgainstBoardTest() override {
        web_.reset();
        board_.reset();
        game::board::boardFlags() = {};
        fs::remove_all(dir_);
    }

    void startBoard() {
        board_.reset();
        std::string error;
        board_ = gm::board::startLocalBoard((dir_ / "board.db").string(), error);
        ASSERT_TRUE(board_) << error;
    }

    // A client as the level places it, with no address of its own: it takes the game's board.
    dreamloLeaderBoard& client() {
        SceneObject& o = make("dreamloPrefab", nullptr, false);
        dreamloLeaderBoard& c = add<dreamloLeaderBoard>(o);
        c.ShowOnFirstTime = &make("NamePrompt", nullptr, false);
        o.setActive(true);
        return c;
    }

    void awaitReplies() {
        for (int i = 0; i < 1000 && web_->running() > 0; ++i) {
            frames(1);
            std::this_thread::sleep_for(2ms);
        }
        frames(2);
        ASSERT_EQ(web_->running(), 0u);
    }

    fs::path dir_;
    std::optional<gm::board::LocalBoard> board_;
    std::unique_ptr<Web> web_ = std::make_unique<Web>();
};

TEST_F(ClientAgainstBoardTest, PostsAreListedOnePerNameHighestFirstWithNothingInjected) {
    dreamloLeaderBoard& poster = client();
    frames(1);
    poster.AddScore("Ann", 300);
    poster.AddScore("Ann", 200);  // the lower score of the same name changes nothing
    awaitReplies();
    // A name built to forge a row: the bar goes in the cleaning, the line feed is escaped and the
    // board keeps control characters out, so no row of 999 appears. (A client of its own: the
    // throttle allows the first one three attempts, its start post among them.)
    dreamloLeaderBoard& forger = client();
    frames(1);
    forger.AddScore("Bob|999\nEve", 150);
    awaitReplies();

    dreamloLeaderBoard& reader = client();  // a throttle of its own
    frames(1);
    awaitReplies();
    reader.LoadScores();
    awaitReplies();
    const auto entries = reader.ToListHighToLow();
    ASSERT_FALSE(entries.empty()) << reader.highScores;
    EXPECT_EQ(entries[0].playerName, "Ann");
    EXPECT_EQ(entries[0].score, 300);
    EXPECT_FALSE(entries[0].dateString.empty()) << "the board dates its entries";
    for (const auto& e : entries) {
        EXPECT_NE(e.score, 999) << reader.highScores;
        EXPECT_EQ(e.playerName.find_first_of("|\n"), std::string::npos);
        if (e.playerName != "Ann") {
            EXPECT_EQ(e.score, 150) << reader.highScores;
        }
    }
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.playerName == "Ann"; }),
        1);
    EXPECT_EQ(entries.size(), 2u) << "the forged name is stored as one entry: " << reader.highScores;
}

TEST_F(ClientAgainstBoardTest, TheBoardKeepsItsScoresOverARestartWithNewCodes) {
    dreamloLeaderBoard& first = client();
    frames(1);
    first.AddScore("Ann", 4200);
    awaitReplies();
    const std::string oldWrite = board_->writeCode;

    startBoard();  // the next launch of the game
    EXPECT_NE(board_->writeCode, oldWrite);
    dreamloLeaderBoard& next = client();
    frames(1);
    awaitReplies();  // its start post (the stored name, its best of 0) is kept out by the 4200
    next.LoadScores();
    awaitReplies();
    const auto entries = next.ToListHighToLow();
    ASSERT_EQ(entries.size(), 1u) << next.highScores;
    EXPECT_EQ(entries[0].score, 4200);
}

}  // namespace
}  // namespace gm::test
