#pragma once

// The best-score board over HTTP, for the game's leaderboard client and for friends sharing a board.
// Every request is a GET whose path carries a board code, a command and its arguments:
//
//   /<write>/add-pipe/NAME/SCORE[/SECONDS[/TEXT]]   store NAME's score (the higher one is kept)
//   /<write>/delete/NAME                            remove NAME
//   /<read>/pipe[/N]                                list the board (the top N), highest score first
//
// A success answers with the board as lines of "name|score|seconds|text|date"; every refusal (an
// unknown code, a malformed path, a bad escape, too many requests) answers with an empty body, so the
// client's board stays empty rather than filled with an error text. Write codes are never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BoardCodes.h"
#include "RateLimiter.h"

namespace gm::board {

class BoardStore;

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 0;  // 0: a free port chosen by the system
    std::string dbPath;
    std::vector<BoardCodes> boards;
    RateLimit rateLimit;
    // Receives one line per request and failure; codes never appear in it. Empty: no logging.
    std::function<void(const std::string&)> log;
};

inline constexpr std::size_t kMaxTargetBytes = 1024;  // the whole request path and query
inline constexpr std::size_t kMaxNameBytes = 64;      // a stored name, after decoding and cleaning
inline constexpr std::size_t kMaxTextBytes = 128;     // a stored short text
inline constexpr std::int64_t kMaxListed = 1000;      // entries in one reply

struct Reply {
    int status = 200;
    std::string body;
};

// What a request answers, apart from HTTP: shared by the server and its tests.
class BoardService {
public:
    BoardService(std::vector<BoardCodes> boards, BoardStore& store, RateLimit limit,
                 std::function<void(const std::string&)> log);

    // `target` is the raw request target as sent (still escaped); `address` the sender's address.
    Reply handle(std::string_view target, const std::string& address);

private:
    Reply refuse(int status, const std::string& address, const std::string& why);
    Reply listing(const BoardCodes& board, std::int64_t limit, const std::string& address);

    std::vector<BoardCodes> boards_;
    BoardStore& store_;
    RateLimiter limiter_;
    std::function<void(const std::string&)> log_;
};

class BoardServer {
public:
    // Opens the database and starts listening on a thread of its own; nothing, with `error` set,
    // when the database, the boards or the port cannot be had.
    static std::unique_ptr<BoardServer> start(ServerOptions options, std::string& error);
    ~BoardServer();  // stops
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    int port() const;
    // Stops listening and waits for the requests under way; safe to call more than once.
    void stop();

private:
    struct Running;
    explicit BoardServer(std::unique_ptr<Running> running);
    std::unique_ptr<Running> running_;
};

}  // namespace gm::board
