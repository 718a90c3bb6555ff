// Loopback peers written in a test, on 127.0.0.1 and ephemeral ports: a TCP peer, a listener and a
// UDP socket, and the runtime's packet frame they speak to the network layer.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "net/wire.h"

// An address of 127.0.0.1 at `port` (0: an ephemeral port, for a bind).
inline sockaddr_in LoopbackAddress(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binds the socket to an ephemeral port of 127.0.0.1 and gives that port.
inline int BindLoopback(int fd) {
    sockaddr_in a = LoopbackAddress(0);
    bind(fd, (sockaddr*)&a, sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, (sockaddr*)&a, &n);
    return ntohs(a.sin_port);
}

// A port of 127.0.0.1 nothing listens on just now: bound by the system, then let go.
inline int FreeLoopbackPort(int type = SOCK_STREAM) {
    int fd = socket(AF_INET, type, 0);
    const int port = BindLoopback(fd);
    close(fd);
    return port;
}

// A TCP peer written in the test: connects to a port of 127.0.0.1 or is accepted by one.
struct RawPeer {
    int fd = -1;
    ~RawPeer() {
        if (fd >= 0) close(fd);
    }
    bool Connect(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = LoopbackAddress(port);
        return connect(fd, (sockaddr*)&a, sizeof a) == 0;
    }
    void Send(const std::string& bytes) const { ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size()); }
    // Reads until n bytes came or nothing more comes for a while.
    std::string Read(size_t n, int waitMs = 2000) const {
        std::string out;
        char buf[65536];
        while (out.size() < n) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0) break;
            ssize_t r = recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) break;
            out.append(buf, (size_t)r);
        }
        return out;
    }
    // True when the peer closed (or reset) the connection.
    bool Closed(int waitMs = 2000) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return false;
        char c;
        return recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
    }
};

// A listening TCP socket of the test on an ephemeral port.
struct RawListener {
    int fd = -1;
    int port = 0;
    RawListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        port = BindLoopback(fd);
        listen(fd, 8);
    }
    ~RawListener() {
        if (fd >= 0) close(fd);
    }
    // The next connection (the connect must already be under way).
    int Accept(int waitMs = 2000) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return -1;
        return accept(fd, nullptr, nullptr);
    }
};

// A UDP socket of the test bound to an ephemeral port of 127.0.0.1.
struct RawUdp {
    int fd = -1;
    int port = 0;
    RawUdp() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        port = BindLoopback(fd);
    }
    ~RawUdp() {
        if (fd >= 0) close(fd);
    }
    void SendTo(int to, const std::string& bytes) const {
        sockaddr_in a = LoopbackAddress(to);
        ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, (sockaddr*)&a, sizeof a), (ssize_t)bytes.size());
    }
    // The next datagram, or nothing after the wait.
    bool Receive(std::string* out, int waitMs = 2000) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return false;
        char buf[65536];
        ssize_t r = recv(fd, buf, sizeof buf, 0);
        if (r < 0) return false;
        out->assign(buf, (size_t)r);
        return true;
    }
};

inline std::string U32(uint32_t v) {
    std::string s(4, '\0');
    Net_WriteU32((uint8_t*)s.data(), v);
    return s;
}

// The runtime's packet header and payload.
inline std::string Framed(const std::string& payload) {
    return U32(NET_PACKET_MAGIC) + U32(12) + U32((uint32_t)payload.size()) + payload;
}
