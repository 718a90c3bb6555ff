// A TCP proxy for tests of two peers over a slow or stalled link: it listens on a loopback port of
// the system's choosing, takes one connection there and joins it to the target port, and carries
// the bytes both ways on a thread of its own, each chunk after the delay in force when it arrived.
// A stall holds everything that arrives until it ends (then it goes, in order, with the delay);
// the connection itself stays up, as over a link that merely stops carrying.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace harness {

class LinkProxy {
public:
    using Clock = std::chrono::steady_clock;

    explicit LinkProxy(int targetPort) : target_(targetPort) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (listener_ < 0 || bind(listener_, (sockaddr*)&a, sizeof a) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, (sockaddr*)&a, &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LinkProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : {listener_, client_, server_})
            if (fd >= 0) close(fd);
    }
    LinkProxy(const LinkProxy&) = delete;
    LinkProxy& operator=(const LinkProxy&) = delete;

    // The port the joiner is to connect to; -1 when the proxy could not listen.
    int Port() const { return port_; }
    // Each chunk, both ways, goes this long after it arrived.
    void SetDelay(std::chrono::milliseconds delay) {
        std::lock_guard<std::mutex> lock(mutex_);
        delay_ = delay;
    }
    // Nothing goes through for this long from now; what arrives meanwhile waits.
    void Stall(std::chrono::milliseconds length) {
        std::lock_guard<std::mutex> lock(mutex_);
        stallEnd_ = Clock::now() + length;
    }
    // Whether the joiner's connection came and the target took it.
    bool Joined() const { return joined_; }
    // Bytes carried each way so far (joiner to target, target to joiner).
    uint64_t Carried(int way) const { return carried_[way]; }

private:
    struct Chunk {
        Clock::time_point due;
        std::vector<uint8_t> bytes;
        size_t sent = 0;
    };

    void Run() {
        while (!stop_ && client_ < 0) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (stop_ || client_ < 0) return;
        server_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons((uint16_t)target_);
        if (server_ < 0 || connect(server_, (sockaddr*)&a, sizeof a) != 0) return;
        for (int fd : {client_, server_}) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        joined_ = true;
        const int from[2] = {client_, server_}, to[2] = {server_, client_};
        bool open[2] = {true, true};
        while (!stop_ && (open[0] || open[1] || !queue_[0].empty() || !queue_[1].empty())) {
            pollfd p[2] = {{client_, POLLIN, 0}, {server_, POLLIN, 0}};
            poll(p, 2, 5);
            const Clock::time_point now = Clock::now();
            for (int way = 0; way < 2; ++way) {
                if (open[way] && (p[way].revents & (POLLIN | POLLHUP | POLLERR))) {
                    uint8_t buffer[65536];
                    ssize_t n = read(from[way], buffer, sizeof buffer);
                    if (n > 0) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        Clock::time_point due = now + delay_;
                        if (stallEnd_ > due) due = stallEnd_;
                        queue_[way].push_back({due, std::vector<uint8_t>(buffer, buffer + n)});
                        carried_[way] += (uint64_t)n;
                    } else if (n == 0) {
                        open[way] = false;
                    }
                }
                // What is due goes, in order; a chunk the other end cannot take yet waits there.
                while (!queue_[way].empty()) {
                    Chunk& c = queue_[way].front();
                    Clock::time_point release = c.due;
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        if (stallEnd_ > release && stallEnd_ > now) release = stallEnd_;
                    }
                    if (release > now) break;
                    // A peer that went away must not end the test process with a broken pipe.
                    ssize_t w = send(to[way], c.bytes.data() + c.sent, c.bytes.size() - c.sent, MSG_NOSIGNAL);
                    if (w <= 0) break;
                    c.sent += (size_t)w;
                    if (c.sent < c.bytes.size()) break;
                    queue_[way].pop_front();
                }
                // One end gone and nothing left for the other: it goes too.
                if (!open[way] && queue_[way].empty()) shutdown(to[way], SHUT_WR);
            }
        }
    }

    int target_;
    int listener_ = -1, client_ = -1, server_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false}, joined_{false};
    std::atomic<uint64_t> carried_[2] = {0, 0};
    std::mutex mutex_;
    std::chrono::milliseconds delay_{0};
    Clock::time_point stallEnd_{};
    std::deque<Chunk> queue_[2];
};

}  // namespace harness
