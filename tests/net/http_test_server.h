// A small HTTP/1.1 server for the HTTP tests, on 127.0.0.1 at a port the system picks. Each
// connection is served on a thread of its own and closed after one reply. Routes, by method (or
// any) and path (the target without its query), answer with the raw bytes of a reply; every
// request the server read is kept for the test to look at. A held route keeps its connection
// waiting until the test releases it, or sends its reply in pieces as the test advances it; a
// dropped one closes it without sending a byte.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/loopback_peers.h"

struct SeenHttpRequest {
    std::string method, path, body;
    std::string target, query;   // the request line's target as sent; the part after its "?"
    std::vector<std::pair<std::string, std::string>> headers;   // in the order they came
    std::string Header(const std::string& name) const {
        for (const auto& h : headers)
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
        return "";
    }
    bool HasHeader(const std::string& name) const {
        for (const auto& h : headers)
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return true;
        return false;
    }
};

// The bytes of a reply: status line, the headers given, Content-Length unless left out, body.
inline std::string HttpReplyBytes(int status, const std::string& body,
                                  const std::vector<std::pair<std::string, std::string>>& headers = {},
                                  bool contentLength = true) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") + "\r\n";
    for (const auto& h : headers) out += h.first + ": " + h.second + "\r\n";
    if (contentLength) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + body;
}

// A reply cut short: its Content-Length announces `missing` bytes more than the body that comes.
inline std::string HttpCutReplyBytes(int status, const std::string& body, size_t missing = 10) {
    std::string out = HttpReplyBytes(status, body, {{"Content-Length", std::to_string(body.size() + missing)}}, false);
    return out;
}

// A port nothing listens on: bound by the system, then let go.
inline int ClosedPort() { return FreeLoopbackPort(); }

class TestHttpServer {
public:
    using Handler = std::function<std::string(const SeenHttpRequest&)>;

    TestHttpServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        port_ = BindLoopback(fd_);
        listen(fd_, 64);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~TestHttpServer() {
        Release();
        stop_ = true;
        acceptor_.join();
        close(fd_);
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threads.swap(connections_);
        }
        for (std::thread& t : threads) t.join();
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // A route for every method, or for one; a route of the request's own method wins.
    void Route(const std::string& path, Handler handler) { Route("", path, std::move(handler)); }
    void Route(const std::string& method, const std::string& path, Handler handler) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[{method, path}] = std::move(handler);
    }
    // The path's connections are closed as soon as their request is read, with no reply.
    void Drop(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped_.insert(path);
    }
    // The path's connections are reset where the rest of the reply would be sent: after what a
    // hold let through, once it is released, or after the whole reply when it is not held.
    void Reset(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        reset_.insert(path);
    }
    // The route sends the first `after` bytes of its reply, then the rest only once Release() is
    // called.
    void Hold(const std::string& path, size_t after = 0) { HoldPieces(path, {after}); }
    // The route sends its reply in pieces: up to the first cut, then on to the next at each
    // Advance(path), the rest after the last cut's Advance or at a release.
    void HoldPieces(const std::string& path, std::vector<size_t> cuts) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_[path] = std::move(cuts);
    }
    void Advance(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++advanced_[path];
        gate_.notify_all();
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.clear();
        gate_.notify_all();
    }
    void Release(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(path);
        gate_.notify_all();
    }
    // Connections waiting in a held route now.
    int Waiting() const { return waiting_.load(); }

    std::vector<SeenHttpRequest> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    std::vector<SeenHttpRequest> RequestsTo(const std::string& path) const {
        std::vector<SeenHttpRequest> out;
        for (const SeenHttpRequest& r : Requests())
            if (r.path == path) out.push_back(r);
        return out;
    }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, c] { Serve(c); });
        }
    }

    static bool ReadMore(int c, std::string* in) {
        char buf[65536];
        ssize_t r = recv(c, buf, sizeof buf, 0);
        if (r <= 0) return false;
        in->append(buf, (size_t)r);
        return true;
    }

    void Serve(int c) {
        std::string in;
        size_t headEnd;
        while ((headEnd = in.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore(c, &in)) {
                close(c);
                return;
            }
        SeenHttpRequest req;
        std::string head = in.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
        req.method = first.substr(0, s1);
        req.target = first.substr(s1 + 1, s2 - s1 - 1);
        size_t mark = req.target.find('?');
        req.path = req.target.substr(0, mark);
        if (mark != std::string::npos) req.query = req.target.substr(mark + 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                while (!value.empty() && value[0] == ' ') value.erase(0, 1);
                req.headers.emplace_back(line.substr(0, colon), value);
            }
            pos = end + 2;
        }
        size_t length = req.HasHeader("Content-Length") ? (size_t)std::stoul(req.Header("Content-Length")) : 0;
        std::string rest = in.substr(headEnd + 4);
        while (rest.size() < length)
            if (!ReadMore(c, &rest)) break;
        req.body = rest.substr(0, length);

        Handler handler;
        std::vector<size_t> cuts;
        int advancedAtStart = 0;
        bool drop = false, reset = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(req);
            auto it = routes_.find({req.method, req.path});
            if (it == routes_.end()) it = routes_.find({"", req.path});
            if (it != routes_.end()) handler = it->second;
            auto held = held_.find(req.path);
            if (held != held_.end()) cuts = held->second;
            advancedAtStart = advanced_[req.path];
            drop = dropped_.count(req.path) > 0;
            reset = reset_.count(req.path) > 0;
        }
        if (drop) {
            close(c);
            return;
        }
        std::string reply = handler ? handler(req) : HttpReplyBytes(404, "no such page");
        size_t sent = 0;
        auto sendUpTo = [&](size_t end) {
            while (sent < end) {
                ssize_t w = send(c, reply.data() + sent, end - sent, MSG_NOSIGNAL);
                if (w <= 0) break;
                sent += (size_t)w;
            }
        };
        for (size_t piece = 0; piece < cuts.size(); ++piece) {
            sendUpTo(std::min(cuts[piece], reply.size()));
            std::unique_lock<std::mutex> lock(mutex_);
            ++waiting_;
            gate_.wait(lock, [&] {
                return held_.count(req.path) == 0 || advanced_[req.path] > advancedAtStart + (int)piece;
            });
            --waiting_;
            if (held_.count(req.path) == 0) break;
        }
        if (!reset || cuts.empty()) sendUpTo(reply.size());
        if (reset) {
            // Closed at once with nothing left to linger: the peer reads a reset, not an end.
            linger now{1, 0};
            setsockopt(c, SOL_SOCKET, SO_LINGER, &now, sizeof now);
            close(c);
            return;
        }
        shutdown(c, SHUT_WR);
        // Wait for the client to close, so the reply is never cut by a reset.
        char sink[256];
        pollfd p{c, POLLIN, 0};
        while (poll(&p, 1, 2000) > 0 && recv(c, sink, sizeof sink, 0) > 0) {
        }
        close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> waiting_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable gate_;
    std::vector<std::thread> connections_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::set<std::string> dropped_, reset_;
    std::map<std::string, std::vector<size_t>> held_;
    std::map<std::string, int> advanced_;
    std::vector<SeenHttpRequest> seen_;
};
