// Networking as the rest of the runtime reaches it: the network builtins, the per-frame service
// of every socket and server, the shut-down, and the hooks through which tests drive the clock
// and read what the layer reports.
#pragma once
#include <cstddef>
#include <cstdint>

// Registers the seventeen network_* builtins after clearing the socket table.
void InitNetworkFunctions();
// The frame's networking stage: connects and handshakes in progress, servers, reads, then the
// reliable-UDP acknowledgements and resends. Posts Networking events (Other, subtype 68).
void Network_Update();
// Destroys every socket and server and forgets the reliable-UDP state.
void Network_Shutdown();

// The layer's clock in microseconds (Timing_Time by default). Tests set their own, so that the
// 1 s and 3 s intervals and the connect time-out pass without waiting.
typedef int64_t (*NetworkClock)();
extern NetworkClock Network_Clock;

// Runtime-error reports of the builtins, and the lines for the debug console. Unset, they go to
// the runtime-error report and the debug console.
typedef void (*NetworkTextHook)(const char* text);
extern NetworkTextHook Network_ErrorHook;
extern NetworkTextHook Network_LogHook;
// Called with each event map just before it is posted.
typedef void (*NetworkEventHook)(int map);
extern NetworkEventHook Network_EventHook;

// No packet, message or frame longer than this is accepted from a peer: a header declaring more
// closes the socket instead of making the runtime wait for (and hold) that many bytes.
constexpr size_t NET_MAX_MESSAGE = 16u * 1024 * 1024;

// Settings of network_set_config, read at the moment of use.
int32_t Network_ConnectTimeout();   // milliseconds
bool Network_NonBlockingConnect();
void Network_ResetSettings();
