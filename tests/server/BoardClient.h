#pragma once
// A bare HTTP GET for the board tests: the request target goes out byte for byte as given, so the
// tests control every escape, and the reply's status and body come back.

#include <string>

namespace gm::board::test {

struct RawReply {
    int status = 0;  // 0: no reply (refused connection, closed early)
    std::string body;
};

RawReply rawGet(int port, const std::string& target);

}  // namespace gm::board::test
