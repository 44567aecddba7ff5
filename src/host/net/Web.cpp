#include "host/net/Web.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <sstream>

namespace gm {

const std::string WebRequest::kNothing;

void WebRequest::finish(std::string text, int status, std::string error) {
    assert(!done_.load() && "a web request ends once");
    text_ = std::move(text);
    status_ = status;
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);  // publishes the three fields above
}

namespace {

using Clock = std::chrono::steady_clock;

// Where a GET goes.
struct Target {
    bool secure = false;
    std::string origin;  // "scheme://authority", as given: what relative redirects are resolved against
    std::string host;    // without the brackets of a v6 literal
    int port = 0;
    std::string path;  // the request target, line-safe
};

bool isLineSafe(unsigned char byte) {
    return byte > 0x20 && byte < 0x7F;
}

// Returns "" and fills `out`, or the reason the address cannot be fetched.
std::string parseAddress(std::string_view url, Target& out) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return "bad address: no scheme";
    std::string scheme(url.substr(0, schemeEnd));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return "bad address: only http and https are fetched";

    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return "bad address: no host";
    if (!std::all_of(authority.begin(), authority.end(),
                     [](unsigned char c) { return isLineSafe(c) && c != '@'; }))
        return "bad address: bad character in the host";

    // host, [v6 literal], either with an optional :port of 1..65535
    std::size_t portStart = std::string_view::npos;
    std::string_view host;
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return "bad address: bad host";
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return "bad address: bad host";
            portStart = close + 2;
        }
        host = authority.substr(1, close - 1);
    } else {
        const std::size_t colon = authority.find(':');
        if (colon == 0) return "bad address: no host";
        if (colon != std::string_view::npos) portStart = colon + 1;
        host = authority.substr(0, colon);
    }
    out.secure = scheme == "https";
    out.port = out.secure ? 443 : 80;
    if (portStart != std::string_view::npos) {
        const std::string_view port = authority.substr(portStart);
        const auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), out.port);
        if (port.empty() || failure != std::errc{} || end != port.data() + port.size() || out.port < 1 ||
            out.port > 65535)
            return "bad address: bad port";
    }
    out.host = std::string(host);

    std::string_view target = rest.substr(authority.size());
    target = target.substr(0, target.find('#'));
    out.origin = scheme + "://" + std::string(authority);
    out.path.clear();
    if (target.empty() || target.front() == '?') out.path = "/";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (isLineSafe(byte)) {
            out.path += c;
        } else {
            out.path += '%';
            out.path += kHex[byte >> 4];
            out.path += kHex[byte & 0xF];
        }
    }
    return {};
}

// A clock span of `seconds`, held to 0 .. 1e6 s so that no setting can overflow the clock.
Clock::duration span(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds > 0 ? std::min(seconds, 1e6) : 0.0));
}

void setTimeout(double seconds, auto&& set) {
    const double clamped = std::max(seconds, 0.001);
    const auto whole = static_cast<time_t>(clamped);
    set(whole, static_cast<time_t>((clamped - static_cast<double>(whole)) * 1e6));
}

