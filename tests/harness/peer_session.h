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
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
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
    PeerGame() = &game;
    game.AddScript("peer_report", &tsl_Script_peer_report, true);
    game.AddScript("peer_read", &tsl_Script_peer_read, true);
    game.AddScript("peer_on_host", &tsl_Script_peer_on_host);
    game.AddScript("peer_on_join", &tsl_Script_peer_on_join);
    game.AddScript("peer_on_arrival", &tsl_Script_peer_on_arrival);
    game.AddScript("peer_on_departure", &tsl_Script_peer_on_departure);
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
