// The board program as run: killed in the middle of adds, every add it answered as stored is in the
// database when it is opened again; a bad codes file refused; SIGTERM a clean stop.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoardClient.h"
#include "BoardStore.h"
#include "fixtures/RunGame.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

namespace gm::board {
namespace {

namespace fs = std::filesystem;

// The board program as a child, its stdout on a pipe so the test learns the port it chose.
class BoardProcess {
public:
    // Writes the codes file, spawns the program and waits for the line that tells its port. A
    // failure at one of these steps leaves port_ at 0, which the test checks before it sends
    // anything.
    explicit BoardProcess(const fs::path& dir) {
        std::ofstream(dir / "codes.txt") << "friends W-kill R-kill\n";
        const std::string db = (dir / "board.db").string(), codes = (dir / "codes.txt").string();
        // Port 0 lets the system pick a free port, and the huge burst and rate keep the limiter
        // from refusing the senders, which all come from one address.
        std::vector<std::string> args = {BOARD_BIN, "--port",  "0",      "--db",         db,      "--codes",
                                         codes,     "--burst", "100000", "--per-second", "100000"};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not grow or go away before the
        // spawn. The list ends with a null pointer, as exec requires.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        // Both pipe ends close in the child at exec; the copy that dup2 places on descriptor 1
        // lacks the flag and stays open as its stdout.
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, BOARD_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // "listening on 127.0.0.1:PORT\n", within ten seconds.
        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        // The parent has closed its own write end by now, so a child that exits early gives end of
        // file here rather than a wait for the full timeout.
        while (pid_ > 0 && line.find('\n') == std::string::npos && ::poll(&ready, 1, 10'000) > 0) {
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        if (const std::size_t colon = line.rfind(':');
            line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~BoardProcess() { kill(); }

    int port() const { return port_; }
    // May be called twice, as when the test kills the board and the destructor follows. The guard
    // matters: kill with a pid of -1 would signal every process the user may signal. The wait
    // reaps the child, so it is gone before the database is opened again.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Four threads add entries while the main thread waits for 60 confirmed ones, kills the server and
// then compares the database with what was confirmed.
TEST(KilledBoard, EveryAddAnsweredAsStoredSurvivesAKillMidAdd) {
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-killed-board-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::map<std::string, int> answered;  // name -> score the server answered as stored
    {
        BoardProcess board(dir);
        ASSERT_GT(board.port(), 0) << "the board program did not start";
        std::mutex mutex;
        // sending counts the threads still running, so the wait below also ends when they have all
        // given up before 60 adds were stored.
        std::atomic<int> stored{0}, sending{4};
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&, t] {
                // The destructor lowers the count on both ways out of the thread, the early return
                // and the end of the loop.
                struct Done {
                    std::atomic<int>& sending;
                    ~Done() { --sending; }
                } done{sending};
                for (int i = 0; i < 100000; ++i) {
                    const std::string name = "p" + std::to_string(t) + "-" + std::to_string(i);
                    const int score = 1000 + i;
                    const test::RawReply reply =
                        test::rawGet(board.port(), "/W-kill/add-pipe/" + name + "/" + std::to_string(score));
                    if (reply.status == 0) return;  // the server is gone
                    // The bar ends the name in a row, so "p0-1|" is not found in the row of p0-10.
                    if (reply.status == 200 && reply.body.find(name + "|") != std::string::npos) {
                        std::lock_guard lock(mutex);
                        answered[name] = score;
                        ++stored;
                    }
                }
            });
        }
        // Killed while the four senders each have an add under way.
        while (stored < 60 && sending > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The kill comes before the joins because it is what stops the senders: their next request
        // gets no reply and status 0. The joins must come before board and the locals the threads
        // refer to go out of scope.
        board.kill();
        for (std::thread& s : senders) s.join();
    }

    std::string error;
    auto store = BoardStore::open((dir / "board.db").string(), error);
    ASSERT_TRUE(store) << error;
    // The limit is above the 400,000 names the four senders could post, so the list is not cut
    // short.
    const auto entries = store->list("friends", 1'000'000);
    ASSERT_TRUE(entries) << store->lastError();
    std::map<std::string, int> kept;
    for (const Entry& e : *entries) kept[e.name] = e.score;
    EXPECT_GE(answered.size(), 60u);
    // The check runs one way. An entry in the database that was not confirmed is allowed, since
    // the kill can fall between storing an add and answering it.
    for (const auto& [name, score] : answered) {
        ASSERT_TRUE(kept.count(name)) << name << " was answered as stored but is lost";
        EXPECT_EQ(kept[name], score) << name;
    }
    fs::remove_all(dir);
}

TEST(BoardProgram, RefusesABadCodesFileAndStopsCleanlyOnSigterm) {
    const fs::path dir =
        fs::temp_directory_path() / ("gravemoor-board-program-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "board.db").string(), codes = (dir / "codes.txt").string();

    // The line has two fields instead of three, and its code is a distinctive text that the error
    // output is searched for below.
    std::ofstream(codes) << "friends W-only-one-code\n";
    const gm::test::GameRun bad = gm::test::runProgram(BOARD_BIN, {"--db", db, "--codes", codes}, dir);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find(codes + ":1: expected three fields"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("W-only-one-code"), std::string::npos) << "a code was shown: " << bad.err;

    // Opening the stream truncates the file, so the bad line is gone and the second run differs
    // from the first in its codes alone.
    std::ofstream(codes) << "friends W-prog R-prog\n";
    const gm::test::GameRun run = gm::test::runProgram(BOARD_BIN, {"--db", db, "--codes", codes}, dir, {},
                                                       std::chrono::milliseconds(500));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("listening on 127.0.0.1:", 0), 0u) << run.out;
    EXPECT_NE(run.err.find("stopping"), std::string::npos) << run.err;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm::board
