/*
 * Runs the game inside a test process and stands in for its network in both directions. Outgoing
 * packets reach test_send, which copies them into Sent(); incoming ones are written as hexadecimal
 * text and pushed into the layer by Receive. The other scripts append to Events(), Lines() or
 * Calls(), and a test compares those lists with the text it expects. The lists are function-local
 * statics shared by the tests of one process, so SetUp empties them first and HostWith empties
 * three of them again once its session stands.
 */
#include "rpc_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "data/buffer.h"
#include "rpc/rpc_values.h"

namespace rpc_test {

using namespace tsl;

std::vector<Packet>& Sent() {
    static std::vector<Packet> sent;
    return sent;
}
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}
int& PageBody() {
    static int body = -1;
    return body;
}
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

namespace {

// Builds the text that tests compare: the name, then each argument after one space. A session
// callback run with 2 and "Someone" gives "on_arrival 2 Someone"; without arguments only the name
// is left, as in "reset".
std::string Joined(const char* what, const Args& args) {
    std::string text = what;
    for (int i = 0; i < args.Count(); ++i) text.append(" ").append(Value(rpc::Text(args[i])).Text());
    return text;
}

// Reads the sender global while the body is still running, so a Call holds the sender as that body
// saw it. Without an instance, self is noted as -4.
void Record(Inst& self, const Args& args) {
    Call call;
    for (int i = 0; i < args.Count(); ++i) call.args.push_back(args[i]);
    call.sender = global[g::g_rpc_sender];
    call.self = self.p ? self.p->id : -4;
    Calls().push_back(call);
}

}  // namespace

TSL_SCRIPT(test_send) {
    Packet p;
    p.remote = args[0];
    IBuffer* from = rpc::BufferAt(args[1]);
    int n = args[2].Int();
    // Copies just the first n bytes, the size the layer passed, since the buffer may be larger
    // than the packet. If the index names no buffer, the packet is still listed, with no bytes.
    if (from) p.bytes.assign(from->m_pData, from->m_pData + n);
    p.time = Value(global[g::current_time]).Real();
    Sent().push_back(p);
    return 1;
}
TSL_SCRIPT(test_log) {
    Lines().push_back(Value(args[0]).Text());
    return 0;
}
TSL_SCRIPT(test_event) {
    Events().push_back(Joined("event", args));
    return 0;
}
TSL_SCRIPT(test_reset) {
    Events().push_back(Joined("reset", args));
    return 0;
}
TSL_SCRIPT(test_disconnect) {
    Events().push_back(Joined("disconnect", args));
    return 0;
}
TSL_SCRIPT(test_host) {
    Events().push_back(Joined("host", args));
    return 0;
}
TSL_SCRIPT(test_join) {
    Events().push_back(Joined("join", args));
    return 0;
}
TSL_SCRIPT(test_allow) {
    Events().push_back(Joined("allow", args));
    return 0;
}
TSL_SCRIPT(test_departure) {
    Events().push_back(Joined("departure", args));
    return 0;
}
TSL_SCRIPT(test_on_join) {
    Events().push_back(Joined("on_join", args));
    return 0;
}
TSL_SCRIPT(test_on_host) {
    Events().push_back(Joined("on_host", args));
    return 0;
}
TSL_SCRIPT(test_on_disconnect) {
    Events().push_back(Joined("on_disconnect", args));
    return 0;
}
TSL_SCRIPT(test_on_arrival) {
    Events().push_back(Joined("on_arrival", args));
    return 0;
}
// A call body that adds 1 to its first argument: a text there raises the runtime's kind error.
TSL_SCRIPT(test_adder) {
    // Recorded before the addition, so a run that then raises the kind error still shows up in
    // Calls().
    Record(self, args);
    Value sum = args[0] + Value(1);
    return sum;
}
// A call body that notes its arguments, sender and self.
TSL_SCRIPT(test_probe) {
    Record(self, args);
    return "probed";
}
// A call body that moves the instance it runs as.
TSL_SCRIPT(test_mover) {
    Record(self, args);
    self[v::x] += args[0];
    self[v::y] += args[1];
    return 0;
}
// A script no remote call may run.
TSL_SCRIPT(test_plain) { return 0; }
// A menu page without items whose registration pass, once a step, calls the mover when F9 is
// pressed.
TSL_SCRIPT(test_page) {
    if (global[g::g_cmn_menu_current_event] == 0 && b::keyboard_check_pressed(120))
        s::rpc_call(5, -3, PageBody());
    return 0;
}