// Resolves a Location header against the address that sent it; returns "" and fills `out`, or why not.
std::string parseRedirect(const std::string& location, const Target& from, Target& out) {
    std::string address;
    if (location.find("://") != std::string::npos) {
        address = location;
    } else if (location.starts_with("//")) {
        address = (from.secure ? "https:" : "http:") + location;
    } else if (location.starts_with("/")) {
        address = from.origin + location;
    } else {
        const std::string_view path = std::string_view(from.path).substr(0, from.path.find('?'));
        address = from.origin + std::string(path.substr(0, path.rfind('/') + 1)) + location;
    }
    std::string bad = parseAddress(address, out);
    if (bad.starts_with("bad address: ")) bad.replace(0, 13, "bad redirect: ");
    return bad;
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

std::size_t saturatingAdd(std::size_t a, std::size_t b) {
    return a > SIZE_MAX - b ? SIZE_MAX : a + b;
}

// Why the library cannot be left to read a reply by itself: Debian's cpp-httplib (0.11.4) is built
// as a shared library, so its CPPHTTPLIB_* limits were fixed when it was built, and it has no
// overall timeout. It reads a status line of any length and matches it with a recursive regex (a
// 50 kB line overflows the worker's stack), reads header lines without any count or size limit,
// and restarts its read timeout on every byte. So the library reads every reply through a stream
// of ours (GuardedClient below puts it in place of the library's own socket streams, plain and
// TLS): it waits for the socket itself, never past the request's deadline, and passes every byte
// through a ReplyMeter, which refuses a reply once it goes over a cap. The library still connects,
// checks certificates, writes the request, and parses, de-chunks and decompresses the reply.

// Follows the bytes of one connection's reply as they are read. The heads are followed line by
// line as the library reads them: a reply may start with "HTTP/1.x 100" heads, each followed by
// another head, and the library matches a status line after each; every line of such a head and
// every first line of a head is held to Web::kMaxStatusLineBytes.
class ReplyMeter {
public:
    explicit ReplyMeter(const WebOptions& options)
        : maxHeadBytes_(options.maxHeadBytes),
          maxTotalBytes_(saturatingAdd(options.maxHeadBytes,
                                       saturatingAdd(options.maxReplyBytes, options.maxReplyBytes))) {}

    // "" while the reply stays within its caps; otherwise why it does not.
    std::string take(std::string_view bytes) {
        totalBytes_ += bytes.size();
        if (totalBytes_ > maxTotalBytes_)
            return "reply too large (over " + std::to_string(maxTotalBytes_) + " bytes read in all)";
        for (std::size_t i = 0; i < bytes.size() && inHead_; ++i) {
            if (++headBytes_ > maxHeadBytes_)
                return "reply headers too large (over " + std::to_string(maxHeadBytes_) + " bytes)";
            const char c = bytes[i];
            if (c != '\n') {
                if (lineIndex_ == 0 && statusStart_.size() < 12) statusStart_ += c;
                lastByte_ = c;
                if (++lineBytes_ > Web::kMaxStatusLineBytes && (lineIndex_ == 0 || informational_))
                    return "reply status line too long (over " + std::to_string(Web::kMaxStatusLineBytes) +
                           " bytes)";
                continue;
            }
            const bool blank = lineBytes_ == 1 && lastByte_ == '\r';  // the library's end of a head
            if (lineIndex_ == 0) {
                // "HTTP/1.1 100": the library reads one more line, then a status line again.
                informational_ = statusStart_.size() == 12 && statusStart_.compare(8, 4, " 100") == 0;
                ++lineIndex_;
            } else if (blank && informational_) {
                lineIndex_ = 0;
                statusStart_.clear();
            } else if (blank) {
                inHead_ = false;
            } else {
                ++lineIndex_;
            }
            lineBytes_ = 0;
        }
        return {};
    }

private:
    const std::size_t maxHeadBytes_;
    const std::size_t maxTotalBytes_;
    std::size_t totalBytes_ = 0;
    std::size_t headBytes_ = 0;  // all heads together
    bool inHead_ = true;
    bool informational_ = false;  // the current head is a "100 Continue"
    std::size_t lineIndex_ = 0;   // within the current head
    std::size_t lineBytes_ = 0;   // of the current line, without its line feed
    char lastByte_ = 0;
    std::string statusStart_;  // the first bytes of the head's status line: enough to read the code
};

// What one request's reads are held to, and the first reason one was refused. Worker thread only.
struct Guard {
    const WebOptions& options;
    Clock::time_point deadline;
    std::string failure;
    bool ended = false;  // a read found the connection closed (or broken) by the server

    void fail(std::string why) {
        if (failure.empty()) failure = std::move(why);
    }
    std::string deadlineText() const {
        return "no complete reply within " + secondsText(options.deadlineSeconds) + " s";
    }
};

// The library's Stream over a connected socket (with its TLS session for https) that waits at most
// the read (or write) timeout for each step and never past the deadline, and meters what it reads.
// The socket is non-blocking while it lives, so a TLS record that arrives a byte at a time cannot
// hold a read past the deadline.
class GuardedStream final : public httplib::Stream {
public:
    GuardedStream(int sock, SSL* ssl, Guard& guard)
        : sock_(sock), ssl_(ssl), guard_(guard), meter_(guard.options) {
        flags_ = ::fcntl(sock_, F_GETFL);
        if (flags_ >= 0) ::fcntl(sock_, F_SETFL, flags_ | O_NONBLOCK);
    }
    ~GuardedStream() override {
        if (flags_ >= 0) ::fcntl(sock_, F_SETFL, flags_);
    }
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    bool is_readable() const override {
        return bufferStart_ < bufferEnd_ || (ssl_ && SSL_pending(ssl_) > 0) ||
               wait(POLLIN, guard_.options.readTimeoutSeconds);
    }
    bool is_writable() const override { return wait(POLLOUT, guard_.options.readTimeoutSeconds); }

    // The library reads heads and chunk lines a byte at a time: they are served from a buffer
    // filled by one wait and one read from the socket.
    ssize_t read(char* data, std::size_t size) override {
        if (bufferStart_ == bufferEnd_) {
            if (!guard_.failure.empty()) return -1;
            char* const into = buffer_.data();
            const std::size_t room = buffer_.size();
            const ssize_t n = ssl_ ? secureStep(into, room, SSL_read)
                                   : plainStep(POLLIN, [&] { return ::recv(sock_, into, room, 0); });
            if (n <= 0) {
                guard_.ended = true;
                return n;
            }
            if (std::string why = meter_.take({into, static_cast<std::size_t>(n)}); !why.empty()) {
                guard_.fail(std::move(why));
                return -1;
            }
            bufferStart_ = 0;
            bufferEnd_ = static_cast<std::size_t>(n);
        }
        const std::size_t count = std::min(size, bufferEnd_ - bufferStart_);
        std::copy_n(buffer_.data() + bufferStart_, count, data);
        bufferStart_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* data, std::size_t size) override {
        if (!guard_.failure.empty()) return -1;
        if (ssl_)
            return secureStep(const_cast<char*>(data), size,
                              [](SSL* s, void* d, int n) { return SSL_write(s, d, n); });
        return plainStep(POLLOUT, [&] { return ::send(sock_, data, size, MSG_NOSIGNAL); });
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    // Waits for the socket to be ready for `events`, at most `timeoutSeconds` and never past the
    // deadline; false (with the reason noted) when it is not.
    bool wait(short events, double timeoutSeconds) const {
        const Clock::time_point now = Clock::now();
        const Clock::time_point until = std::min(guard_.deadline, now + span(timeoutSeconds));
        pollfd watched{sock_, events, 0};
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            const int ready = ::poll(&watched, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
            if (ready > 0) return true;  // a hang-up or an error shows in the read or write that follows
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return false;
            if (Clock::now() < until) continue;
            guard_.fail(until == guard_.deadline ? guard_.deadlineText()
                                                 : std::string("timed out waiting for the reply"));
            return false;
        }
    }

    // One recv or send, waiting (bounded) for the socket while it would block.
    template <class Call>
    ssize_t plainStep(short events, Call call) {
        for (;;) {
            if (!wait(events, guard_.options.readTimeoutSeconds)) return -1;
            const ssize_t n = call();
            if (n >= 0) return n;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        }
    }

    // One SSL_read or SSL_write, waiting (bounded) for the socket while the session needs it.
    template <class Call>
    ssize_t secureStep(char* data, std::size_t size, Call call) {
        const int length = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        for (;;) {
            if (Clock::now() >= guard_.deadline) {
                guard_.fail(guard_.deadlineText());
                return -1;
            }
            ERR_clear_error();
            const int n = call(ssl_, data, length);
            if (n > 0) return n;
            switch (SSL_get_error(ssl_, n)) {
                case SSL_ERROR_WANT_READ:
                    if (!wait(POLLIN, guard_.options.readTimeoutSeconds)) return -1;
                    break;
                case SSL_ERROR_WANT_WRITE:
                    if (!wait(POLLOUT, guard_.options.readTimeoutSeconds)) return -1;
                    break;
                case SSL_ERROR_ZERO_RETURN:
                    return 0;
                default:
                    return -1;
            }
        }
    }

    void address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage where{};
        socklen_t length = sizeof where;
        ip.clear();
        port = 0;
        if (get(sock_, reinterpret_cast<sockaddr*>(&where), &length) != 0) return;
        char text[64] = {};
        if (::getnameinfo(reinterpret_cast<sockaddr*>(&where), length, text, sizeof text, nullptr, 0,
                          NI_NUMERICHOST) == 0)
            ip = text;
        if (where.ss_family == AF_INET) port = ntohs(reinterpret_cast<sockaddr_in*>(&where)->sin_port);
        if (where.ss_family == AF_INET6) port = ntohs(reinterpret_cast<sockaddr_in6*>(&where)->sin6_port);
    }

    const int sock_;
    SSL* const ssl_;
    Guard& guard_;
    ReplyMeter meter_;
    int flags_ = -1;
    std::array<char, 4096> buffer_;
    std::size_t bufferStart_ = 0;  // what is left to hand out is [bufferStart_, bufferEnd_)
    std::size_t bufferEnd_ = 0;
};

// The library's client (plain or TLS) with its socket stream replaced by a GuardedStream. The
// library declares process_socket a private virtual, there to be overridden by its TLS client;
// this is the one hook it gives on how a reply is read.
template <class Base>
class GuardedClient final : public Base {
public:
    GuardedClient(const std::string& host, int port, Guard& guard) : Base(host, port), guard_(guard) {}

private:
    bool process_socket(const typename Base::Socket& socket,
                        std::function<bool(httplib::Stream&)> callback) override {
        GuardedStream stream(socket.sock, socket.ssl, guard_);
        return callback(stream);
    }

    Guard& guard_;
};

}  // namespace

