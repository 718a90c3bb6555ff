// The remote-call value encoding on the packed game, with the arguments of the loose-prop sync
// body: the prop's object number through rpc_u16 and seven reals, 66 bytes, written into and read
// from a rewound grow buffer, as a player's step sends and a peer reads them.
// Counters, plain numbers from the benchmark thread's CPU time: ns_per_value (nanoseconds per
// argument value) and MB_per_s (megabytes, 10^6 bytes, of encoded values per second). Start-up
// and warm-up stay outside the timing.
// Then a call's round trip over loopback TCP: the game hosts, a client of the benchmark's own
// echoes each call packet back, and one iteration lasts until the body runs on the host as the
// client's (us_per_call, steady clock); beside it the same framed bytes echoed over plain sockets.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "core/run.h"
#include "game_code.h"
#include "bench_run.h"
#include "harness/game_harness.h"
#include "net/net.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 100;
constexpr int kValues = 8;
constexpr int kBytes = 66;
const double kReals[7] = {1234.5, 567.25, 0.7853981633974483, -3.5, 12.125, 0.0, 1.0};

GameHarness* g_game = nullptr;
// Runs of the round trip's body, and the sender of the last.
int64_t g_runs = 0;
double g_lastSender = 0;

TSL_SCRIPT(bench_round_trip_body) {
    ++g_runs;
    g_lastSender = Value(global[g::g_rpc_sender]).Real();
    return 0;
}

void Start() {
    if (g_game) return;
    g_game = new GameHarness();
    g_game->AddScript("bench_round_trip_body", &tsl_Script_bench_round_trip_body, true);
    if (!g_game->Start()) {
        fprintf(stderr, "bench_rpc: the packed game does not start: %s\n", g_game->Error().c_str());
        exit(1);
    }
    // The network controller, which hands networking events to the transport, lives from the
    // first room on.
    for (int frame = 0; frame < 60 && g_game->Global(g::room) != Value(1); ++frame) g_game->Step(1);
}

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void WriteSyncArgs(const Value& buffer, const Value& object) {
    b::buffer_seek(buffer, 0, 0);
    s::rpc_impl_write(buffer, s::rpc_u16(object));
    for (double r : kReals) s::rpc_impl_write(buffer, r);
}

void Report(benchmark::State& state, double seconds) {
    if (!Bench_GameRan(state, *g_game)) return;
    double values = (double)state.iterations() * kValues;
    state.counters["ns_per_value"] = values > 0 ? seconds * 1e9 / values : 0.0;
    state.counters["MB_per_s"] = seconds > 0 ? (double)kBytes * (double)state.iterations() / seconds / 1e6 : 0.0;
    state.counters["cpu_ms"] = seconds * 1e3;
}

void BM_RpcWriteSyncArgs(benchmark::State& state) {
    Start();
    Frame frame("bench", nullptr, nullptr);
    Value buffer = b::buffer_create(1024, 1, 1);
    Value object = 212;
    for (int i = 0; i < kWarmUp; ++i) WriteSyncArgs(buffer, object);
    if (b::buffer_tell(buffer) != Value(kBytes)) {
        state.SkipWithError("the arguments are not 66 bytes");
        return;
    }
    double start = ThreadSeconds();
    for (auto _ : state) WriteSyncArgs(buffer, object);
    Report(state, ThreadSeconds() - start);
    b::buffer_delete(buffer);
}
BENCHMARK(BM_RpcWriteSyncArgs);

void BM_RpcReadSyncArgs(benchmark::State& state) {
    Start();
    Frame frame("bench", nullptr, nullptr);
    Value buffer = b::buffer_create(1024, 1, 1);
    WriteSyncArgs(buffer, 212);
    for (int i = 0; i < kWarmUp; ++i) {
        b::buffer_seek(buffer, 0, 0);
        for (int k = 0; k < kValues; ++k) benchmark::DoNotOptimize(s::rpc_impl_read(buffer).v.v64);
    }
    b::buffer_seek(buffer, 0, 0);
    if (s::rpc_impl_read(buffer) != Value(212)) {
        state.SkipWithError("the object number does not come back");
        return;
    }
    double start = ThreadSeconds();
    for (auto _ : state) {
        b::buffer_seek(buffer, 0, 0);
        for (int k = 0; k < kValues; ++k) benchmark::DoNotOptimize(s::rpc_impl_read(buffer).v.v64);
    }
    Report(state, ThreadSeconds() - start);
    b::buffer_delete(buffer);
}
BENCHMARK(BM_RpcReadSyncArgs);

// ---- Round trips over loopback TCP ----

uint32_t U32At(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[(size_t)i] = (char)((v >> (8 * i)) & 0xFF);
    return s;
}
std::string Framed(const std::string& payload) {
    return U32(0xDEADC0DE) + U32(12) + U32((uint32_t)payload.size()) + payload;
}

