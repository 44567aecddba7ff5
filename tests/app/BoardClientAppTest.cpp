// The best-score board client in the real executable against a board on loopback: the start-up
// post under the stored name, the new best score posted at quit, the board address and codes from
// flags and the data folder's codes file, and no code in the log or the dump.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/RunGame.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a small level in the real executable against an HTTP server inside the test, then compares
// the paths it received with the posts expected. Flag, codes file and level each hold a different
// write code, so the path shows that the flag's wins. The server's handler records paths under a
// mutex, and the test reads them only after the serving thread has ended.
constexpr const char* kWrite = "fl4gWRITE";
constexpr const char* kRead = "f1leREAD";

TEST(BoardClientApp, PostsAtStartAndTheNewBestAtQuitWithCodesKeptOutOfTheLog) {
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-board-app-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");

    httplib::Server server;
    std::mutex mutex;
    std::vector<std::string> paths;
    server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(100ms);  // a board a little way off: replies come after the quit
        {
            std::lock_guard lock(mutex);
            paths.push_back(req.target);
        }
        res.set_content("Ann|5000\n", "text/plain");
    });
    // Binding before the thread starts gives the port for the board address, and letting the
    // system pick it avoids clashes with other programs.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    // Waits up to 500 x 2 ms, one second, for the server to come up before the game is launched.
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);

    {
        // The inner scope closes the settings store before the game opens the same file.
        gm::Log log;
        auto store = gm::Settings::open(dir / "data" / "settings.db", log);
        store->setInt("FirstTimeStartingGame1", 1);
        store->setString("UsernameKey", "Ann");
        ASSERT_TRUE(store->save());
    }
    std::ofstream(dir / "data" / "board-codes.txt") << "read=" << kRead << "\nwrite=fileWRITE\n";
    const fs::path level = dir / "Board.json";
    std::ofstream(level) << R"({"objects": [
        {"name": "ScoreKeeper", "components": [{"type": "HighScore.Score",
            "fields": {"score": 5000, "dreamloPrefab": {"path": "dreamloPrefab"}}}]},
        {"name": "dreamloPrefab", "components": [{"type": "dreamloLeaderBoard",
            "fields": {"privateCode": "levelWRITE", "publicCode": "levelREAD"}}]}]})";
    const fs::path dump = dir / "dump.json";
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    const gm::test::GameRun run =
        gm::test::runGame({"--headless", "--frames", "5", "--fixed-dt", "0.02", "--data-dir",
                           (dir / "data").string(), "--scene-file", level.string(), "--dump", dump.string(),
                           "--board", base, "--board-write-code", kWrite},
                          dir);
    server.stop();
    // Joining after the stop means no handler can still be adding, so paths is read below without
    // the lock.
    serving.join();

    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& line : gm::test::splitLines(run.err))
        EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    std::vector<std::string> seen = paths;
    // Requests may be handled on several threads, so arrival order proves nothing. Sorted,
    // "/Ann/0" comes before "/Ann/5000"; a request under kRead would sort ahead of both, as '1'
    // precedes 'l', and fail the first check.
    std::sort(seen.begin(), seen.end());
    ASSERT_GE(seen.size(), 2u) << run.err;
    EXPECT_EQ(seen.front(), std::string("/") + kWrite + "/add-pipe/Ann/0");
    EXPECT_EQ(seen.back(), std::string("/") + kWrite + "/add-pipe/Ann/5000");
    const std::string written = run.out + run.err + gm::test::readFile(dump);
    EXPECT_NE(written.find("DREAMLO request " + base + "***/add-pipe/Ann/5000"), std::string::npos)
        << run.err;
    // The file's write code lost to the flag but must stay out of the output and dump as well.
    for (const char* code : {kWrite, kRead, "fileWRITE"})
        EXPECT_EQ(written.find(code), std::string::npos) << code;
    fs::remove_all(dir);
}

}  // namespace
