// What a test of two game processes hears of its session: the events the remote-call layer
// reports (hosting, joining, a peer's arrival and departure, each with its uid) and the values the
// other peer sends back through the report call. Both processes run the same test program, so
// the scripts that hear them have the same names on both sides.
//
// The host answers each report it reads with a call of its own, counted where the report came
// from (PeerReportsRead): a joiner ends its game only once its last report was read. A peer's
// socket closes abortively (the connection is reset), and a reset throws away what the other side
// had not read yet: on a busy machine, where the host reads late, the joiner's last calls.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/peer_clock.h"
#include "harness/peer_process.h"

namespace harness {
namespace {
// Each file that includes this keeps its own reports and scripts; not every file uses every helper.

[[maybe_unused]] std::vector<std::vector<tsl::Value>>& PeerReports() {
    static std::vector<std::vector<tsl::Value>> reports;
    return reports;
}
[[maybe_unused]] std::vector<std::string>& PeerEvents() {
    static std::vector<std::string> events;
    return events;
}
// Whether the session reported `event` ("host 0", "arrival 2", ...).
[[maybe_unused]] bool PeerSeen(const std::string& event) {
    return std::find(PeerEvents().begin(), PeerEvents().end(), event) != PeerEvents().end();
}

// The game the peer scripts were added to: the host's answer names its script that counts them.
[[maybe_unused]] GameHarness*& PeerGame() {
    static GameHarness* game = nullptr;
    return game;
}
// How many of this peer's reports the host has read.
[[maybe_unused]] int& PeerReportsRead() {
    static int read = 0;
    return read;
}

TSL_SCRIPT(peer_report) {
    std::vector<tsl::Value> r;
    for (int i = 0; i < args.Count(); ++i) r.push_back(args[i]);
    PeerReports().push_back(r);
    using namespace tsl;
    if (global[g::g_rpc_net_is_server] && global[g::g_rpc_sender] != global[g::g_rpc_net_local_uid])
        s::rpc_call_for(global[g::g_rpc_sender], PeerGame()->ScriptIndex("peer_read"));
    return 0;
}
TSL_SCRIPT(peer_read) {
    ++PeerReportsRead();
    return 0;
}
// The frame of the other process's game that the calls read from here on went in: its last
// stamp (SendPeerStamps). 0 before the first.
[[maybe_unused]] uint64_t& PeerHeardFrame() {
    static uint64_t frame = 0;
    return frame;
}
TSL_SCRIPT(peer_stamp) {
    using namespace tsl;
    if (args.Count() == 1 && global[g::g_rpc_sender] != global[g::g_rpc_net_local_uid])
        PeerHeardFrame() = (uint64_t)args[0].Real();
    return 0;
}

// A call this peer read from the other and ran: its body, its arguments, the other's frame it
// went in (PeerHeardFrame as it came) and this peer's frame it ran in (PeerFrameNow). This peer's
// own calls, which run here as they are sent, are seen by the hook of PeerSpyOnReceivedCalls
// alone, `remote` false.
struct ReceivedCall {
    int body = -1;
    std::vector<tsl::Value> args;
    uint64_t sentIn = 0;
    uint64_t ranIn = 0;
    bool remote = true;
};
[[maybe_unused]] std::vector<ReceivedCall>& PeerReceived() {
    static std::vector<ReceivedCall> received;
    return received;
}
// Runs right after each received call ran, with the state it left: what the call applied.
[[maybe_unused]] std::function<void(const ReceivedCall&)>& PeerAfterReceived() {
    static std::function<void(const ReceivedCall&)> after;
    return after;
}
// The bodies PeerReceived keeps (empty: every one).
[[maybe_unused]] std::vector<int>& PeerReceivedKept() {
    static std::vector<int> kept;
    return kept;
}
// The remote-call layer's own execution list, which PeerSpyOnReceivedCalls stands in for.
[[maybe_unused]] std::vector<tsl::Value>& PeerExecuteMembers() {
    static std::vector<tsl::Value> members;
    return members;
}
// In place of every member of the execution list that runs a call body with n arguments: the
// call is noted (when another peer sent it) and run by the layer's own member.
TSL_SCRIPT(peer_execute) {
    using namespace tsl;
    Value script = args[0], list = args[1];
    const int n = Value(b::ds_list_size(list)).Int();
    const std::vector<Value>& members = PeerExecuteMembers();
    if (n < 0 || n >= (int)members.size()) return 0;
    ReceivedCall call;
    call.remote = global[g::g_rpc_sender] != global[g::g_rpc_net_local_uid];
    call.body = script.Int();
    for (int k = 0; k < n; ++k) call.args.push_back(b::ds_list_find_value(list, (double)k));
    call.sentIn = call.remote ? PeerHeardFrame() : PeerFrameNow();
    call.ranIn = PeerFrameNow();
    Value result = CallScriptIndex(members[(size_t)n], script, list);
    if (call.body == PeerGame()->ScriptIndex("peer_stamp")) return result;
    const std::vector<int>& kept = PeerReceivedKept();
    if (call.remote && (kept.empty() || std::find(kept.begin(), kept.end(), call.body) != kept.end()))
        PeerReceived().push_back(call);
    if (PeerAfterReceived()) PeerAfterReceived()(call);
    return result;
}

TSL_SCRIPT(peer_on_host) {
    PeerEvents().push_back("host " + std::to_string(args[0].Int()));
    return 0;
}
TSL_SCRIPT(peer_on_join) {
    PeerEvents().push_back("join " + std::to_string(args[0].Int()));
    return 0;
}
TSL_SCRIPT(peer_on_arrival) {
    PeerEvents().push_back("arrival " + std::to_string(args[0].Int()));
    return 0;
}
TSL_SCRIPT(peer_on_departure) {
    PeerEvents().push_back("departure " + std::to_string(args[0].Int()));
    return 0;
}

// Adds the session's scripts to a game not started yet and forgets what an earlier test heard.
// The report script is a call body: the other peer sends its values with
// rpc_call_ns(..., game.ScriptIndex("peer_report")).
[[maybe_unused]] void AddPeerScripts(GameHarness& game) {
    PeerReports().clear();
    PeerEvents().clear();
    PeerReportsRead() = 0;
    PeerHeardFrame() = 0;
    PeerReceived().clear();
    PeerAfterReceived() = nullptr;
    PeerReceivedKept().clear();
    PeerExecuteMembers().clear();
    PeerGame() = &game;
    game.AddScript("peer_report", &tsl_Script_peer_report, true);
    game.AddScript("peer_read", &tsl_Script_peer_read, true);
    game.AddScript("peer_stamp", &tsl_Script_peer_stamp, true);
    game.AddScript("peer_execute", &tsl_Script_peer_execute);
    game.AddScript("peer_on_host", &tsl_Script_peer_on_host);
    game.AddScript("peer_on_join", &tsl_Script_peer_on_join);
    game.AddScript("peer_on_arrival", &tsl_Script_peer_on_arrival);
    game.AddScript("peer_on_departure", &tsl_Script_peer_on_departure);
}

// From the next frame on, before each frame of this peer's game, the frame's number goes to the
// other peer (while a session runs): the calls that follow it there, this frame's and those test
// code sends after it, are known to have gone in it (ReceivedCall::sentIn).
[[maybe_unused]] void SendPeerStamps(GameHarness& game) {
    game.BeforeEachFrame([&game] {
        using namespace tsl;
        tsl::Frame frame("test", nullptr, nullptr);
        PeerClock* clock = PeerClock::Current();
        // Only in a session, and a joiner's only once the host has taken it in.
        if (!clock || !Value(global[g::g_rpc_net_is_active]) || Value(global[g::g_rpc_net_is_connecting])) return;
        s::rpc_call_ns((double)(clock->Mine() + 1), game.ScriptIndex("peer_stamp"));
    });
}
// From now on every call another peer sends this one is noted as it runs (PeerReceived; only
// those of the bodies `kept` when it names any), with `after` run on what each call, this peer's
// own too, left.
[[maybe_unused]] void PeerSpyOnReceivedCalls(std::function<void(const ReceivedCall&)> after = nullptr,
                                             std::vector<int> kept = {}) {
    using namespace tsl;
    tsl::Frame frame("test", nullptr, nullptr);
    PeerAfterReceived() = std::move(after);
    PeerReceivedKept() = std::move(kept);
    Value list = global[g::g_rpc_script_execute_list_data];
    if (!PeerExecuteMembers().empty()) return;
    for (int32_t n = 0; n < list.Length(); ++n) PeerExecuteMembers().push_back(list.Peek(n));
    const int spy = PeerGame()->ScriptIndex("peer_execute");
    for (int32_t n = 0; n < list.Length(); ++n) global[g::g_rpc_script_execute_list_data][n] = spy;
}
// The calls of body `body` read from the other peer so far.
[[maybe_unused]] std::vector<ReceivedCall> PeerReceivedOf(int body) {
    std::vector<ReceivedCall> out;
    for (const ReceivedCall& c : PeerReceived())
        if (c.body == body) out.push_back(c);
    return out;
}

// Sends `text` to the other peer's report script.
[[maybe_unused]] void PeerSendReport(GameHarness& game, const std::string& text) {
    using namespace tsl;
    s::rpc_call_ns(text.c_str(), game.ScriptIndex("peer_report"));
}
// The text of the k-th report this peer read, "" while there is none.
[[maybe_unused]] std::string PeerReportText(size_t k) {
    const auto& r = PeerReports();
    return k < r.size() && !r[k].empty() && r[k][0].Text() ? r[k][0].Text() : "";
}

// Makes a transport of the kind `transport` ("TCP" or "UDP") the session's and has its events
// heard here.
[[maybe_unused]] void UsePeerTransport(GameHarness& game, const std::string& transport) {
    using namespace tsl;
    global[g::g_rpc_net_adapter] = transport == "UDP" ? s::rpc_adapter_udp_create() : s::rpc_adapter_tcp_create();
    global[g::g_rpc_net_on_host] = game.ScriptIndex("peer_on_host");
    global[g::g_rpc_net_on_join] = game.ScriptIndex("peer_on_join");
    global[g::g_rpc_net_on_arrival] = game.ScriptIndex("peer_on_arrival");
    global[g::g_rpc_net_on_departure] = game.ScriptIndex("peer_on_departure");
}

// The port the session's server listens on (BoundPort): a host binds port 0. -1 when nothing is
// hosted.
[[maybe_unused]] int SessionPort() {
    using namespace tsl;
    Value adapter = global[g::g_rpc_net_adapter];
    if (!is_array(adapter)) return -1;
    const bool udp = Value(adapter[0]) == Value("UDP");
    return BoundPort(Value(udp ? global[g::g_rpc_adapter_udp_socket] : global[g::g_rpc_adapter_tcp_acceptor]).Int());
}

}  // namespace
}  // namespace harness
