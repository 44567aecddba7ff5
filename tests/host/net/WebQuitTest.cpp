// The quit wait of the web requester: running requests may end on their own within it, and a
// board that stalls does not hold it past its bound.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/net/Web.h"

namespace gm {
namespace {

using namespace std::chrono_literals;

TEST(WebQuit, RunningRequestsMayEndWithinTheQuitWait) {
    httplib::Server server;
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(200ms);
        res.set_content("stored", "text/plain");
    });
    server.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(2s);
        res.set_content("late", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    {
        Web web;
        auto slow = web.get(base + "/slow");
        web.finishRunning();
        ASSERT_TRUE(slow->done());
        EXPECT_EQ(slow->text(), "stored");

        auto stalled = web.get(base + "/stall");
        web.finishRunning(0.05);
        EXPECT_FALSE(stalled->done());
        EXPECT_EQ(web.running(), 1u);
    }
    server.stop();
    serving.join();
}

}  // namespace
}  // namespace gm
