/*
 * Starts a loopback server with one board under two new random codes and returns a LocalBoard that
 * owns it. The url is built after the start, because the port is known only then.
 */
#include "LocalBoard.h"

#include <random>
#include <string_view>

namespace gm::board {

std::string makeCode(std::size_t length) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // Both bounds are inclusive: 62 characters give indexes 0 to 61, each equally likely.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string code(length, ' ');
    for (char& c : code) c = kAlphabet[pick(source)];
    return code;
}

std::optional<LocalBoard> startLocalBoard(const std::string& dbPath, std::string& error) {
    LocalBoard board;
    board.writeCode = makeCode(24);
    board.readCode = makeCode(24);
    ServerOptions options;
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    options.dbPath = dbPath;
    options.boards = {{"local", board.writeCode, board.readCode}};
    board.server = BoardServer::start(std::move(options), error);
    if (!board.server) return std::nullopt;
    board.url = "http://127.0.0.1:" + std::to_string(board.server->port()) + "/";
    return board;
}

}  // namespace gm::board
