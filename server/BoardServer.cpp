/*
 * Serves score boards over HTTP, with every command carried in the path of a GET request. Starting
 * opens the store, builds the service on it, binds the port and runs the listening loop on its own
 * thread. Each request goes undecoded to the service, which limits the rate, splits and decodes
 * the path, finds the board by its code and runs the command on the store. A command that succeeds
 * answers with a listing, and a refusal with a bare status. The loop's thread must be joined
 * before the state it uses is destroyed.
 */
#include "BoardServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "BoardStore.h"
#include "PathText.h"

namespace gm::board {
namespace {

// The path's segments after the leading "/", empty ones kept.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    // The path must not be empty. At least one part comes back, which lets the caller read the
    // first without a check: "/" gives one empty part, and "/c/pipe/" gives "c", "pipe" and "".
    path.remove_prefix(1);
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// One line an entry; an empty text keeps its place, as in "Ann|50|12||" followed by the date. No
// entries give an empty body.
std::string formatEntries(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries)
        out += e.name + "|" + std::to_string(e.score) + "|" + std::to_string(e.seconds) + "|" + e.text + "|" +
               e.date + "\n";
    return out;
}

}  // namespace

BoardService::BoardService(std::vector<BoardCodes> boards, BoardStore& store, RateLimit limit,
                           std::function<void(const std::string&)> log)
    : boards_(std::move(boards)), store_(store), limiter_(limit), log_(std::move(log)) {}

// The reason goes to the log alone; the client gets the status and an empty body.
Reply BoardService::refuse(int status, const std::string& address, const std::string& why) {
    if (log_) log_(address + " refused (" + std::to_string(status) + "): " + why);
    return {status, ""};
}

// Also the last step of a write, so a 500 from here can follow an add or delete that did take
// effect.
Reply BoardService::listing(const BoardCodes& board, std::int64_t limit, const std::string& address) {
    const std::optional<std::vector<Entry>> entries = store_.list(board.name, limit);
    if (!entries)
        return refuse(500, address, "board " + board.name + " cannot be read: " + store_.lastError());
    return {200, formatEntries(*entries)};
}

Reply BoardService::handle(std::string_view target, const std::string& address) {
    // Comes first, so that malformed requests and unknown codes pass through the limiter as well.
    if (!limiter_.allow(address)) return refuse(429, address, "too many requests");
    if (target.size() > kMaxTargetBytes) return refuse(414, address, "request line too long");
    // Without a "?" the find gives npos and the whole target stays. An escaped one is untouched,
    // since decoding comes later.
    target = target.substr(0, target.find('?'));  // the commands take no query
    if (target.empty() || target.front() != '/') return refuse(400, address, "not a board path");
    const std::vector<std::string_view> raw = splitPath(target);

    std::vector<std::string> parts;
    // Decoding follows splitting, so an escaped slash inside a name does not start a new segment.
    for (std::string_view segment : raw) {
        std::optional<std::string> decoded = decodeSegment(segment);
        if (!decoded) return refuse(400, address, "malformed escape or invalid UTF-8");
        parts.push_back(std::move(*decoded));
    }
    const BoardCodes* board = nullptr;
    bool canWrite = false;
    // At most one board matches as long as the codes are distinct, which parseCodes enforces. An
    // empty segment matches none.
    for (const BoardCodes& b : boards_) {
        if (!parts[0].empty() && (parts[0] == b.writeCode || parts[0] == b.readCode)) {
            board = &b;
            canWrite = parts[0] == b.writeCode;
        }
    }
    // The code that was tried stays out of the log.
    if (!board) return refuse(404, address, parts[0].empty() ? "empty code" : "unknown code");
    if (parts.size() < 2) return refuse(404, address, "no command");
    const std::string& command = parts[1];

    if (command == "pipe") {
        if (parts.size() > 3) return refuse(404, address, "too many segments for pipe");
        std::int64_t limit = kMaxListed;
        // An empty count, as in "/c/pipe/", means the same as none. A count of 0 is accepted, and
        // one above kMaxListed is cut down to it.
        if (parts.size() == 3 && !parts[2].empty()) {
            const std::optional<std::int32_t> n = parseInt32(parts[2]);
            if (!n || *n < 0) return refuse(400, address, "the count to list is not a whole number >= 0");
            limit = std::min<std::int64_t>(*n, kMaxListed);
        }
        return listing(*board, limit, address);
    }
    // Tested before the write right, so a read code gets 404 for a misspelt command and 403 for a
    // real one.
    if (command != "add-pipe" && command != "delete") return refuse(404, address, "unknown command");
    if (!canWrite) return refuse(403, address, command + " needs the write code of board " + board->name);

    if (parts.size() < 3) return refuse(400, address, "no name");
    // Add and delete clean the name the same way, so both use the same form of it. The empty and
    // length checks apply to the cleaned name.
    const std::string name = cleanField(parts[2]);
    if (name.empty()) return refuse(400, address, "empty name");
    if (name.size() > kMaxNameBytes) return refuse(400, address, "name longer than 64 bytes");

    if (command == "delete") {
        if (parts.size() != 3) return refuse(404, address, "too many segments for delete");
        if (!store_.remove(board->name, name))
            return refuse(500, address, "board " + board->name + " cannot be written: " + store_.lastError());
        if (log_) log_(address + " deleted '" + name + "' from board " + board->name);
        return listing(*board, kMaxListed, address);
    }

    // The count includes the code and the command: "/c/add-pipe/Ann/50" has four parts, and six
    // are reached with seconds and text.
    if (parts.size() < 4 || parts.size() > 6)
        return refuse(404, address, "add-pipe takes NAME/SCORE[/SECONDS[/TEXT]]");
    Entry entry;
    entry.name = name;
    const std::optional<std::int32_t> score = parseInt32(parts[3]);
    if (!score) return refuse(400, address, "the score is not a 32-bit whole number");
    entry.score = *score;
    if (parts.size() >= 5) {
        const std::optional<std::int32_t> seconds = parseInt32(parts[4]);
        if (!seconds) return refuse(400, address, "the seconds are not a 32-bit whole number");
        entry.seconds = *seconds;
    }
    if (parts.size() == 6) entry.text = cleanField(parts[5]);
    if (entry.text.size() > kMaxTextBytes) return refuse(400, address, "text longer than 128 bytes");

    // Only a stored entry goes on to the log line and the listing.
    switch (store_.add(board->name, entry)) {
        case BoardStore::AddResult::Stored:
            break;
        case BoardStore::AddResult::BoardFull:
            return refuse(507, address,
                          "board " + board->name + " is full and '" + name + "' is below its lowest");
        case BoardStore::AddResult::Failed:
            return refuse(500, address, "board " + board->name + " cannot be written: " + store_.lastError());
    }
    if (log_)
        log_(address + " added '" + name + "' " + std::to_string(entry.score) + " to board " + board->name);
    return listing(*board, kMaxListed, address);
}

