// A second game process for tests of two peers over loopback: the test program runs itself again
// with one test filter and the peer's settings in its environment; the host test reaps it.
#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harness {

// The host's port: one the system has free when first asked (so that test runs side by side do
// not meet on one port), or, in the started peer, the one the host put in `env`.
inline int LoopbackPort(const char* env, int fallback) {
    if (const char* given = getenv(env)) return atoi(given);
    static int port = [fallback] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        int found = fallback;
        if (fd >= 0 && bind(fd, (sockaddr*)&addr, sizeof addr) == 0 && getsockname(fd, (sockaddr*)&addr, &size) == 0)
            found = ntohs(addr.sin_port);
        if (fd >= 0) close(fd);
        return found;
    }();
    return port;
}

// Runs `frame` (one frame of this peer's game) until `done` holds, with a short sleep after each
// frame so the other process gets its turn. The bound is real time, not a count of frames: on a
// loaded machine both games run slowly, and only a peer that never answers should fail.
inline bool PeerFramesUntil(const std::function<void()>& frame, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        frame();
        usleep(2000);
    }
    return done();
}

class PeerProcess {
public:
    // Starts this test program as `name` running only the tests `filter` names.
    PeerProcess(const char* name, const char* filter, const std::vector<std::pair<std::string, std::string>>& env) {
        std::string filterArg = std::string("--gtest_filter=") + filter;
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
            execl("/proc/self/exe", name, filterArg.c_str(), (char*)nullptr);
            _exit(127);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { Kill(); }

    bool Started() const { return pid_ > 0; }
    // Stops a peer that never reached its end.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits for the peer's end: true when all its tests passed.
    bool Succeeded() {
        if (pid_ <= 0) return false;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace harness
