// gravemoor-board: a best-score board for the game, run for oneself or for friends.
//
//   gravemoor-board --port 8080 --db board.db --codes codes.txt [--bind 0.0.0.0]
//
// Prints "listening on ADDRESS:PORT" once it answers, logs one line per request to stderr (never a
// code) and stops cleanly on SIGINT or SIGTERM.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "BoardServer.h"

int main(int argc, char** argv) {
    CLI::App app{"Gravemoor's best-score board server"};
    gm::board::ServerOptions options;
    std::string codesPath;
    app.add_option("--port", options.port, "Port to listen on; 0 picks a free one")
        ->check(CLI::Range(0, 65535));
    app.add_option("--db", options.dbPath, "SQLite database of the boards (created if missing)")->required();
    app.add_option("--codes", codesPath, "File naming each board and its write and read codes")->required();
    app.add_option("--bind", options.bindAddress, "Address to listen on (0.0.0.0 for every interface)");
    app.add_option("--burst", options.rateLimit.burst, "Requests one address may send at once")
        ->check(CLI::Range(1.0, 1e6));
    app.add_option("--per-second", options.rateLimit.perSecond, "Requests one address earns back each second")
        ->check(CLI::Range(0.001, 1e6));
    CLI11_PARSE(app, argc, argv);

    std::string error;
    auto boards = gm::board::readCodesFile(codesPath, error);
    if (!boards) {
        std::cerr << "gravemoor-board: " << error << "\n";
        return 1;
    }
    options.boards = std::move(*boards);
    static std::mutex logMutex;
    options.log = [](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::cerr << "gravemoor-board: " << line << std::endl;
    };

    // Blocked before the server's threads start, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto server = gm::board::BoardServer::start(options, error);
    if (!server) {
        std::cerr << "gravemoor-board: " << error << "\n";
        return 1;
    }
    std::cout << "listening on " << options.bindAddress << ":" << server->port() << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::cerr << "gravemoor-board: stopping" << std::endl;
    server->stop();
    return 0;
}
