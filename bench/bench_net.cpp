// One packet between two UDP sockets on 127.0.0.1: through the reliable layer and the event
// machinery (send, the frame's network stage, the async stage that delivers and frees it), and
// as the bare system calls with the same 76 bytes on the wire.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "core/async.h"
#include "core/run.h"
#include "data/buffer_table.h"
#include "net/net.h"
#include "net/net_private.h"
#include "script/builtins.h"

namespace {
constexpr int kPayload = 64;

int64_t g_fakeNow = 1000000000;
int64_t FakeClock() { return g_fakeNow; }

int g_events = 0;
void CountEvent(int) { ++g_events; }

int LocalPort(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd, (sockaddr*)&a, &n);
    return ntohs(a.sin_port);
}

RValue CallBuiltin(const char* name, std::initializer_list<RValue> args) {
    static RValue values[8];
    RValue* argv[8];
    int n = 0;
    for (const RValue& v : args) {
        values[n] = v;
        argv[n] = &values[n];
        ++n;
    }
    RValue result = RValue_Undefined();
    Code_CallBuiltin(nullptr, nullptr, result, n, Code_FindFunctionId(name), argv);
    return result;
}

// The send, the network stage until the packet has become an event, and the async stage.
void OnePacket(RValue** argv, int sendId, int receiverFd) {
    RValue result = RValue_Undefined();
    Code_CallBuiltin(nullptr, nullptr, result, 5, sendId, argv);
    int before = g_events;
    Network_Update();
    while (g_events == before) {
        pollfd p{receiverFd, POLLIN, 0};
        poll(&p, 1, 100);
        Network_Update();
    }
    Event_HandleAsync();
}

void BM_ReliableUdpLoopback(benchmark::State& state) {
    if (Code_FindFunctionId("network_create_socket") < 0) InitNetworkFunctions();
    Network_Clock = FakeClock;
    Network_EventHook = CountEvent;
    int sender = (int)CallBuiltin("network_create_socket_ext", {RValue_Real(1), RValue_Real(0)}).real;
    int receiver = (int)CallBuiltin("network_create_socket_ext", {RValue_Real(1), RValue_Real(0)}).real;
    CallBuiltin("network_set_config", {RValue_Real(2), RValue_Real(sender)});
    CallBuiltin("network_set_config", {RValue_Real(2), RValue_Real(receiver)});
    int receiverFd = Network_EntrySocket(receiver)->fd;
    int port = LocalPort(receiverFd);
    int buffer = Buffer_Create(kPayload, 0, 1);

    RValue host = RValue_Undefined();
    RValue_AssignString(&host, "127.0.0.1");
    RValue args[5] = {RValue_Real(sender), host, RValue_Real(port), RValue_Real(buffer), RValue_Real(kPayload)};
    RValue* argv[5] = {&args[0], &args[1], &args[2], &args[3], &args[4]};
    const int sendId = Code_FindFunctionId("network_send_udp");

    // Every 100 packets the clock passes the acknowledgement interval, so acknowledgements and
    // their bookkeeping run inside the timed loop as they would in a game.
    int64_t packets = 0;
    auto step = [&] {
        OnePacket(argv, sendId, receiverFd);
        if (++packets % 100 == 0) g_fakeNow += 1100 * 1000;
    };
    for (int i = 0; i < 1000; ++i) step();

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    double us = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count() / 1000.0;
    state.counters["us_per_packet"] = us / (double)state.iterations();

    RValue_Free(&args[1]);
    Buffer_Destroy(buffer);
    Network_Shutdown();
    Async_FreeAll();
    Network_EventHook = nullptr;
    Network_Clock = nullptr;
}

void BM_RawUdpLoopback(benchmark::State& state) {
    int a = socket(AF_INET, SOCK_DGRAM, 0), b = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(b, (sockaddr*)&at, sizeof at);
    at.sin_port = htons((uint16_t)LocalPort(b));
    // The reliable packet's size: its 12-byte header and the payload.
    char out[kPayload + 12], in[65536];
    memset(out, 7, sizeof out);
    auto step = [&] {
        sendto(a, out, sizeof out, MSG_NOSIGNAL, (sockaddr*)&at, sizeof at);
        pollfd p{b, POLLIN, 0};
        poll(&p, 1, 100);
        benchmark::DoNotOptimize(recv(b, in, sizeof in, MSG_DONTWAIT));
    };
    for (int i = 0; i < 1000; ++i) step();

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    double us = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count() / 1000.0;
    state.counters["us_per_packet"] = us / (double)state.iterations();
    close(a);
    close(b);
}
}  // namespace

BENCHMARK(BM_ReliableUdpLoopback);
BENCHMARK(BM_RawUdpLoopback);
