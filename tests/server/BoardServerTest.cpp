// The board server over loopback: what the game's client posts and lists, and what it refuses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "BoardClient.h"
#include "BoardServer.h"
#include "BoardStore.h"

namespace gm::board {
namespace {

namespace fs = std::filesystem;
using test::rawGet;

// The codes of the friends board. The write code is unusual enough that finding it in a log line
// can only mean the code itself was logged.
constexpr const char* kWrite = "Wr1te-c0de";
constexpr const char* kRead = "read-c0de";

// A server on a free loopback port with a fresh database; keeps every log line it wrote.
class BoardServerTest : public ::testing::Test {
protected:
    // The folder carries the test's name and the process id, so tests run in parallel do not share
    // a database. The wide rate limit keeps it out of the way of tests that are not about it.
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("gravemoor-board-" + test + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        startServer({1000, 1000});
    }
    void TearDown() override {
        // The server goes first: its log callback uses log_ and logMutex_, which are declared
        // after server_ and so would be destroyed before it. Stopping it here also means that its
        // last lines are in the log when the check below runs.
        server_.reset();
        for (const std::string& line : logLines())
            EXPECT_EQ(line.find(kWrite), std::string::npos) << "a write code was logged: " << line;
        fs::remove_all(dir_);
    }

    // Also serves as a restart in the middle of a test. The old server is destroyed before the new
    // one opens the same database file, and the folder is left alone, so stored entries carry
    // over.
    void startServer(RateLimit limit) {
        server_.reset();
        ServerOptions options;
        options.dbPath = (dir_ / "board.db").string();
        options.boards = {{"friends", kWrite, kRead}, {"club", "club-w", "club-r"}};
        options.rateLimit = limit;
        // The lock lets the server log from another thread while a test copies the lines.
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        };
        std::string error;
        server_ = BoardServer::start(options, error);
        ASSERT_TRUE(server_) << error;
        ASSERT_GT(server_->port(), 0);
    }

    test::RawReply get(const std::string& target) { return rawGet(server_->port(), target); }
    // Takes the rest of the target already escaped, as name/score with an optional number and text
    // after it, and returns the body, which is the board after the add or empty on a refusal.
    std::string add(const std::string& rest) {
        return get(std::string("/") + kWrite + "/add-pipe/" + rest).body;
    }
    std::string list() { return get(std::string("/") + kRead + "/pipe").body; }
    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    fs::path dir_;
    std::unique_ptr<BoardServer> server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// Splits a reply into lines and fields. Empty fields are kept, so "Ann|300|0||" gives five fields,
// the last two empty, and an empty body gives no rows.
std::vector<std::vector<std::string>> rowsOf(const std::string& body) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1) {
        std::vector<std::string> fields;
        const std::string line = body.substr(start, end - start);
        std::size_t from = 0;
        for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            fields.push_back(line.substr(from, bar - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    // start stands just past the last line feed, which is the end of the body only if the body is
    // empty or ends with one.
    EXPECT_EQ(start, body.size()) << "the reply's last line has no line feed: " << body;
    return rows;
}

// The three adds give all the optional parts or none of them, and are posted in an order that is
// also the order by score; the negative score must be accepted and come last.
TEST_F(BoardServerTest, PostsAreListedHighestFirstWithTheServersDate) {
    EXPECT_EQ(get(std::string("/") + kWrite + "/add-pipe/Rick+Grimes/1200").status, 200);
    add("Ann/300/95/Crypt+run");
    const std::string replyOfThird = add("Zed/-5");

    const auto rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rowsOf(replyOfThird), rows) << "an add answers with the board";
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_TRUE(std::regex_match(row[4], utc)) << row[4];
    }
    // Left-out parts are listed as 0 and an empty text, and the plus in the name has become a
    // space.
    EXPECT_EQ((std::vector<std::string>{rows[0][0], rows[0][1], rows[0][2], rows[0][3]}),
              (std::vector<std::string>{"Rick Grimes", "1200", "0", ""}));
    EXPECT_EQ((std::vector<std::string>{rows[1][0], rows[1][1], rows[1][2], rows[1][3]}),
              (std::vector<std::string>{"Ann", "300", "95", "Crypt run"}));
    EXPECT_EQ(rows[2][0] + "|" + rows[2][1], "Zed|-5");

    // The client's own list request, the top N, and a board of its own that the others do not see.
    EXPECT_EQ(rowsOf(get(std::string("/") + kRead + "/pipe/10").body), rows);
    EXPECT_EQ(rowsOf(get(std::string("/") + kRead + "/pipe/2").body),
              (std::vector<std::vector<std::string>>{rows[0], rows[1]}));
    EXPECT_EQ(get(std::string("/") + kRead + "/pipe/0").body, "");
    EXPECT_EQ(get("/club-r/pipe/10").status, 200);
    EXPECT_EQ(get("/club-r/pipe/10").body, "");
}

// A lower score must leave the whole entry alone, its number and text included, while a higher one
// replaces all of them together.
TEST_F(BoardServerTest, OneEntryPerNameKeepsTheHigherScore) {
    add("Ann/300/10/first");
    add("Ann/200/20/lower");  // the game posts its best again and again: harmless
    auto rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1] + "|" + rows[0][2] + "|" + rows[0][3], "300|10|first");

    add("Ann/450/30/higher");
    add("ann/100");  // names are told apart by case
    rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0] + "|" + rows[0][1] + "|" + rows[0][2] + "|" + rows[0][3], "Ann|450|30|higher");
    EXPECT_EQ(rows[1][0], "ann");

    // Kept across a restart on the same database.
    startServer({1000, 1000});
    // Whole rows are compared, so the date must come from the database and not be set anew at the
    // restart.
    EXPECT_EQ(rowsOf(list()), rows);
}

