// A second game process for tests of two peers over loopback: the test program runs itself again
// with one test filter and the peer's settings in its environment; the host test reaps it.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "harness/peer_clock.h"
#include "harness/wait.h"
#include "net/net_private.h"

namespace harness {

// The port the runtime's socket or server `id` is bound to (-1 when there is none). A host binds
// port 0 and reads here what the system picked at the bind itself: a port found free beforehand
// may be taken by another process before the bind.
inline int BoundPort(int id) {
    SocketLock lock;
    qxSocket* socket = Network_EntrySocket(id);
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (!socket || socket->fd < 0 || getsockname(socket->fd, (sockaddr*)&bound, &size) != 0) return -1;
    return ntohs(bound.sin_port);
}

// A TCP port nobody listens on at this moment, for a game that takes its LAN port from options.ini
// and binds it itself: the system's pick for a socket bound to port 0, closed again (a listener
// that accepted nothing leaves no wait state behind). Another process may still take it before the
// game binds it; a host that finds it taken says so. -1 when no socket could be had.
inline int FreeTcpPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof addr;
    int port = -1;
    if (bind(fd, (sockaddr*)&addr, sizeof addr) == 0 && getsockname(fd, (sockaddr*)&addr, &size) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

// The options.ini that makes a game host and join LAN games on `port`.
inline std::string LanPortIni(int port) { return "[Game]\r\nLanPort=" + std::to_string(port) + "\r\n"; }

// The host's port as the started peer has it: the one the host put in `env`.
inline int PeerPort(const char* env) {
    const char* given = getenv(env);
    return given ? atoi(given) : -1;
}

// A wait between the two processes of a peer test gives up once the other has stopped making
// progress: its frame count still for this long while its game runs. A peer on a busy machine
// runs its frames slowly, not never; the stretch also spans a joiner's start before its first
// frame.
constexpr int kPeerStillSeconds = 60;
// And once both games ran this many frames in the wait (two minutes at the game's pace) without
// it ending: each waits on something the other never does. With the other gone (its game or its
// process ended, or no peer at all), this game's own frames alone.
constexpr int kPeerWaitFrames = 3600;

// Runs `frame` (one frame of this peer's game) until `done` holds, with a short sleep after each
// frame so the other process gets its turn; false once the other process has stopped making
// progress, or both games ran kPeerWaitFrames frames meanwhile. How slowly either runs on a
// loaded machine decides nothing.
inline bool PeerFramesUntil(const std::function<void()>& frame, const std::function<bool()>& done) {
    PeerClock* clock = PeerClock::Current();
    const uint64_t theirsAtStart = clock ? clock->Theirs() : 0;
    uint64_t theirs = theirsAtStart;
    auto movedAt = std::chrono::steady_clock::now();
    for (int mine = 0; !done(); ++mine) {
        const bool gone = !clock || clock->TheyEnded();
        if (mine >= kPeerWaitFrames && (gone || clock->Theirs() - theirsAtStart >= (uint64_t)kPeerWaitFrames))
            return false;
        if (!gone) {
            const auto now = std::chrono::steady_clock::now();
            if (clock->Theirs() != theirs) {
                theirs = clock->Theirs();
                movedAt = now;
            } else if (now - movedAt > std::chrono::seconds(kPeerStillSeconds)) {
                return false;
            }
        }
        frame();
        usleep(2000);
    }
    return true;
}

// PeerFramesUntil for what this peer's game does by itself: true once `done` holds within
// `frames` of this game's frames (any number when 0), false once that many ran without it.
inline bool PeerFramesWithin(const std::function<void()>& frame, const std::function<bool()>& done, int frames) {
    int ran = 0;
    return PeerFramesUntil([&] { frame(), ++ran; }, [&] { return done() || (frames > 0 && ran >= frames); }) && done();
}

// SleepUntil for a process that waits on the other without stepping a game of its own: false
// once the other has stopped making progress for kPeerStillSeconds, or (with no other process
// running) after `seconds`.
inline bool PeerSleepUntil(const std::function<bool()>& done, int seconds) {
    PeerClock* clock = PeerClock::Current();
    uint64_t theirs = clock ? clock->Theirs() : 0;
    auto movedAt = std::chrono::steady_clock::now();
    const auto limit = movedAt + std::chrono::seconds(seconds);
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (!clock || clock->TheyEnded()) {
            if (now >= limit) return false;
        } else if (clock->Theirs() != theirs) {
            theirs = clock->Theirs();
            movedAt = now;
        } else if (now - movedAt > std::chrono::seconds(kPeerStillSeconds)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PeerProcess {
public:
    // Starts this test program as `name` running only the tests `filter` names. The second
    // process's half of a test is named DISABLED_...: a run of the program, and ctest, leave it
    // out (a skip of its own in every run would hide a real one); its host runs it.
    PeerProcess(const char* name, const char* filter, const std::vector<std::pair<std::string, std::string>>& env) {
        std::string filterArg = std::string("--gtest_filter=") + filter;
        // Both processes' frame counts, which the joiner finds by the descriptor it inherits.
        const int clock = PeerClock::MakeForJoiner();
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
            if (clock >= 0) setenv(kPeerClockEnv, std::to_string(clock).c_str(), 1);
            else unsetenv(kPeerClockEnv);
            // A host run as one shard of its program: the peer's one test is in no shard's share.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            unsetenv("GTEST_SHARD_STATUS_FILE");
            execl("/proc/self/exe", name, filterArg.c_str(), "--gtest_also_run_disabled_tests", (char*)nullptr);
            _exit(127);
        }
        if (pid_ > 0 && PeerClock::Current()) PeerClock::Current()->WatchProcess(pid_);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { Kill(); }

    bool Started() const { return pid_ > 0; }
    // Whether the peer is still running: a wait for what it does ends when it has ended.
    bool Running() {
        if (pid_ <= 0 || ended_) return false;
        ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return !ended_;
    }
    // Stops a peer that never reached its end.
    void Kill() {
        if (pid_ <= 0) return;
        if (!ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        PeerClock::End();
    }
    // Waits for the peer's end: true when all its tests passed. A peer that stopped making
    // progress (PeerSleepUntil) without ending is stopped and fails.
    bool Succeeded() {
        if (pid_ <= 0) return false;
        if (!ended_ && !PeerSleepUntil([this] { return !Running(); }, kPeerStillSeconds)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            pid_ = -1;
            PeerClock::End();
            return false;
        }
        pid_ = -1;
        PeerClock::End();
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace harness
