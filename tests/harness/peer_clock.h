// The frame counts of a test's two game processes, in memory both map: the host makes it as it
// starts the joiner (PeerProcess) and hands it down by an inherited file descriptor named in the
// joiner's environment. Every frame a game harness runs counts on its process's side, so each
// process can tell whether the other is still making progress (its count moves), whatever the
// machine's load: a wait between the two ends when the other stops, not at a time a starved peer
// uses up. A side whose game ended (GameHarness::Finish) or whose process exited is marked ended:
// it makes no more frames by intent, and a wait goes on by its own game's frames alone.
#pragma once
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace harness {

constexpr const char* kPeerClockEnv = "SCRIVLET_PEER_CLOCK_FD";

struct PeerClockShared {
    std::atomic<uint64_t> frames[2];
    std::atomic<uint32_t> ended[2];
};

class PeerClock {
public:
    // The clock of this process: the host's while it has a joiner, the joiner's from its start;
    // nullptr in a process that runs no peer.
    static PeerClock* Current() {
        PeerClock*& current = Slot();
        if (!current && !JoinerLooked()) {
            JoinerLooked() = true;
            const char* fd = getenv(kPeerClockEnv);
            if (fd) current = Attach(atoi(fd));
        }
        return current;
    }

    // The host's clock for a joiner about to be started: the descriptor the joiner inherits, -1
    // when none could be made. It stays the process's clock until End.
    static int MakeForJoiner() {
        End();
        const int fd = memfd_create("scrivlet_peer_clock", 0);
        if (fd < 0) return -1;
        if (ftruncate(fd, sizeof(PeerClockShared)) != 0) {
            close(fd);
            return -1;
        }
        void* mem = mmap(nullptr, sizeof(PeerClockShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mem == MAP_FAILED) {
            close(fd);
            return -1;
        }
        Slot() = new PeerClock(static_cast<PeerClockShared*>(mem), 0, fd);
        return fd;
    }
    // The host knows the joiner's process: a joiner that exited has ended, whatever its count says.
    void WatchProcess(pid_t pid) { pid_ = pid; }
    // The host's end of its joiner: the clock goes (the joiner keeps its own mapping).
    static void End() {
        PeerClock*& current = Slot();
        if (!current) return;
        munmap(current->shared_, sizeof(PeerClockShared));
        if (current->fd_ >= 0) close(current->fd_);
        delete current;
        current = nullptr;
    }

    // A frame of this process's game has run; one that runs after its game ended runs again.
    void Tick() {
        shared_->frames[side_].fetch_add(1, std::memory_order_relaxed);
        shared_->ended[side_].store(0, std::memory_order_relaxed);
        inFrame_ = false;
    }
    void FrameBegins() { inFrame_ = true; }
    // Whether a frame of this process's game is running (a call it sends now goes in the frame
    // about to be counted).
    bool InFrame() const { return inFrame_; }
    void Ended() { shared_->ended[side_].store(1, std::memory_order_relaxed); }

    uint64_t Mine() const { return shared_->frames[side_].load(std::memory_order_relaxed); }
    uint64_t Theirs() const { return shared_->frames[1 - side_].load(std::memory_order_relaxed); }
    // Whether the other process's game ended, or its process did (for the host, which started it;
    // for the joiner, whose host process is its parent).
    bool TheyEnded() const {
        if (shared_->ended[1 - side_].load(std::memory_order_relaxed)) return true;
        if (side_ == 1) return getppid() != hostPid_;
        if (pid_ <= 0) return false;
        siginfo_t info{};
        // WNOWAIT: the host's PeerProcess reaps it, not this look.
        if (waitid(P_PID, (id_t)pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
        return info.si_pid == pid_;
    }
    bool IsHost() const { return side_ == 0; }

private:
    PeerClock(PeerClockShared* shared, int side, int fd) : shared_(shared), side_(side), fd_(fd), hostPid_(getppid()) {}

    static PeerClock* Attach(int fd) {
        void* mem = mmap(nullptr, sizeof(PeerClockShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (mem == MAP_FAILED) return nullptr;
        PeerClock* clock = new PeerClock(static_cast<PeerClockShared*>(mem), 1, -1);
        // A joiner that ends by its own test's end has ended, whether or not its game finished.
        atexit([] {
            if (Slot()) Slot()->Ended();
        });
        return clock;
    }
    static PeerClock*& Slot() {
        static PeerClock* clock = nullptr;
        return clock;
    }
    static bool& JoinerLooked() {
        static bool looked = false;
        return looked;
    }

    PeerClockShared* shared_;
    int side_;
    int fd_;
    pid_t hostPid_;
    pid_t pid_ = -1;
    bool inFrame_ = false;
};

// The frame of this process's game that a call sent now goes in: the one running, or, between
// frames, the one that ran last (a stamp is sent before each frame: a call sent between frames is
// read after that frame's calls and before the next stamp). 0 outside a peer test.
inline uint64_t PeerFrameNow() {
    PeerClock* clock = PeerClock::Current();
    if (!clock) return 0;
    return clock->Mine() + (clock->InFrame() ? 1 : 0);
}

}  // namespace harness