TEST_F(BoardServerTest, BarsAndLineFeedsInANameNeverMakeRowsOfTheirOwn) {
    // Decoded, the name is "Eve|999999|0||2030-01-01", a line feed and "Mallory|888888", a forged
    // row if it were stored as sent. Without the bars and the line feed it is one odd name with
    // the score 10.
    add("Eve%7c999999%7c0%7c%7c2030-01-01%0aMallory%7c888888/10");
    // The name holds a carriage return, line feed, tab, delete and a two-byte C1 control, then a
    // bar sent raw and one sent escaped. All must go, which leaves "Robert".
    add("Rob%0d%0a%09%7f%c2%85ert|%7C/20/5/line%0aone|two");
    const auto rows = rowsOf(list());
    ASSERT_EQ(rows.size(), 2u) << list();
    EXPECT_EQ(rows[0][0] + "|" + rows[0][1] + "|" + rows[0][3], "Robert|20|lineonetwo");
    EXPECT_EQ(rows[1][0] + "|" + rows[1][1], "Eve99999902030-01-01Mallory888888|10");
    for (const auto& row : rows) EXPECT_EQ(row.size(), 5u);
}

// Ann is stored with 300 beforehand and most of the bad adds carry 900 for her, so one that
// slipped through would raise her score and show in the final comparison.
TEST_F(BoardServerTest, RefusesBadRequestsWithAnEmptyBodyAndStoresNothing) {
    add("Ann/300");
    const std::string before = list();
    const std::string w = std::string("/") + kWrite;
    // One byte over the limit, so the refusal is tested right at its edge.
    const std::string longName(kMaxNameBytes + 1, 'n');
    struct Case {
        std::string target;
        int status;
    };
    // The statuses follow a pattern: 400 for a part that cannot be read or stored, 404 for an
    // unknown code, command or number of parts, 403 for a read code asking for a change, 414 for a
    // target that is too long. The name "+%7c+%0a" is refused because nothing is left of it once
    // blanks, bar and line feed are gone.
    const std::vector<Case> cases = {
        {w + "/add-pipe/Bad%zzEscape/10", 400},
        {w + "/add-pipe/Cut%4/10", 400},
        {w + "/add-pipe/Latin%ff/10", 400},
        {w + "/add-pipe/Over%c0%afLong/10", 400},
        {w + "/add-pipe//10", 400},
        {w + "/add-pipe/+%7c+%0a/10", 400},
        {w + "/add-pipe/" + longName + "/10", 400},
        {w + "/add-pipe/Ann/12a", 400},
        {w + "/add-pipe/Ann/2147483648", 400},
        {w + "/add-pipe/Ann/900/1x", 400},
        {w + "/add-pipe/Ann/900/1/t/extra", 404},
        {w + "/add-pipe/Ann", 404},
        {w + "/add-pipe/Ann/900/1/" + std::string(kMaxTextBytes + 1, 't'), 400},
        {w + "/add-pipe/Ann/" + std::string(kMaxTargetBytes, '9'), 414},
        {"/unknown-code/add-pipe/Ann/900", 404},
        {"//add-pipe/Ann/900", 404},
        {"//pipe", 404},
        {"/", 404},
        {std::string("/") + kRead + "/add-pipe/Ann/900", 403},
        {std::string("/") + kRead + "/delete/Ann", 403},
        {"/club-w/delete/Ann", 200},  // another board's write code reaches only that (empty) board
        {w + "/frobnicate/Ann", 404},
        {std::string("/") + kRead + "/pipe/-1", 400},
        {std::string("/") + kRead + "/pipe/ten", 400},
    };
    for (const Case& c : cases) {
        const test::RawReply reply = get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.body, "") << c.target;
    }
    EXPECT_EQ(list(), before);
}

