// The board client against boards that are dead, stall or send what no board sends. For each, while
// its request runs the game thread keeps its frame budget (the request is only polled), memory stays
// within the reply cap, one clear line says what went wrong, and the board reads empty afterwards.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "fixtures/HostFixture.h"
#include "fixtures/LoopbackServer.h"
#include "host/net/Web.h"
#include "online/BoardSettings.h"
#include "online/dreamloLeaderBoard.h"

namespace gm::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kWrite = "w0rite-CODE";
constexpr const char* kRead = "r3ad-CODE";

// Two frames at 60 Hz. A frame that waited on the socket would take at least the connect or read
// timeout (0.4 s and more here), so this tells a blocking poll from a busy machine.
constexpr double kFrameBudgetSeconds = 1.0 / 30;

// The resident memory of this process now, in bytes.
long residentBytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::string randomBytes(std::size_t count) {
    std::mt19937 chance(21);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(chance() & 0xff);
    return bytes;
}

class BadBoardServerTest : public HostFixture {
protected:
    ~BadBoardServerTest() override { game::board::boardFlags() = {}; }

    // The level's client, on its first launch (no start post), pointed at `base`.
    dreamloLeaderBoard& client(const std::string& base) {
        game::board::boardFlags().url = base;
        SceneObject& o = make("dreamloPrefab", nullptr, false);
        dreamloLeaderBoard& c = add<dreamloLeaderBoard>(o);
        c.privateCode = kWrite;
        c.publicCode = kRead;
        c.ShowOnFirstTime = &make("NamePrompt", nullptr, false);
        o.setActive(true);
        return c;
    }
};

TEST_F(BadBoardServerTest, EachBadBoardCostsOneLineAndNoFrameOrMemory) {
    const std::string head = "HTTP/1.1 200 OK\r\n";
    struct Case {
        const char* name;
        RawServer::Script script;  // none: no server, see `listening`
        bool listening;            // without a script: whether the port accepts connections
        std::string error;
    };
    const Case cases[] = {
        {"a dead port", nullptr, false, "connection refused or host not found"},
        {"accepts and never answers", nullptr, true, "timed out waiting for the reply"},
        {"one byte a second",
         [](const RawServer::Send& send) {
             for (char c : "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") {
                 if (!send({&c, 1})) return;
                 std::this_thread::sleep_for(1s);
             }
         },
         true, "no complete reply within 1.5 s"},
        {"a 100 MB reply",
         [&](const RawServer::Send& send) {
             if (!send(head + "Content-Length: 104857600\r\n\r\n")) return;
             const std::string block(1 << 20, 'x');
             for (int i = 0; i < 100 && send(block); ++i) {
             }
         },
         true, "reply too large (over 1048576 bytes)"},
        {"garbage", [](const RawServer::Send& send) { send(randomBytes(64 << 10)); }, true,
         "malformed reply"},
        {"a hang-up mid-body",
         [&](const RawServer::Send& send) { send(head + "Content-Length: 1000\r\n\r\nAnn|12"); }, true,
         "connection closed before the reply was complete"},
        {"a 50 kB status line",
         [](const RawServer::Send& send) { send("HTTP/1.1 200 " + std::string(50'000, 'x') + "\r\n\r\n"); },
         true, "reply status line too long (over 1024 bytes)"},
        {"endless headers",
         [&](const RawServer::Send& send) {
             if (!send(head)) return;
             for (int i = 0; i < 1'000'000 && send("X-Filler-" + std::to_string(i) + ": y\r\n"); ++i) {
             }
         },
         true, "reply headers too large (over 65536 bytes)"},
    };

    WebOptions options;  // the game's reply caps; short waits so that the file runs in seconds
    options.connectTimeoutSeconds = 0.4;
    options.readTimeoutSeconds = 1.2;  // longer than a byte a second takes, so the deadline ends that one
    options.deadlineSeconds = 1.5;
    const long capBytes = static_cast<long>(options.maxHeadBytes + 2 * options.maxReplyBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RawServer> server;
        std::optional<LoopbackSocket> port;
        if (c.script)
            server.emplace(c.script);
        else
            port.emplace(c.listening);
        const std::string base =
            server ? server->base() : "http://127.0.0.1:" + std::to_string(port->port()) + "/";
        Web web(options);
        dreamloLeaderBoard& board = client(base);
        frames(1);
        clearLog();
        board.highScores = "Old|1\n";

        const long memoryBefore = residentBytes();
        long memoryPeak = memoryBefore;
        double longestFrame = 0;
        const auto started = Clock::now();
        const std::uint64_t firstFrame = clock().frameCount();
        board.LoadScores();
        while (web.running() > 0 && Clock::now() - started < 5s) {
            const auto frameStart = Clock::now();
            frames(1);
            longestFrame =
                std::max(longestFrame, std::chrono::duration<double>(Clock::now() - frameStart).count());
            memoryPeak = std::max(memoryPeak, residentBytes());
            std::this_thread::sleep_for(2ms);
        }
        frames(2);  // the sequence that waited takes the outcome
        ASSERT_EQ(web.running(), 0u) << "the request ended by its deadline";
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

        EXPECT_LT(longestFrame, kFrameBudgetSeconds);
        EXPECT_LT(memoryPeak - memoryBefore, capBytes + (8 << 20)) << "the reply cap and a few buffers";
        EXPECT_LT(seconds, options.deadlineSeconds + 1);
        EXPECT_GT(clock().frameCount() - firstFrame, static_cast<std::uint64_t>(seconds / 0.02))
            << "frames ran all along";
        EXPECT_EQ(board.highScores, "") << "no reply: an empty board, as from a dead one";
        EXPECT_TRUE(board.ToListHighToLow().empty());

        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("DREAMLO request failed (" + c.error + ")"), std::string::npos) << lines[0];
        for (const LogLine& line : logLines()) {
            EXPECT_EQ(line.text.find(kWrite), std::string::npos) << "the write code stays out: " << line.text;
        }
        RecordProperty(std::string(c.name) + " longest frame (us)", static_cast<int>(longestFrame * 1e6));
        RecordProperty(std::string(c.name) + " peak memory growth (kB)",
                       static_cast<int>((memoryPeak - memoryBefore) / 1024));
        host().destroy(&board.object());
        frames(1);
    }
}

}  // namespace
}  // namespace gm::test