// Scripts are added before the game starts, and Script() looks up their indexes by name
// afterwards. The third argument true is given to the bodies that remote calls run: test_probe,
// test_mover and test_adder.
void RpcFixture::SetUp() {
    Sent().clear();
    Lines().clear();
    Calls().clear();
    Events().clear();
    game.AddScript("test_send", &tsl_Script_test_send);
    game.AddScript("test_log", &tsl_Script_test_log);
    game.AddScript("test_event", &tsl_Script_test_event);
    game.AddScript("test_reset", &tsl_Script_test_reset);
    game.AddScript("test_disconnect", &tsl_Script_test_disconnect);
    game.AddScript("test_host", &tsl_Script_test_host);
    game.AddScript("test_join", &tsl_Script_test_join);
    game.AddScript("test_allow", &tsl_Script_test_allow);
    game.AddScript("test_departure", &tsl_Script_test_departure);
    game.AddScript("test_probe", &tsl_Script_test_probe, true);
    game.AddScript("test_mover", &tsl_Script_test_mover, true);
    game.AddScript("test_plain", &tsl_Script_test_plain);
    game.AddScript("test_on_join", &tsl_Script_test_on_join);
    game.AddScript("test_on_host", &tsl_Script_test_on_host);
    game.AddScript("test_on_disconnect", &tsl_Script_test_on_disconnect);
    game.AddScript("test_on_arrival", &tsl_Script_test_on_arrival);
    game.AddScript("test_adder", &tsl_Script_test_adder, true);
    game.Seed(1);
    game.AddScript("test_page", &tsl_Script_test_page);
    // A failed assertion here ends SetUp, and gtest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(game.Start(StartArgs())) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    // Set last, so Lines() starts without anything logged during start-up.
    global[g::g_rpc_log] = Script("test_log");
}

// Also runs after a test that has already finished its game, as the joiner in the peers test does,
// so a second Finish must be harmless.
void RpcFixture::TearDown() { game.Finish(); }

// Slot 0 is the transport's name and the others are script indexes. Slot 2 is not set here and
// keeps what rpc_adapter_create put in it.
void RpcFixture::UseRecordingAdapter() {
    Value adapter = s::rpc_adapter_create();
    Shared(adapter)[0] = "test";
    Shared(adapter)[1] = Script("test_reset");
    Shared(adapter)[3] = Script("test_send");
    Shared(adapter)[4] = Script("test_disconnect");
    Shared(adapter)[5] = Script("test_host");
    Shared(adapter)[6] = Script("test_join");
    Shared(adapter)[7] = Script("test_allow");
    global[g::g_rpc_net_adapter] = adapter;
}

void RpcFixture::Tick(int frames) {
    game.Step(frames);
}

void RpcFixture::Receive(const Value& remote, const std::string& hex) {
    Value buffer = BufferOf(hex);
    // The temporary buffer lives only until this call returns, so its index must not be used
    // later.
    s::rpc_adapter_receive(remote, buffer, (double)Bytes(hex).size());
    b::buffer_delete(buffer);
}

std::vector<std::string> RpcFixture::SentTo(const Value& remote) {
    std::vector<std::string> out;
    for (const Packet& p : Sent())
        if (p.remote == remote) out.push_back(HexOf(p.bytes));
    return out;
}