// Lives on the heap behind a unique_ptr, so the references held by the handler and the thread stay
// valid when ownership moves to the BoardServer. Members are destroyed in reverse order: the HTTP
// server goes before the service, and the service before the store.
struct BoardServer::Running {
    std::unique_ptr<BoardStore> store;
    std::unique_ptr<BoardService> service;
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> ended{false};  // the listening loop has returned
    int port = 0;
};

BoardServer::BoardServer(std::unique_ptr<Running> running) : running_(std::move(running)) {}

BoardServer::~BoardServer() {
    // Destroying a std::thread that is still joinable would end the process.
    stop();
}

int BoardServer::port() const {
    // The port really bound, also when the options asked for 0.
    return running_->port;
}

std::unique_ptr<BoardServer> BoardServer::start(ServerOptions options, std::string& error) {
    if (options.boards.empty()) {
        error = "no boards to serve";
        return nullptr;
    }
    if (options.port < 0 || options.port > 65535) {
        error = "port " + std::to_string(options.port) + " is not in 0..65535";
        return nullptr;
    }
    auto running = std::make_unique<Running>();
    running->store = BoardStore::open(options.dbPath, error);
    if (!running->store) return nullptr;
    running->service = std::make_unique<BoardService>(std::move(options.boards), *running->store,
                                                      options.rateLimit, options.log);

    httplib::Server& http = running->http;
    // Timeouts are in seconds. Together with the 20 requests a connection, they bound how long one
    // client can hold a worker; the body limit can be small because commands travel in the path.
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(2);
    http.set_keep_alive_max_count(20);
    http.set_payload_max_length(4096);
    BoardService& service = *running->service;
    // Copied because the handler outlives the options.
    const auto log = options.log;
    // Any path: the decoded path may hold a line feed, which "." alone would not match.
    http.Get(R"([\s\S]*)", [&service, log](const httplib::Request& request, httplib::Response& response) {
        Reply reply;
        try {
            // The raw target, not the decoded path, so that the service can tell a separating
            // slash from an escaped one.
            reply = service.handle(request.target, request.remote_addr);
        } catch (const std::exception& e) {
            if (log) log(request.remote_addr + " request failed: " + e.what());
            reply = {500, ""};
        }
        response.status = reply.status;
        response.set_content(reply.body, "text/plain; charset=utf-8");
    });

    // Both ways of binding give -1 on failure, so one test covers them. No thread runs yet, and
    // returning early needs no join.
    running->port = options.port == 0
                        ? http.bind_to_any_port(options.bindAddress)
                        : (http.bind_to_port(options.bindAddress, options.port) ? options.port : -1);
    if (running->port <= 0) {
        error = "cannot listen on " + options.bindAddress + ":" + std::to_string(options.port);
        return nullptr;
    }
    std::atomic<bool>& ended = running->ended;
    running->thread = std::thread([&http, &ended] {
        // Blocks until the server is stopped; the flag then lets the wait below end even if the
        // loop never got going.
        http.listen_after_bind();
        ended = true;
    });
    // A stop() before the loop runs would be missed and leave it running for good, so wait for it.
    while (!http.is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended) {
        // The thread refers to members of the state that this return destroys.
        running->thread.join();
        error = "cannot listen on " + options.bindAddress + ":" + std::to_string(running->port);
        return nullptr;
    }
    return std::unique_ptr<BoardServer>(new BoardServer(std::move(running)));
}

void BoardServer::stop() {
    // A second call does nothing, so the destructor may follow an explicit stop.
    if (!running_ || !running_->thread.joinable()) return;
    // Makes the listening loop return; the join would otherwise wait forever.
    running_->http.stop();
    running_->thread.join();
}

}  // namespace gm::board