TEST_F(BoardServerTest, DeleteNeedsTheWriteCode) {
    add("Ann/300");
    add("Bob/200");
    EXPECT_EQ(get(std::string("/") + kRead + "/delete/Ann").body, "");
    const std::string reply = get(std::string("/") + kWrite + "/delete/Ann").body;
    const auto rows = rowsOf(reply);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "Bob");
    // The delete answers with the board as it now stands, so a fresh list must give the same text.
    EXPECT_EQ(list(), reply);
}

TEST_F(BoardServerTest, ASenderOverTheRateLimitIsRefusedUntilItWaits) {
    startServer({3, 20});  // three at once, one more every 50 ms
    for (int i = 0; i < 3; ++i) EXPECT_EQ(get(std::string("/") + kRead + "/pipe").status, 200) << i;
    // The reads have spent the burst and it is a write that is refused, so both codes draw on the
    // one allowance of the sender's address.
    const test::RawReply refused = get(std::string("/") + kWrite + "/add-pipe/Ann/300");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, "");
    // At 20 a second, 120 ms give back two requests, 120 / 50 = 2.4, and two are needed: the add
    // and the list after it.
    usleep(120'000);
    EXPECT_EQ(get(std::string("/") + kWrite + "/add-pipe/Ann/300").status, 200);
    EXPECT_EQ(rowsOf(list()).size(), 1u);
}

// The times are passed in, so the refill is tested to the millisecond without sleeping.
TEST(BoardRateLimiter, RefillsAtItsRateUpToItsBurstPerAddress) {
    RateLimiter limiter({2, 1});
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0)) << "each address has a bucket of its own";
    // After 900 ms at one a second the bucket holds 0.9, short of a whole request. The refusal
    // must not discard that fraction, or the call at 1100 ms would fail too.
    EXPECT_FALSE(limiter.allow("a", t0 + std::chrono::milliseconds(900)));
    EXPECT_TRUE(limiter.allow("a", t0 + std::chrono::milliseconds(1100)));
    // A long wait gives back no more than the burst.
    const auto later = t0 + std::chrono::hours(1);
    // An hour would refill 3600 requests, but the bucket holds two, so the third call is refused.
    EXPECT_TRUE(limiter.allow("a", later));
    EXPECT_TRUE(limiter.allow("a", later));
    EXPECT_FALSE(limiter.allow("a", later));
}

TEST(BoardServerStart, RefusesWhatItCannotServe) {
    std::string error;
    ServerOptions options;
    options.dbPath = "/nonexistent/folder/board.db";
    options.boards = {{"friends", kWrite, kRead}};
    EXPECT_FALSE(BoardServer::start(options, error));
    EXPECT_NE(error.find("/nonexistent/folder/board.db"), std::string::npos) << error;

    // The database path is still the unusable one, so the exact error below also shows that the
    // boards are checked before the database is opened.
    options.boards.clear();
    EXPECT_FALSE(BoardServer::start(options, error));
    EXPECT_EQ(error, "no boards to serve");
}

}  // namespace
}  // namespace gm::board