struct Web::Transfer {
    explicit Transfer(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}

    std::shared_ptr<httplib::ClientImpl> currentClient() {
        std::lock_guard lock(mutex);
        return client;
    }

    // Runs on a thread of its own, as stop() may wait while the worker connects. Stops again and
    // again because a stop that comes before the connection is open has nothing to shut down yet
    // (and a redirect opens another).
    void stopUntilFinished() {
        while (!finished.load(std::memory_order_acquire)) {
            if (auto c = currentClient()) c->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void run(Target target, const WebOptions& options);

    const std::shared_ptr<WebRequest> request;
    std::mutex mutex;                             // guards client and cancelled
    std::shared_ptr<httplib::ClientImpl> client;  // made by the worker, one per address it fetches
    bool cancelled = false;
    std::atomic<bool> finished{false};
};

void Web::Transfer::run(Target target, const WebOptions& options) {
    const Clock::time_point deadline = Clock::now() + span(options.deadlineSeconds);
    for (int redirects = 0;; ++redirects) {
        Guard guard{options, deadline, {}};
        std::shared_ptr<httplib::ClientImpl> made;
        if (target.secure)
            made = std::make_shared<GuardedClient<httplib::SSLClient>>(target.host, target.port, guard);
        else
            made = std::make_shared<GuardedClient<httplib::ClientImpl>>(target.host, target.port, guard);
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        setTimeout(std::min(options.connectTimeoutSeconds, left),
                   [&](time_t s, time_t us) { made->set_connection_timeout(s, us); });
        made->set_url_encode(
            false);  // the address is sent as the game built it; parseAddress made it line-safe
        {
            std::lock_guard lock(mutex);
            if (cancelled) {
                request->finish({}, 0, "cancelled");
                return;
            }
            client = made;
        }

        std::string body;
        bool tooLarge = false;
        const httplib::ContentReceiver receive = [&](const char* data, std::size_t length) {
            if (body.size() + length > options.maxReplyBytes) {
                tooLarge = true;
                return false;  // ends the transfer
            }
            body.append(data, length);
            return true;
        };
        const httplib::Result result = made->Get(target.path, receive);
        const bool wasCancelled = [&] {
            std::lock_guard lock(mutex);
            return cancelled;
        }();

        if (tooLarge) {
            request->finish({}, 0,
                            "reply too large (over " + std::to_string(options.maxReplyBytes) + " bytes)");
        } else if (!guard.failure.empty()) {
            request->finish({}, 0, std::move(guard.failure));
        } else if (result) {
            const int status = result->status;
            const bool redirect =
                status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
            if (redirect && result->has_header("Location")) {
                if (redirects == kMaxRedirects) {
                    request->finish({}, 0, "too many redirects (over " + std::to_string(kMaxRedirects) + ")");
                    return;
                }
                Target next;
                if (std::string bad = parseRedirect(result->get_header_value("Location"), target, next);
                    !bad.empty()) {
                    request->finish({}, 0, std::move(bad));
                    return;
                }
                target = std::move(next);
                continue;
            }
            request->finish(std::move(body), status,
                            status >= 200 && status < 300 ? "" : "HTTP " + std::to_string(status));
        } else if (wasCancelled) {
            request->finish({}, 0, "cancelled");
        } else if (Clock::now() >= deadline) {
            request->finish({}, 0, guard.deadlineText());  // the connect was cut short by it
        } else {
            std::string why;
            switch (result.error()) {
                case httplib::Error::Connection:
                    why = "connection refused or host not found";
                    break;
                case httplib::Error::ConnectionTimeout:
                    why = "connect timed out";
                    break;
                case httplib::Error::Read:
                    // The stream notes its own timeouts. A read that fails without one is the server
                    // hanging up; with the connection still open, the library refused what it read
                    // (a status line or header that is not HTTP, bad chunk framing).
                    why = guard.ended ? "connection closed before the reply was complete" : "malformed reply";
                    break;
                default:
                    why = httplib::to_string(result.error());
                    break;
            }
            request->finish({}, 0, std::move(why));
        }
        return;
    }
}

Web::Web(WebOptions options) : options_(options) {
    assert(options_.connectTimeoutSeconds > 0 && options_.readTimeoutSeconds > 0 &&
           options_.deadlineSeconds > 0 && "web timeouts and the deadline must be positive");
    current_ = this;
}

Web::~Web() {
    if (current_ == this) current_ = nullptr;
    for (Worker& w : workers_) {
        if (w.transfer->finished.load(std::memory_order_acquire)) continue;
        {
            std::lock_guard lock(w.transfer->mutex);
            w.transfer->cancelled = true;
        }
        std::thread([t = w.transfer] { t->stopUntilFinished(); }).detach();
    }
    const Clock::time_point deadline = Clock::now() + span(kQuitGraceSeconds);
    while (running() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (Worker& w : workers_) {
        if (w.transfer->finished.load(std::memory_order_acquire))
            w.thread.join();
        else
            w.thread.detach();  // ends by its own timeout; it holds its transfer
    }
}

void Web::finishRunning(double seconds) {
    assert(std::isfinite(seconds) && seconds >= 0 && "finishRunning: pass a wait in seconds, 0 or more");
    if (!std::isfinite(seconds) || seconds < 0) return;
    const Clock::time_point deadline = Clock::now() + span(seconds);
    while (running() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::shared_ptr<WebRequest> Web::get(std::string url) {
    joinFinished();
    auto request = std::make_shared<WebRequest>(std::move(url));
    Target target;
    if (std::string bad = parseAddress(request->url(), target); !bad.empty()) {
        request->finish({}, 0, std::move(bad));
        return request;
    }
    auto transfer = std::make_shared<Transfer>(request);
    std::thread thread([transfer, target = std::move(target), options = options_] {
        transfer->run(target, options);
        transfer->finished.store(true, std::memory_order_release);
    });
    workers_.push_back({std::move(transfer), std::move(thread)});
    return request;
}

std::size_t Web::running() const {
    return static_cast<std::size_t>(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) {
        return !w.transfer->finished.load(std::memory_order_acquire);
    }));
}

void Web::joinFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.transfer->finished.load(std::memory_order_acquire)) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace gm
