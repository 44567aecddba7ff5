// Web GETs against a real server on loopback, waited for by a timed sequence while frames run.

#include <httplib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "fixtures/HostFixture.h"
#include "fixtures/LoopbackServer.h"
#include "host/net/Web.h"

namespace gm::test {
namespace {

using namespace std::chrono_literals;

// Runs web requests inside game sequences while the test steps frames by hand, and checks their
// status, error and text. A fetcher component starts a request, waits in its sequence until the
// request is done, then notes the frame, which shows that waiting did not block the frames.
// Well-behaved replies come from an HTTP server on its own thread; broken ones come from raw
// scripts that write bytes directly. The fixture creates its web requester on first use and must
// destroy it before the server stops.
class WebFetcher : public Component {
    GM_COMPONENT(WebFetcher)
public:
    std::shared_ptr<WebRequest> request;
    bool finished = false;
    std::uint64_t finishedAtFrame = 0;

    // The address is taken by value because the coroutine outlives the call that starts it; a
    // reference to a temporary string could dangle. The requester is held by reference and must
    // live until the request has been started.
    Sequence Fetch(Web& web, std::string url) {
        request = web.get(std::move(url));
        // The wait condition holds its own shared reference, so it keeps watching this request
        // even if the member is given another one.
        auto req = request;
        auto done = [req] { return req->done(); };
        co_await until(done);
        finished = true;
        finishedAtFrame = host().clock().frameCount();
    }
};
GM_REGISTER(WebFetcher, "Test.WebFetcher", Component) {}

// On Linux ru_maxrss is the highest resident size so far, in KiB, and it never falls. A difference
// of two readings therefore shows growth beyond the earlier peak, not current use.
long peakMemoryKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class WebTest : public HostFixture {
protected:
    WebTest() {
        // The routes are added before the listening thread starts, so no request can arrive while
        // the table is still changing.
        server_.Get("/board", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Ann|120|5|hi|today\nBob|300\n", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such board", "text/plain");
        });
        // The digits in the path set the body length, so /bytes/1001 answers with 1001 characters
        // and a test can land exactly on either side of a cap.
        server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // Sends back the request target as received, query included and not decoded, which lets a
        // test see what the client put on the wire.
        server_.Get(R"(/echo/.*)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.target, "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Binding happens here and not on the thread, so the port chosen by the system is known
        // before any test builds an address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        // Polls for at most about 1 s (500 waits of 2 ms) so that a server that fails to start
        // gives a failed check and not a hang.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
        EXPECT_TRUE(server_.is_running());
    }
    ~WebTest() override {
        // The order matters: the requester goes first, so its requests end while the server still
        // runs. Then stop() makes the listening call return, without which join() would wait
        // forever. The thread must be joined before its destructor runs, or the program
        // terminates.
        web_.reset();
        server_.stop();
        serverThread_.join();
    }

