#pragma once

// The board of one player's install: the game starts it in its own process when no shared board is
// set up, so that a fresh install keeps its best scores with nothing to configure. It listens on the
// loopback address only, at a port the system picks, and keeps its entries in one database file.
// Its codes are made afresh each time it starts: they never leave the process, so nothing needs to
// keep them, and no other program on the machine can guess them to write to the board.

#include <memory>
#include <optional>
#include <string>

#include "BoardServer.h"

namespace gm::board {

struct LocalBoard {
    std::string url;  // "http://127.0.0.1:PORT/"
    std::string writeCode;
    std::string readCode;
    std::unique_ptr<BoardServer> server;
};

// A code of `length` letters and digits from the system's random source.
std::string makeCode(std::size_t length);

// Nothing, with `error` set, when the database cannot be opened or no port can be had.
std::optional<LocalBoard> startLocalBoard(const std::string& dbPath, std::string& error);

}  // namespace gm::board