bool ReadAll(int fd, void* to, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = recv(fd, (char*)to + got, n - got, 0);
        if (r <= 0) return false;
        got += (size_t)r;
    }
    return true;
}
bool WriteAll(int fd, const void* from, size_t n) {
    return send(fd, from, n, MSG_NOSIGNAL) == (ssize_t)n;
}
// One framed packet: the header and its payload, as they came.
bool ReadFramed(int fd, std::string* packet) {
    uint8_t head[12];
    if (!ReadAll(fd, head, 12)) return false;
    uint32_t n = U32At(head + 8);
    if (n > 1 << 20) return false;
    packet->assign((const char*)head, 12);
    packet->resize(12 + n);
    return ReadAll(fd, packet->data() + 12, n);
}

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&a, sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, (sockaddr*)&a, &n);
    close(fd);
    return ntohs(a.sin_port);
}

// Echoes every framed packet back until the socket closes.
void Echo(int fd) {
    std::string packet;
    while (ReadFramed(fd, &packet))
        if (!WriteAll(fd, packet.data(), packet.size())) break;
}

// The host's side of a step, and nothing else: the sockets, then the networking events.
void Pump() {
    Network_Update();
    Event_HandleAsync();
}

void BM_RpcLoopbackRoundTrip(benchmark::State& state) {
    Start();
    Frame frame("bench", nullptr, nullptr);
    const int port = FreePort();
    // The desktop starts on Steam; the benchmark hosts over TCP, as the LAN page does.
    s::rpc_net_set_kind(1);
    s::rpc_net_host(port);
    g_game->Step(1);
    if (!Value(global[g::g_rpc_net_is_active])) {
        state.SkipWithError("the game does not host");
        return;
    }
    // The client: the runtime's connect handshake, then its hello and the server's welcome.
    std::string version = Value(global[g::g_rpc_net_version]).Text();
    std::atomic<int> joined{0};
    int client = -1;
    std::thread join([&] {
        client = Connect(port);
        uint8_t greeting[18], confirm[12];
        if (client < 0 || !ReadAll(client, greeting, 18)) return joined.store(-1);
        std::string answer = U32(0x5A2C7E11) + U32(0x3B9D04A7) + U32(16) + U32(0);
        WriteAll(client, answer.data(), answer.size());
        if (!ReadAll(client, confirm, 12)) return joined.store(-1);
        std::string hello = Framed(std::string("@") + version + std::string(1, '\0') + "bench" + std::string(1, '\0'));
        WriteAll(client, hello.data(), hello.size());
        std::string welcome;
        if (!ReadFramed(client, &welcome)) return joined.store(-1);
        joined.store(1);
    });
    for (int i = 0; i < 20000 && joined.load() == 0; ++i) {
        Pump();
        usleep(100);
    }
    join.join();
    if (joined.load() != 1) {
        state.SkipWithError("the client does not join");
        s::rpc_net_reset();
        return;
    }
    std::thread echo(Echo, client);
    const int body = g_game->ScriptIndex("bench_round_trip_body");
    auto roundTrip = [&] {
        const int64_t before = g_runs;
        s::rpc_call_ns(1.5, body);
        while (g_runs == before) Pump();
    };
    for (int i = 0; i < kWarmUp; ++i) roundTrip();
    if (g_lastSender != 2) {
        state.SkipWithError("the echoed call does not run as the client's");
    } else {
        double cpu = ThreadSeconds();
        auto start = std::chrono::steady_clock::now();
        for (auto _ : state) roundTrip();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = ThreadSeconds() - cpu;
        double n = (double)state.iterations();
        state.counters["us_per_call"] = n > 0 ? wall * 1e6 / n : 0.0;
        state.counters["cpu_ms"] = cpu * 1e3;
        Bench_GameRan(state, *g_game);
    }
    s::rpc_net_reset();
    shutdown(client, SHUT_RDWR);
    echo.join();
    close(client);
}
BENCHMARK(BM_RpcLoopbackRoundTrip)->UseRealTime();

void BM_RawTcpRoundTrip(benchmark::State& state) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, (sockaddr*)&a, sizeof a);
    listen(listener, 1);
    socklen_t len = sizeof a;
    getsockname(listener, (sockaddr*)&a, &len);
    const int port = ntohs(a.sin_port);
    int client = Connect(port);
    int served = accept(listener, nullptr, nullptr);
    int one = 1;
    setsockopt(served, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::thread echo(Echo, client);
    // The call packet of the round trip above: kind, length, body index, count, one real.
    std::string call = std::string("P") + U32(15) + std::string("\x01\x02", 2) + U32(1) + std::string(1, '\x0B') +
                       std::string(8, '\0');
    const std::string packet = Framed(call);
    std::string back;
    auto roundTrip = [&] {
        WriteAll(served, packet.data(), packet.size());
        ReadFramed(served, &back);
    };
    for (int i = 0; i < kWarmUp; ++i) roundTrip();
    double cpu = ThreadSeconds();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) roundTrip();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = ThreadSeconds() - cpu;
    double n = (double)state.iterations();
    state.counters["us_per_call"] = n > 0 ? wall * 1e6 / n : 0.0;
    state.counters["cpu_ms"] = cpu * 1e3;
    shutdown(served, SHUT_RDWR);
    echo.join();
    close(served);
    close(client);
    close(listener);
}
BENCHMARK(BM_RawTcpRoundTrip)->UseRealTime();

}  // namespace