    std::string local(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    Web& web(WebOptions options = {}) {
        // The options count on the first call alone; later calls return the existing requester and
        // ignore their argument. A test that needs its own limits must call this with them before
        // its first fetch.
        if (!web_) web_ = std::make_unique<Web>(options);
        return *web_;
    }

    // Starts a fetch in a sequence and runs frames until it ends (at most about 10 s).
    WebFetcher& fetch(const std::string& url, WebOptions options = {}) {
        WebFetcher& f = makeWith<WebFetcher>("Fetcher");
        f.startSequence(f.Fetch(web(options), url));
        for (int i = 0; i < 2000 && !f.finished; ++i) {
            frames(1);
            std::this_thread::sleep_for(5ms);
        }
        // This is EXPECT and not ASSERT because ASSERT returns without a value, which a function
        // returning a reference cannot do. The caller still gets the fetcher after a timeout.
        EXPECT_TRUE(f.finished) << url;
        return f;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread serverThread_;
    std::unique_ptr<Web> web_;
};

TEST_F(WebTest, ReplyReachesTheWaitingSequence) {
    WebFetcher& f = fetch(local("/board"));
    ASSERT_TRUE(f.request->done());
    EXPECT_EQ(f.request->status(), 200);
    EXPECT_EQ(f.request->error(), "");
    EXPECT_TRUE(f.request->ok());
    EXPECT_EQ(f.request->text(), "Ann|120|5|hi|today\nBob|300\n");
    EXPECT_EQ(web().running(), 0u);
}

TEST_F(WebTest, AddressGoesOnTheWireAsBuiltWithOnlyUnsafeBytesEncoded) {
    // "+" and "%2f" come from the game's own escaping and must arrive untouched; a raw space
    // cannot stand in a request line; the fragment is not sent.
    WebFetcher& f = fetch(local("/echo/two+words%2fx/120/5/short text?q=1#top"));
    EXPECT_EQ(f.request->text(), "/echo/two+words%2fx/120/5/short%20text?q=1");
}

TEST_F(WebTest, FailuresEndTheRequestWithAReasonAndWhateverTextCame) {
    LoopbackSocket closed(false);  // holds a port nothing listens on
    struct Case {
        std::string url;
        int status;
        std::string error;
        std::string text;
    };
    // An HTTP error keeps the status and the body the server sent, while a failed connection has
    // no reply at all and so reports status 0 and empty text.
    const Case cases[] = {
        {local("/missing"), 404, "HTTP 404", "no such board"},
        {"http://127.0.0.1:" + std::to_string(closed.port()) + "/board", 0,
         "connection refused or host not found", ""},
    };
    for (const Case& c : cases) {
        WebFetcher& f = fetch(c.url);
        EXPECT_EQ(f.request->status(), c.status) << c.url;
        EXPECT_EQ(f.request->error(), c.error) << c.url;
        EXPECT_EQ(f.request->text(), c.text) << c.url;
        EXPECT_FALSE(f.request->ok()) << c.url;
    }
}

TEST_F(WebTest, BadAddressesEndAtOnceWithoutAWorker) {
    // The port cases sit on the edges of the valid range: 0 is below it and 65536 is one above the
    // highest port, 65535. "8x" shows that trailing characters are not dropped.
    const std::pair<std::string, std::string> cases[] = {
        {"", "bad address: no scheme"},
        {"127.0.0.1/board", "bad address: no scheme"},
        {"ftp://127.0.0.1/board", "bad address: only http and https are fetched"},
        {"file:///etc/passwd", "bad address: only http and https are fetched"},
        {"http://", "bad address: no host"},
        {"http:///board", "bad address: no host"},
        {"http://:80/board", "bad address: no host"},
        {"http://user@127.0.0.1/", "bad address: bad character in the host"},
        {"http://127.0.0.1:0/", "bad address: bad port"},
        {"http://127.0.0.1:65536/", "bad address: bad port"},
        {"http://127.0.0.1:8x/", "bad address: bad port"},
        {"http://127.0.0.1:/", "bad address: bad port"},
        {"http://[::1/", "bad address: bad host"},
    };
    for (const auto& [url, error] : cases) {
        auto request = web().get(url);
        // No frame runs between get() and this check, so the request must already be finished when
        // it is returned.
        ASSERT_TRUE(request->done()) << url;
        EXPECT_EQ(request->error(), error) << url;
        EXPECT_EQ(request->status(), 0) << url;
        EXPECT_EQ(web().running(), 0u) << url;
    }
}

TEST_F(WebTest, ReplyOverTheCapFailsAndKeepsNoText) {
    WebOptions options;
    options.maxReplyBytes = 1000;
    // Creates the requester with the 1000 byte cap now; the fetches below pass default options,
    // which are ignored because it already exists.
    web(options);
    WebFetcher& atCap = fetch(local("/bytes/1000"));
    EXPECT_EQ(atCap.request->error(), "");
    EXPECT_EQ(atCap.request->text().size(), 1000u);

    // One byte over the cap fails the whole request. The partial text is dropped and the status
    // reads 0, although the server answered 200.
    WebFetcher& over = fetch(local("/bytes/1001"));
    EXPECT_EQ(over.request->error(), "reply too large (over 1000 bytes)");
    EXPECT_EQ(over.request->text(), "");
    EXPECT_EQ(over.request->status(), 0);
}

TEST_F(WebTest, ServerThatNeverAnswersTimesOutWhileFramesRun) {
    LoopbackSocket silent(true);  // accepts connections (the kernel does) and never replies
    WebOptions options;
    options.connectTimeoutSeconds = 1;
    options.readTimeoutSeconds = 0.5;
    web(options);
    WebFetcher& f = makeWith<WebFetcher>("Fetcher");
    // The kernel completes the connection for the silent socket, so the 0.5 s read timeout is what
    // ends this request, not the connect timeout.
    f.startSequence(f.Fetch(web(), "http://127.0.0.1:" + std::to_string(silent.port()) + "/board"));
    frames(3);
    EXPECT_FALSE(f.finished) << "no reply can have come yet";
    EXPECT_EQ(web().running(), 1u);
    for (int i = 0; i < 1000 && !f.finished; ++i) {
        frames(1);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(f.finished);
    // Three frames ran before the wait loop, so a count above 3 means the request ended during
    // later frames.
    EXPECT_GT(f.finishedAtFrame, 3u) << "frames kept running while the request waited";
    EXPECT_EQ(f.request->error(), "timed out waiting for the reply");
    EXPECT_EQ(f.request->text(), "");
}

TEST_F(WebTest, QuittingCancelsARunningRequestWithoutWaitingForItsTimeout) {
    LoopbackSocket silent(true);
    WebOptions options;
    options.readTimeoutSeconds = 60;
    // A local requester is used in place of the fixture's so that the test can destroy it while
    // the request is running and time that alone.
    auto web = std::make_unique<Web>(options);
    auto request = web->get("http://127.0.0.1:" + std::to_string(silent.port()) + "/board");
    std::this_thread::sleep_for(50ms);  // let it connect and wait for the reply
    EXPECT_FALSE(request->done());

    const auto start = std::chrono::steady_clock::now();
    web.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "far below the 60 s read timeout";
    // The shared request outlives its requester, so it must have been given a final state during
    // destruction; otherwise a holder would wait on it forever.
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->error(), "cancelled");
}

TEST_F(WebTest, RedirectsAreFollowedWithinBounds) {
    RawServer hostile(
        [](const RawServer::Send& send) { send("HTTP/1.1 200 " + std::string(50'000, 'x') + "\r\n\r\n"); });
    struct Case {
        std::string url;
        std::string error;
        std::string text;
    };
    // The targets cover a path on the same server, a full address, a redirect to itself, a scheme
    // that is not fetched, and another server. The ftp target shows that the address rules apply
    // again after a redirect, with "bad redirect" in place of "bad address".
    const Case cases[] = {
        {local("/redirect?to=/board"), "", "Ann|120|5|hi|today\nBob|300\n"},
        {local("/redirect?to=") + local("/echo/moved"), "", "/echo/moved"},
        {local("/loop"), "too many redirects (over 10)", ""},
        {local("/redirect?to=ftp://127.0.0.1/board"), "bad redirect: only http and https are fetched", ""},
        // The reply at the end of a redirect to another server is held to the same caps.
        {local("/redirect?to=") + hostile.url(), "reply status line too long (over 1024 bytes)", ""},
    };
    for (const Case& c : cases) {
        WebFetcher& f = fetch(c.url);
        EXPECT_EQ(f.request->error(), c.error) << c.url;
        EXPECT_EQ(f.request->text(), c.text) << c.url;
    }
}

// Replies as only a broken or hostile server sends them, and the odd but valid ones around the caps.
TEST_F(WebTest, RepliesAreReadWithinCapsAndTheDeadline) {
    // Holds the status line without the blank line that ends a head, so each script can add
    // headers or close the head itself. The scripts capture it by reference, so it must outlive
    // the cases.
    const std::string head = "HTTP/1.1 200 OK\r\n";
    struct Case {
        const char* name;
        RawServer::Script script;
        double deadlineSeconds;
        std::string error;
        std::string text;
    };
    const Case cases[] = {
        {"a 50 kB status line",
         [](const RawServer::Send& send) { send("HTTP/1.1 200 " + std::string(50'000, 'x') + "\r\n\r\n"); },
         3, "reply status line too long (over 1024 bytes)", ""},
        {"a 50 kB line where a status line follows a 100 Continue",
         [](const RawServer::Send& send) {
             send("HTTP/1.1 100 Continue\r\nX: y\r\n" + std::string(50'000, 'x') + "\r\n\r\n");
         },
         3, "reply status line too long (over 1024 bytes)", ""},
        {"100,000 header lines",
         [&](const RawServer::Send& send) {
             if (!send(head)) return;
             // A false result from send ends the script early, so it does not go on offering lines
             // once sending has failed.
             for (int i = 0; i < 100'000 && send("X-Filler-" + std::to_string(i) + ": y\r\n"); ++i) {
             }
         },
         3, "reply headers too large (over 65536 bytes)", ""},
        {"endless 100 Continue heads",
         [](const RawServer::Send& send) {
             // Each head is just 25 bytes, so no single one is too large. The cap must count them
             // together: 65536 / 25 is about 2621, far fewer than the 100,000 offered.
             for (int i = 0; i < 100'000 && send("HTTP/1.1 100 Continue\r\n\r\n"); ++i) {
             }
         },
         3, "reply headers too large (over 65536 bytes)", ""},
        {"a chunk size line that never ends",
         [&](const RawServer::Send& send) {
             if (!send(head + "Transfer-Encoding: chunked\r\n\r\n")) return;
             // Offers 64 pieces of 64 KiB, 4 MiB in all, of valid hex digits with no line end. No
             // body byte is ever decoded, so it is the limit on all bytes read, 2 MiB plus 65536,
             // that stops it.
             for (int i = 0; i < 64 && send(std::string(64 << 10, 'f')); ++i) {
             }
         },
         3, "reply too large (over 2162688 bytes read in all)", ""},
        {"one byte every 50 ms",
         [&](const RawServer::Send& send) {
             // The reply is 43 bytes, so at 50 ms each it needs over 2 s. Every byte arrives well
             // within the read timeout, which leaves the 0.5 s deadline for the whole reply to end
             // it.
             const std::string reply = head + "Content-Length: 5\r\n\r\nhello";
             for (char c : reply) {
                 if (!send({&c, 1})) return;
                 std::this_thread::sleep_for(50ms);
             }
         },
         0.5, "no complete reply within 0.5 s", ""},
        {"a head and then silence",
         [&](const RawServer::Send& send) {
             // Promises 5 bytes and sends 2, then lingers for up to 2 s so that the 0.3 s deadline
             // passes before the script returns.
             if (!send(head + "Content-Length: 5\r\n\r\nhe")) return;
             for (int i = 0; i < 100 && send(""); ++i) std::this_thread::sleep_for(20ms);
         },
         0.3, "no complete reply within 0.3 s", ""},
        {"another protocol's greeting",
         [](const RawServer::Send& send) { send("SSH-2.0-OpenSSH_9.2\r\n\r\n"); }, 3, "malformed reply", ""},
        {"a hang-up mid-body",
         [&](const RawServer::Send& send) { send(head + "Content-Length: 10\r\n\r\nhe"); }, 3,
         "connection closed before the reply was complete", ""},
        {"a 100 Continue, then the reply",
         [](const RawServer::Send& send) {
             send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
         },
         3, "", "ok"},
        {"heads just under the cap",
         [&](const RawServer::Send& send) {
             std::string reply = head;
             // Each line is 100 bytes, so 600 of them with the status line and the last header
             // make 60,038 bytes, just under the cap of 65,536.
             for (int i = 0; i < 600; ++i) reply += "X-Filler: " + std::string(88, 'y') + "\r\n";
             send(reply + "Content-Length: 2\r\n\r\nok");
         },
         3, "", "ok"},
        {"a chunked reply",
         [&](const RawServer::Send& send) {
             send(head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
         },
         3, "", "hello"},
        {"a reply that ends when the server closes",
         [&](const RawServer::Send& send) { send(head + "\r\nhello"); }, 3, "", "hello"},
    };
    const long memoryBefore = peakMemoryKiB();
    for (const Case& c : cases) {
        // Each case gets its own server and requester, since the deadline is an option fixed at
        // creation. The requester is declared later and so is destroyed first, while the server
        // still exists.
        RawServer server(c.script);
        WebOptions options;
        options.readTimeoutSeconds =
            10;  // longer than every deadline: only the deadline can end a slow reply
        options.deadlineSeconds = c.deadlineSeconds;
        Web web(options);
        WebFetcher& f = makeWith<WebFetcher>("Fetcher");
        const auto start = std::chrono::steady_clock::now();
        f.startSequence(f.Fetch(web, server.url()));
        for (int i = 0; i < 1000 && !f.finished; ++i) {
            frames(1);
            std::this_thread::sleep_for(5ms);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(f.finished) << c.name;
        // Asks for at least one frame per 20 ms of waiting: a request that took 0.5 s needs a
        // frame count of 25 or more. The loop sleeps 5 ms a frame, which leaves room for a slow
        // machine.
        EXPECT_GE(f.finishedAtFrame, static_cast<std::uint64_t>(seconds / 0.02))
            << c.name << ": frames kept running while the request waited";
        EXPECT_EQ(f.request->error(), c.error) << c.name;
        EXPECT_EQ(f.request->text(), c.text) << c.name;
        EXPECT_LT(seconds, c.deadlineSeconds + 1) << c.name;
    }
    EXPECT_LT(peakMemoryKiB() - memoryBefore, 64 << 10) << "peak memory grew by more than 64 MB";
}

// Far more header bytes than the cap are offered: the request must stop reading them, not keep them.
TEST_F(WebTest, EndlessHeadersAreCutOffAtTheCap) {
    constexpr std::size_t kOffered = 200u << 20;
    RawServer server([](const RawServer::Send& send) {
        std::string lines;
        // One batch is 14,890 bytes, so the 65,536 byte cap is crossed within the fifth. Large
        // batches let the server offer data quickly, which would show up in peak memory if the
        // client kept it.
        for (int i = 0; i < 1000; ++i) lines += "X-Filler: " + std::to_string(i) + "\r\n";
        if (!send("HTTP/1.1 200 OK\r\n")) return;
        for (std::size_t sent = 0; sent < kOffered && send(lines); sent += lines.size()) {
        }
    });
    const long memoryBefore = peakMemoryKiB();
    WebFetcher& f = fetch(server.url());
    EXPECT_EQ(f.request->error(), "reply headers too large (over 65536 bytes)");
    EXPECT_LT(peakMemoryKiB() - memoryBefore, 64 << 10) << "peak memory grew by more than 64 MB";
    // The bound is 50 MiB and not the cap itself, because socket buffers can accept data that the
    // client never reads.
    EXPECT_LT(server.sentBytes(), kOffered / 4) << "the client stopped taking them";
}

}  // namespace
}  // namespace gm::test