// The adapter, version and callbacks must be in place before hosting, because the hellos below
// carry version "1.0" and name "Someone" and another version would be refused. Remotes get uids
// from 2 in list order: with {"C1", "C2"}, C1 is 2 and C2 is 3. Calls() is not cleared here. An
// empty list serves tests that go on to join as a client.
void RpcFixture::HostWith(std::initializer_list<const char*> remotes) {
    UseRecordingAdapter();
    global[g::g_rpc_net_version] = "1.0";
    global[g::g_rpc_net_on_join] = Script("test_on_join");
    global[g::g_rpc_net_on_host] = Script("test_on_host");
    global[g::g_rpc_net_on_disconnect] = Script("test_on_disconnect");
    global[g::g_rpc_net_on_departure] = Script("test_departure");
    global[g::g_rpc_net_on_arrival] = Script("test_on_arrival");
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    for (const char* remote : remotes) Receive(remote, "40 31 2E 30 00 53 6F 6D 65 6F 6E 65 00");
    Sent().clear();
    Events().clear();
    Lines().clear();
}

// The length counts the bytes after itself: two for the body, four for the count, then the
// arguments. Body 258 with count 1 and "03 07" gives "08 00 00 00 02 01 01 00 00 00 03 07". The
// count is written as given, not checked against the arguments.
std::string RpcFixture::Payload(int body, int count, const std::string& argsHex) {
    std::vector<uint8_t> args = Bytes(argsHex);
    const int length = 2 + 4 + (int)args.size();
    char head[64];
    snprintf(head, sizeof head, "%02X %02X %02X %02X %02X %02X %02X %02X %02X %02X", length & 0xFF,
             (length >> 8) & 0xFF, (length >> 16) & 0xFF, (length >> 24) & 0xFF, body & 0xFF, (body >> 8) & 0xFF,
             count & 0xFF, (count >> 8) & 0xFF, (count >> 16) & 0xFF, (count >> 24) & 0xFF);
    // No trailing space when there are no arguments, so the text equals HexOf output exactly.
    return args.empty() ? std::string(head) : std::string(head) + " " + HexOf(args);
}

Value RpcFixture::NewBuffer() { return b::buffer_create(16, 1, 1); }

// Takes two characters at a time and skips spaces between pairs; a lone digit at the very end is
// dropped.
std::vector<uint8_t> RpcFixture::Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (true) {
        while (i < hex.size() && hex[i] == ' ') ++i;
        if (i + 2 > hex.size()) break;
        out.push_back((uint8_t)strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return out;
}

Value RpcFixture::BufferOf(const std::string& hex) {
    std::vector<uint8_t> bytes = Bytes(hex);
    Value buffer = b::buffer_create((double)bytes.size(), 0, 1);
    IBuffer* to = rpc::BufferAt(buffer);
    // Writes straight into the memory, which leaves the position at 0 for the reader. The caller
    // deletes the buffer.
    for (size_t i = 0; i < bytes.size(); ++i) to->m_pData[i] = bytes[i];
    return buffer;
}

std::string RpcFixture::HexOf(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Room for a space, two digits and the ending zero.
    char part[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
        out += part;
    }
    return out;
}

std::string RpcFixture::Hex(const Value& buffer, int size) {
    IBuffer* from = rpc::BufferAt(buffer);
    if (!from) return "?";
    int n = size >= 0 ? size : from->m_Position;
    return HexOf(std::vector<uint8_t>(from->m_pData, from->m_pData + n));
}

// Relies on freed indexes being handed out again. Next indexes 3, 5 and 2 give 3000005000002, so
// one comparison covers the three kinds. The parts stay apart while the list and buffer indexes
// are below a million.
Value RpcFixture::Counts() {
    Value map = b::ds_map_create(), list = b::ds_list_create(), buffer = b::buffer_create(1, 0, 1);
    b::ds_map_destroy(map);
    b::ds_list_destroy(list);
    b::buffer_delete(buffer);
    return Value(map.Real() * 1e12 + list.Real() * 1e6 + buffer.Real());
}

}  // namespace rpc_test
