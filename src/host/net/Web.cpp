#include "host/net/Web.h"

#include <httplib.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <chrono>
#include <mutex>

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

// Where a GET goes: "scheme://host[:port]" for the client, and the request target.
struct Target {
    std::string origin;
    std::string path;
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
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return "bad address: bad host";
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return "bad address: bad host";
            portStart = close + 2;
        }
    } else {
        const std::size_t colon = authority.find(':');
        if (colon == 0) return "bad address: no host";
        if (colon != std::string_view::npos) portStart = colon + 1;
    }
    if (portStart != std::string_view::npos) {
        const std::string_view port = authority.substr(portStart);
        int number = 0;
        const auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (port.empty() || failure != std::errc{} || end != port.data() + port.size() || number < 1 ||
            number > 65535)
            return "bad address: bad port";
    }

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

void setTimeout(double seconds, auto&& set) {
    const double clamped = std::max(seconds, 0.001);
    const auto whole = static_cast<time_t>(clamped);
    set(whole, static_cast<time_t>((clamped - static_cast<double>(whole)) * 1e6));
}

}  // namespace

struct Web::Transfer {
    explicit Transfer(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}

    std::shared_ptr<httplib::Client> currentClient() {
        std::lock_guard lock(mutex);
        return client;
    }

    // Runs on a thread of its own, as stop() may wait while the worker connects. Stops again and
    // again because a stop that comes before the connection is open has nothing to shut down yet.
    void stopUntilFinished() {
        while (!finished.load(std::memory_order_acquire)) {
            if (auto c = currentClient()) c->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void run(const Target& target, const WebOptions& options);

    const std::shared_ptr<WebRequest> request;
    std::mutex mutex;                         // guards client and cancelled
    std::shared_ptr<httplib::Client> client;  // made by the worker
    bool cancelled = false;
    std::atomic<bool> finished{false};
};

void Web::Transfer::run(const Target& target, const WebOptions& options) {
    auto made = std::make_shared<httplib::Client>(target.origin);
    setTimeout(options.connectTimeoutSeconds,
               [&](time_t s, time_t us) { made->set_connection_timeout(s, us); });
    setTimeout(options.readTimeoutSeconds, [&](time_t s, time_t us) {
        made->set_read_timeout(s, us);
        made->set_write_timeout(s, us);
    });
    made->set_follow_location(true);
    made->set_url_encode(false);  // the address is sent as the game built it; parseAddress made it line-safe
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
    const Clock::time_point start = Clock::now();
    const httplib::Result result = made->Get(target.path, receive);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const bool wasCancelled = [&] {
        std::lock_guard lock(mutex);
        return cancelled;
    }();

    if (tooLarge) {
        request->finish({}, 0, "reply too large (over " + std::to_string(options.maxReplyBytes) + " bytes)");
    } else if (result) {
        const int status = result->status;
        request->finish(std::move(body), status,
                        status >= 200 && status < 300 ? "" : "HTTP " + std::to_string(status));
    } else if (wasCancelled) {
        request->finish({}, 0, "cancelled");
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
                // A read gives up only after the read timeout; a quicker failure is the server hanging up.
                why = elapsed >= options.readTimeoutSeconds
                          ? "timed out waiting for the reply"
                          : "connection closed before the reply was complete";
                break;
            default:
                why = httplib::to_string(result.error());
                break;
        }
        request->finish({}, 0, std::move(why));
    }
}

Web::Web(WebOptions options) : options_(options) {
    assert(options_.connectTimeoutSeconds > 0 && options_.readTimeoutSeconds > 0 &&
           "web timeouts must be positive");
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
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(kQuitGraceSeconds));
    while (running() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (Worker& w : workers_) {
        if (w.transfer->finished.load(std::memory_order_acquire))
            w.thread.join();
        else
            w.thread.detach();  // ends by its own timeout; it holds its transfer
    }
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
