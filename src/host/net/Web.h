#pragma once
// Web GET requests for the game (the online leaderboard). Each request runs on a worker thread of
// its own; the game thread only starts requests and reads their outcome, so a slow or dead server
// never holds up a frame. A timed sequence waits for one like this:
//
//     std::shared_ptr<gm::WebRequest> req = web.get(address);
//     auto done = [req] { return req->done(); };
//     co_await gm::until(done);
//     highScores = req->text();
//
// The worker writes nothing but the request object, and publishes its outcome in one step when it
// ends; no game code is ever called from the worker.
//
// Addresses are http:// or https:// (certificates checked against the system's store), with an
// optional port, path and query. The address goes on the wire as the caller built it, escapes and
// "+" included; only bytes that cannot stand in a request line (controls, space, DEL, bytes above
// 0x7E) are percent-encoded. A fragment ("#...") is not sent. Redirects are followed, at most
// Web::kMaxRedirects of them.
//
// A server is not trusted to be sane: everything read for a reply is capped (each status line, the
// heads, and all bytes together), and the whole request, redirects included, ends by its deadline
// however slowly the server sends.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gm {

struct WebOptions {
    double connectTimeoutSeconds = 5;     // > 0; to open the connection (and the secure handshake)
    double readTimeoutSeconds = 10;       // > 0; longest wait for the next data of the reply (or to send)
    double deadlineSeconds = 15;          // > 0; the whole request, redirects included, ends by then
    std::size_t maxReplyBytes = 1 << 20;  // a longer reply body (after decompression) fails as too large
    // Status lines and headers of one reply, all its heads together (a "100 Continue" head comes
    // before the real one). Everything read for one reply, chunk framing included, is capped at
    // maxHeadBytes + 2 * maxReplyBytes.
    std::size_t maxHeadBytes = 64 << 10;
};

class WebRequest {
public:
    // Main thread: everything below reads as empty (0) until done() is true, and never changes after.
    bool done() const { return done_.load(std::memory_order_acquire); }
    // The reply body for every HTTP reply, error statuses included; "" when no reply came.
    const std::string& text() const { return done() ? text_ : kNothing; }
    // The HTTP status of the reply (after redirects); 0 when no reply came.
    int status() const { return done() ? status_ : 0; }
    // "" for a 2xx reply; otherwise one line saying why: "HTTP 404", "connection refused or host not
    // found", "connect timed out", "timed out waiting for the reply", "no complete reply within 15 s"
    // (the deadline), "reply too large ...", "reply status line too long ...", "reply headers too
    // large ...", "connection closed before the reply was complete", "malformed reply" (not HTTP),
    // "too many redirects ...", "bad address: ...", "bad redirect: ...", "cancelled" (the game quit
    // while it ran), or the transport's own reason.
    const std::string& error() const { return done() ? error_ : kNothing; }
    bool ok() const { return done() && error_.empty(); }
    const std::string& url() const { return url_; }

    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

private:
    friend class Web;
    static const std::string kNothing;

    // Called once, by whoever ends the request (the worker, or get() for a bad address).
    void finish(std::string text, int status, std::string error);

    const std::string url_;
    std::string text_;
    std::string error_;
    int status_ = 0;
    std::atomic<bool> done_{false};
};

class Web {
public:
    // How long the destructor waits for running requests once it has cancelled them.
    static constexpr double kQuitGraceSeconds = 0.25;
    // A longer status line fails the request (real ones are about 20 bytes).
    static constexpr std::size_t kMaxStatusLineBytes = 1024;
    static constexpr int kMaxRedirects = 10;

    explicit Web(WebOptions options = {});
    // The game's requester while it lives (the one made last), for components: the program makes
    // one next to the host. nullptr when there is none.
    static Web* current() { return current_; }
    // Cancels every running request: its connection is shut down, which ends a request that is
    // waiting for data at once. The destructor waits at most kQuitGraceSeconds for the workers; one
    // still stuck in a name lookup or a connect is left to end by its own timeout (it owns all it
    // touches, through shared pointers, and its request reads "cancelled"), so quitting never
    // stalls for longer than that.
    ~Web();
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    // Starts a GET of `url` and returns at once. A malformed address or an unsupported scheme gives
    // a request that is already done with a "bad address" error. Main thread only.
    std::shared_ptr<WebRequest> get(std::string url);

    // Requests started and not yet ended.
    std::size_t running() const;

    // At quit, before the requester goes: lets running requests end on their own (a best score
    // posted by the quit hooks reaching the board) for at most `seconds`, then returns. Together
    // with the destructor's kQuitGraceSeconds, kQuitFinishSeconds keeps the whole wait within 1 s.
    static constexpr double kQuitFinishSeconds = 0.75;
    void finishRunning(double seconds = kQuitFinishSeconds);

    const WebOptions& options() const { return options_; }

private:
    struct Transfer;
    struct Worker {
        std::shared_ptr<Transfer> transfer;
        std::thread thread;
    };
    void joinFinished();

    WebOptions options_;
    std::vector<Worker> workers_;
    static inline Web* current_ = nullptr;
};

}  // namespace gm
