// Web GETs against a real server on loopback, waited for by a timed sequence while frames run.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "fixtures/HostFixture.h"
#include "host/net/Web.h"

namespace gm::test {
namespace {

using namespace std::chrono_literals;

class WebFetcher : public Component {
    GM_COMPONENT(WebFetcher)
public:
    std::shared_ptr<WebRequest> request;
    bool finished = false;
    std::uint64_t finishedAtFrame = 0;

    Sequence Fetch(Web& web, std::string url) {
        request = web.get(std::move(url));
        auto req = request;
        auto done = [req] { return req->done(); };
        co_await until(done);
        finished = true;
        finishedAtFrame = host().clock().frameCount();
    }
};
GM_REGISTER(WebFetcher, "Test.WebFetcher", Component) {}

// A TCP socket on a free loopback port; listening when asked, else just holding the port.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        if (listening) {
            EXPECT_EQ(::listen(fd_, 8), 0);
        }
    }
    ~LoopbackSocket() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class WebTest : public HostFixture {
protected:
    WebTest() {
        server_.Get("/board", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Ann|120|5|hi|today\nBob|300\n", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such board", "text/plain");
        });
        server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        server_.Get(R"(/echo/.*)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.target, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
        EXPECT_TRUE(server_.is_running());
    }
    ~WebTest() override {
        web_.reset();
        server_.stop();
        serverThread_.join();
    }

    std::string local(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    Web& web(WebOptions options = {}) {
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
        ASSERT_TRUE(request->done()) << url;
        EXPECT_EQ(request->error(), error) << url;
        EXPECT_EQ(request->status(), 0) << url;
        EXPECT_EQ(web().running(), 0u) << url;
    }
}

TEST_F(WebTest, ReplyOverTheCapFailsAndKeepsNoText) {
    WebOptions options;
    options.maxReplyBytes = 1000;
    web(options);
    WebFetcher& atCap = fetch(local("/bytes/1000"));
    EXPECT_EQ(atCap.request->error(), "");
    EXPECT_EQ(atCap.request->text().size(), 1000u);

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
    f.startSequence(f.Fetch(web(), "http://127.0.0.1:" + std::to_string(silent.port()) + "/board"));
    frames(3);
    EXPECT_FALSE(f.finished) << "no reply can have come yet";
    EXPECT_EQ(web().running(), 1u);
    for (int i = 0; i < 1000 && !f.finished; ++i) {
        frames(1);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(f.finished);
    EXPECT_GT(f.finishedAtFrame, 3u) << "frames kept running while the request waited";
    EXPECT_EQ(f.request->error(), "timed out waiting for the reply");
    EXPECT_EQ(f.request->text(), "");
}

TEST_F(WebTest, QuittingCancelsARunningRequestWithoutWaitingForItsTimeout) {
    LoopbackSocket silent(true);
    WebOptions options;
    options.readTimeoutSeconds = 60;
    auto web = std::make_unique<Web>(options);
    auto request = web->get("http://127.0.0.1:" + std::to_string(silent.port()) + "/board");
    std::this_thread::sleep_for(50ms);  // let it connect and wait for the reply
    EXPECT_FALSE(request->done());

    const auto start = std::chrono::steady_clock::now();
    web.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "far below the 60 s read timeout";
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->error(), "cancelled");
}

}  // namespace
}  // namespace gm::test
