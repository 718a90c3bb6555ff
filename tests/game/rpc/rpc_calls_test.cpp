// The remote-call layer without a transport on the packed game: calls run offline, the packets
// they send through a recording adapter, the hello-yes, links, users and session control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_link.h"
#include "rpc_fixture.h"

namespace rpc_test {
namespace {

using namespace tsl;

// Adds nothing to the fixture but a suite name. The records the tests read, Calls(), Sent(),
// Events() and Lines(), grow until cleared, so a test that counts from zero clears them first;
// OfflineCalls, for one, finds its second call at index 1.
class RpcCalls : public RpcFixture {};

// With the context at -4, GameMaker's noone, a key press in the menu must still run the called
// body on this machine, once, as sender 1. The recorded call shows that the arguments arrived, the
// menu's move that the body did its work.
TEST_F(RpcCalls, AKeyWhoseHandlerCallsRunsTheBodyHereOnceAndSendsNothing) {
    PageBody() = Script("test_mover");
    global[g::g_rpc_context] = -4;
    Value menu = game.Get(o::obj_menu, v::mr_current);
    Shared(menu)[7] = Script("test_page");
    UseRecordingAdapter();
    game.Step(1);
    // The position is read after the settling step and before the key, so the checks below measure
    // only the move made by the call: 5 right and 3 up.
    Value x = game.Get(o::obj_menu, v::x), y = game.Get(o::obj_menu, v::y);
    Calls().clear();
    game.KeyTap(120);
    game.Step(1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args[0], Value(5));
    EXPECT_EQ(Calls()[0].args[1], Value(-3));
    EXPECT_EQ(Calls()[0].sender, Value(1));
    EXPECT_EQ(game.Get(o::obj_menu, v::x), x + Value(5));
    EXPECT_EQ(game.Get(o::obj_menu, v::y), y - Value(3));
    EXPECT_TRUE(Sent().empty());
    // Two more frames pass without a new key press; a call left queued or a key read twice would
    // show up here as a second entry.
    game.Step(2);
    EXPECT_EQ(Calls().size(), 1u) << "once";
}

// Without a session rpc_call runs the script at once with sender 1, while rpc_call_ns, which
// leaves out the local run, has nobody to reach. In both, the arguments come first and the script
// index last.
TEST_F(RpcCalls, OfflineCalls) {
    Frame frame("test", nullptr, nullptr);
    UseRecordingAdapter();
    s::rpc_call(Script("test_probe"));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(Calls()[0].args.empty());
    EXPECT_EQ(Calls()[0].sender, Value(1));
    s::rpc_call_ns(1, 2, Script("test_probe"));
    EXPECT_EQ(Calls().size(), 1u) << "rpc_call_ns runs nothing here";
    EXPECT_TRUE(Sent().empty());
    // Arguments arrive after their trip through the encoding.
    s::rpc_call(s::rpc_u8(300), "t", Script("test_probe"));
    ASSERT_EQ(Calls().size(), 2u);
    // 300 does not fit in one byte: 300 - 256 = 44. Getting 44 back shows that even a local call
    // writes and reads its arguments instead of handing them over directly.
    EXPECT_EQ(Calls()[1].args[0], Value::Adopt(RValue_Int32(44)));
    EXPECT_EQ(Calls()[1].args[1], Value("t"));
    // The expected error has to be announced before the call that raises it.
    game.ExpectError("Invalid script index -1");
    s::rpc_call(-1);
    // A context of several instances (all of them here) runs the call once, as one of them.
    ASSERT_GT(b::instance_number(-3), Value(1));
    global[g::g_rpc_context] = -3;
    Calls().clear();
    s::rpc_call(Script("test_probe"));
    ASSERT_EQ(Calls().size(), 1u);
    // GameMaker numbers instances from 100000 up, so this tells a real instance from the keyword
    // -3 being passed on as self.
    EXPECT_GE(Calls()[0].self, 100000);
    // The context is global and outlives the call, so it is put back to noone.
    global[g::g_rpc_context] = -4;
}

// A host sends a call to each of its links, walking the list from the end, and a client to its
// server remote only. The byte strings pin the wire format, which both ends must agree on, so a
// change to the writer has to keep them or change the reader too.
TEST_F(RpcCalls, CallPacketsGoToEveryLinkLastFirst) {
    Frame frame("test", nullptr, nullptr);
    UseRecordingAdapter();
    s::rpc_net_host(0);
    for (int i = 1; i <= 3; ++i) {
        Value link = s::rpc_link_create(Value(std::string("L").append(std::to_string(i)).c_str()));
        // Creating a link does not register it; only the links in this list are sent to.
        b::ds_list_add(global[g::g_rpc_link_list], link);
    }
    s::rpc_call(515);
    ASSERT_EQ(Sent().size(), 3u);
    const char* order[] = {"L3", "L2", "L1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Sent()[i].remote, Value(order[i]));
        // After the type byte 50 comes the length of the rest, 6, as four little-endian bytes;
        // then the script index in two, 03 02 = 0x0203 = 515; then the argument count in four,
        // here 0. The length covers index and count: 2 + 4 = 6.
        EXPECT_EQ(HexOf(Sent()[i].bytes), "50 06 00 00 00 03 02 00 00 00 00");
    }
    // A client sends to its server, and not before it knows it.
    s::rpc_net_join("host", 1);
    // Whatever the change from host to client sent is dropped, so the next check sees only the
    // call.
    Sent().clear();
    s::rpc_call_ns(515);
    EXPECT_TRUE(Sent().empty());
    // Set by hand here; in a real join it becomes known once the transport reports the connection.
    global[g::g_rpc_net_server_remote] = "S";
    s::rpc_call_ns(1.5, 515);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].remote, Value("S"));
    // One argument adds a type byte, 0B, and the eight bytes of the double 1.5
    // (0x3FF8000000000000, lowest byte first). The length becomes 2 + 4 + 1 + 8 = 15, or 0F.
    EXPECT_EQ(HexOf(Sent()[0].bytes), "50 0F 00 00 00 03 02 01 00 00 00 0B 00 00 00 00 00 00 F8 3F");
}

// Feeds hand-built call bodies to the reader, which starts after the packet's type byte, at the
// length. It covers the argument limit, reading and running as separate steps, and what a refused
// body leaves behind for the next call.
TEST_F(RpcCalls, CallBodiesReadAndRun) {
    Frame frame("test", nullptr, nullptr);
    Value probe = Script("test_probe");
    // 32 arguments run; 33 are refused.
    for (int n : {0, 32, 33}) {
        Value buffer = NewBuffer();
        // GameMaker's buffer type 6 is a signed 32-bit integer and 3 an unsigned 16-bit one, which
        // gives the layout length, script, count. The length stays 0 and the body still runs, so
        // the reader does not hold the arguments against it.
        b::buffer_write(buffer, 6, 0);
        b::buffer_write(buffer, 3, probe);
        b::buffer_write(buffer, 6, n);
        for (int i = 0; i < n; ++i) s::rpc_impl_write(buffer, s::rpc_u8(i));
        b::buffer_seek(buffer, 0, 0);
        Calls().clear();
        if (n == 33) game.ExpectError("Too many arguments (33) for rpc_script_execute_list!");
        s::rpc_impl_packet_read_call(buffer, 5);
        EXPECT_EQ(Calls().size(), n == 33 ? 0u : 1u) << n;
        if (n == 32) {
            EXPECT_EQ(Calls()[0].args[31], Value::Adopt(RValue_Int32(31)));
        }
        // The sender is set even when the call is refused for its 33 arguments, and the shared
        // argument list is empty again either way, so nothing carries over into the next body.
        EXPECT_EQ(global[g::g_rpc_sender], Value(5));
        EXPECT_EQ(b::ds_list_size(global[g::g_rpc_impl_packet_read_call_args]), Value(0));
    }
    // Read, then run: the script index stays.
    Value buffer = BufferOf("00 00 00 00 00 00 01 00 00 00 03 07");
    // The script's index is only known at run time, so it is poked in at offset 4, right behind
    // the four-byte length.
    b::buffer_poke(buffer, 4, 3, probe);
    s::rpc_impl_packet_read_call_read(buffer);
    EXPECT_EQ(global[g::g_rpc_impl_packet_read_call_script], probe);
    Calls().clear();
    s::rpc_impl_packet_read_call_call(6);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].sender, Value(6));
    EXPECT_EQ(global[g::g_rpc_impl_packet_read_call_script], probe);
    // A refused argument runs nothing.
    Value bad = BufferOf("00 00 00 00 00 00 02 00 00 00 03 07 0D");
    // The count says two arguments: the first is the 03 07 that ran above, the second is the one
    // refused. One bad argument stops the whole call, with a single log line.
    b::buffer_poke(bad, 4, 3, probe);
    Calls().clear();
    Lines().clear();
    s::rpc_impl_packet_read_call(bad, 2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Lines().size(), 1u);
    // Read in two steps, it runs nothing either, and blocks no later call.
    b::buffer_seek(bad, 0, 0);
    s::rpc_impl_packet_read_call_read(bad);
    s::rpc_impl_packet_read_call_call(2);
    EXPECT_TRUE(Calls().empty());
    s::rpc_call(Script("test_probe"));
    EXPECT_EQ(Calls().size(), 1u);
}

// Writes the user list for a newcomer and reads it back as that client would. The packet is the
// type byte 41, the user count, each user as uid and zero-ended name, and last the uid given to
// the receiver, which becomes its local uid.
TEST_F(RpcCalls, HelloYesBytesAndReadingThemBack) {
    Frame frame("test", nullptr, nullptr);
    Value users = global[g::g_rpc_user_list];
    b::ds_list_add(users, s::rpc_user_create(1, "Host"));
    b::ds_list_add(users, s::rpc_user_create(2, "Ann"));
    Value buffer = NewBuffer();
    s::rpc_impl_packet_write_hello_yes(buffer, 2);
    EXPECT_EQ(Hex(buffer), "41 02 00 00 00 01 00 00 00 48 6F 73 74 00 02 00 00 00 41 6E 6E 00 02 00 00 00");
    // The list is emptied so that the users found afterwards can only come from the packet; the
    // seek then skips the type byte, which the reader does not expect.
    b::ds_list_clear(users);
    b::buffer_seek(buffer, 0, 1);
    s::rpc_impl_packet_read_hello_yes(buffer, "R");
    EXPECT_EQ(s::rpc_user_get_count(), Value(2));
    EXPECT_EQ(s::rpc_user_get_uid_at(0), Value(1));
    EXPECT_EQ(s::rpc_user_get_name(2), Value("Ann"));
    // The remote passed in belongs to user 1, the host; a client has no direct remote for the
    // other clients.
    EXPECT_EQ(s::rpc_user_get_remote(1), Value("R"));
    EXPECT_TRUE(is_undefined(s::rpc_user_get_remote(2)));
    EXPECT_EQ(global[g::g_rpc_net_local_uid], Value(2));
    // The first client of a fresh session, both named "Someone".
    s::rpc_net_host(0);
    b::ds_list_add(users, s::rpc_user_create(2, "Someone"));
    s::rpc_impl_packet_write_hello_yes(buffer, 2);
    // The host is already in the list as "Someone", so two users are written: 1 + 4 + 2 * (4 + 8)
    // + 4 = 33 bytes. The position being exactly 33 also shows that the writer starts at the
    // beginning of a buffer used before.
    EXPECT_EQ(b::buffer_tell(buffer), Value(33));
}

TEST_F(RpcCalls, LinksAndBroadcasts) {
    Frame frame("test", nullptr, nullptr);
    UseRecordingAdapter();
    Value link = s::rpc_link_create("r");
    EXPECT_EQ(Value(link[0]), Value("r"));
    // Slot 5 holds the uid of the user behind the link, -1 until it is known; the drop test below
    // fills it by hand.
    EXPECT_EQ(Value(link[1]), Value(link[2]));
    EXPECT_EQ(Value(link[4]), Value(-1));
    EXPECT_EQ(Value(link[5]), Value(-1));
    EXPECT_EQ(b::array_length_1d(Value(link[3])), Value(7));
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(0));
    Value buffer = global[g::g_rpc_net_send_buffer];
    s::rpc_link_send_to_all(buffer);
    EXPECT_TRUE(Sent().empty());
    Value links[3];
    for (int i = 0; i < 3; ++i) {
        links[i] = s::rpc_link_create(i + 1);
        b::ds_list_add(global[g::g_rpc_link_list], links[i]);
    }
    b::buffer_seek(buffer, 0, 0);
    for (int i = 0; i < 7; ++i) b::buffer_write(buffer, 1, i);
    // The excluded link is the middle one, remote 2, so 3 and then 1 remain, again last first.
    s::rpc_link_send_to_all_but(buffer, links[1]);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].remote, Value(3));
    EXPECT_EQ(Sent()[1].remote, Value(1));
    EXPECT_EQ(Sent()[0].bytes.size(), 7u) << "the position, not the buffer's size";
    Sent().clear();
    // An undefined exception excludes nobody.
    s::rpc_link_send_to_all_but(buffer, Value());
    EXPECT_EQ(Sent().size(), 3u);
}

// Dropping a user has to undo every place a client is registered in, and tell both him and those
// who stay. The host itself, an unknown uid and a call outside a session are refused with 0 and
// send nothing.
TEST_F(RpcCalls, UsersAndDrops) {
    Frame frame("test", nullptr, nullptr);
    UseRecordingAdapter();
    Value user = s::rpc_user_create(5, "Eve");
    EXPECT_EQ(Value(user[0]), Value(5));
    EXPECT_TRUE(is_undefined(Value(user[2])));
    EXPECT_EQ(s::rpc_user_get_count(), Value(0));
    EXPECT_EQ(s::rpc_user_get_name(9), Value(""));
    EXPECT_EQ(s::rpc_user_get_uid_at(-1), Value(-1));
    EXPECT_EQ(s::rpc_user_drop(2), Value(0)) << "no session";
    s::rpc_net_host(0);
    for (int uid : {2, 3}) {
        Value remote = Value(("c" + std::to_string(uid)).c_str());
        Value link = s::rpc_link_create(remote);
        // A connected client is built by hand: the uid in the link, the link in the list and in
        // the maps by remote and by uid, the user in its own list and map. Leaving one out would
        // test a state that the session code does not expect.
        Shared(link)[5] = uid;
        b::ds_list_add(global[g::g_rpc_link_list], link);
        b::ds_map_set(global[g::g_rpc_link_map], remote, link);
        b::ds_map_set(global[g::g_rpc_user_link_map], uid, link);
        Value u = s::rpc_user_create(uid, remote);
        b::ds_list_add(global[g::g_rpc_user_list], u);
        b::ds_map_set(global[g::g_rpc_user_map], uid, u);
    }
    EXPECT_EQ(s::rpc_user_drop(1), Value(0));
    EXPECT_EQ(s::rpc_user_drop(7), Value(0));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(s::rpc_user_drop(2), Value(1));
    ASSERT_EQ(Sent().size(), 2u);
    // The dropped client is told first, then the remaining one learns which uid has gone.
    EXPECT_EQ(Sent()[0].remote, Value("c2"));
    EXPECT_EQ(HexOf(Sent()[0].bytes), "43 07");
    EXPECT_EQ(Sent()[1].remote, Value("c3"));
    EXPECT_EQ(HexOf(Sent()[1].bytes), "45 02 00 00 00");
    EXPECT_EQ(Events(), std::vector<std::string>({"reset", "host 0", "disconnect c2"}));
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(1));
    EXPECT_TRUE(is_undefined(b::ds_map_find_value(global[g::g_rpc_link_map], "c2")));
    EXPECT_TRUE(is_undefined(b::ds_map_find_value(global[g::g_rpc_user_link_map], 2)));
    EXPECT_EQ(s::rpc_user_get_count(), Value(2));
    EXPECT_EQ(s::rpc_user_get_uid_at(1), Value(3));
    // A client whose transport ends goes at once, told to the others with status 4.
    global[g::g_rpc_net_on_departure] = Script("test_departure");
    // Client 4 gets a link but no user record; he is only there to receive the news, and so the
    // user count below falls to 1, the host.
    Value link4 = s::rpc_link_create("c4");
    Shared(link4)[5] = 4;
    b::ds_list_add(global[g::g_rpc_link_list], link4);
    b::ds_map_set(global[g::g_rpc_link_map], "c4", link4);
    b::ds_map_set(global[g::g_rpc_user_link_map], 4, link4);
    Sent().clear();
    s::rpc_adapter_client_disconnected("c3");
    EXPECT_EQ(Events().back(), "departure 3 4");
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].remote, Value("c4"));
    EXPECT_EQ(HexOf(Sent()[0].bytes), "45 03 00 00 00 04");
    EXPECT_EQ(s::rpc_user_get_count(), Value(1));
    s::rpc_adapter_client_disconnected("nobody");
    EXPECT_EQ(Sent().size(), 1u);
}

// Walks one session state through idle, hosting, hosting again, joining and the transport's
// answers. Each part starts from what the one before left, so the order of the blocks matters.
TEST_F(RpcCalls, SessionControl) {
    Frame frame("test", nullptr, nullptr);
    UseRecordingAdapter();
    // Idle: nothing sent, the adapter still reset.
    s::rpc_net_reset();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Events(), std::vector<std::string>({"reset"}));
    EXPECT_EQ(global[g::g_rpc_net_is_server], Value(1));
    s::rpc_net_set_allow_join(0);
    // Without a session the setting is ignored and stays 1; a host stores it and passes it to the
    // adapter, as the "allow 0" event below shows.
    EXPECT_EQ(global[g::g_rpc_net_allow_join], Value(1));
    Events().clear();
    s::rpc_net_host(7);
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(1));
    EXPECT_EQ(global[g::g_rpc_net_is_creating], Value(1));
    EXPECT_EQ(s::rpc_user_get_count(), Value(1));
    EXPECT_EQ(s::rpc_user_get_name(1), Value("Someone"));
    EXPECT_EQ(global[g::g_rpc_net_next_user_id], Value(2));
    s::rpc_net_set_allow_join(0);
    EXPECT_EQ(Events(), std::vector<std::string>({"reset", "host 7", "allow 0"}));
    for (int i = 1; i <= 3; ++i) b::ds_list_add(global[g::g_rpc_link_list], s::rpc_link_create(i));
    Events().clear();
    // Hosting again first ends the running session: each link gets a farewell, and the list is
    // emptied.
    s::rpc_net_host(8);
    ASSERT_EQ(Sent().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Sent()[i].remote, Value(i + 1)) << "list order";
        EXPECT_EQ(HexOf(Sent()[i].bytes), "43 06");
    }
    EXPECT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(0));
    // The transport's answers.
    global[g::g_rpc_net_on_host] = Script("test_event");
    global[g::g_rpc_net_on_join] = Script("test_event");
    Events().clear();
    s::rpc_adapter_server_created(0);
    EXPECT_EQ(global[g::g_rpc_net_is_creating], Value(0));
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(1));
    s::rpc_adapter_server_created(3);
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
    // On a failed start the game's callback runs before the reset, so it is told the status while
    // the session is still being taken down.
    EXPECT_EQ(Events(), std::vector<std::string>({"event 0", "event 3", "reset"}));
    s::rpc_net_join("a", 9);
    EXPECT_EQ(global[g::g_rpc_net_is_server], Value(0));
    // Any status but 0 is a failed join here, and no server link is made.
    s::rpc_adapter_connected_to_server(4, "srv");
    EXPECT_TRUE(is_undefined(global[g::g_rpc_net_server_link]));
    s::rpc_net_join("a", 9);
    Sent().clear();
    s::rpc_net_reset();
    EXPECT_TRUE(Sent().empty()) << "no server remote yet";
    s::rpc_net_join("a", 9);
    s::rpc_adapter_connected_to_server(0, "srv");
    Value link = global[g::g_rpc_net_server_link];
    EXPECT_EQ(Value(link[0]), Value("srv"));
    // The server's link carries uid 1, the one a host gives itself.
    EXPECT_EQ(Value(link[5]), Value(1));
    EXPECT_EQ(global[g::g_rpc_net_hello_count], Value(60));
    s::rpc_net_set_allow_join(0);
    EXPECT_EQ(global[g::g_rpc_net_allow_join], Value(0));
    EXPECT_NE(Events().back(), "allow 0") << "a client only stores it";
    EXPECT_EQ(s::rpc_adapter_send_auto(global[g::g_rpc_net_adapter], "x", global[g::g_rpc_net_send_buffer]), Value(1));
    // The empty adapter of the start sends nothing and answers false.
    s::rpc_net_reset();
    // The adapter is exchanged only after the reset, so the old session ends on the adapter it was
    // using; what that sent is cleared next.
    global[g::g_rpc_net_adapter] = s::rpc_adapter_create();
    Sent().clear();
    s::rpc_net_host(1);
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(1));
    EXPECT_EQ(s::rpc_adapter_send_auto(global[g::g_rpc_net_adapter], "x", global[g::g_rpc_net_send_buffer]), Value(0));
    EXPECT_TRUE(Sent().empty());
}

// Status names at both ends of the table, with 12 and -1 just outside it, then the log threshold:
// at level 2 an info is dropped and an error written, at 4 the error is dropped as well.
TEST_F(RpcCalls, StartStatusNamesAndLog) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::rpc_status_get_name(0), Value("ok"));
    EXPECT_EQ(s::rpc_status_get_name(5), Value("version_mismatch"));
    EXPECT_EQ(s::rpc_status_get_name(8), Value("already_started"));
    EXPECT_EQ(s::rpc_status_get_name(9), Value("refused"));
    EXPECT_EQ(s::rpc_status_get_name(10), Value("unreachable"));
    EXPECT_EQ(s::rpc_status_get_name(11), Value("unresolved"));
    EXPECT_EQ(s::rpc_status_get_name(12), Value("unknown"));
    EXPECT_EQ(s::rpc_status_get_name(-1), Value("unknown"));
    Lines().clear();
    s::rpc_warn("abc");
    global[g::g_rpc_log_level] = 2;
    s::rpc_info("no");
    s::rpc_error("e");
    global[g::g_rpc_log_level] = 4;
    s::rpc_error("none");
    EXPECT_EQ(Lines(), std::vector<std::string>({"[RPC:Warn] abc", "[RPC:Error] e"}));
    global[g::g_rpc_log_level] = 1;
    // A second start ends the session and keeps the tables.
    UseRecordingAdapter();
    s::rpc_net_host(0);
    // Kept for comparison: other code may hold these handles, so a second rpc_init has to empty
    // the tables in place and not replace them.
    Value list = global[g::g_rpc_link_list], readers = global[g::g_rpc_impl_type_readers];
    s::rpc_init();
    EXPECT_EQ(global[g::g_rpc_net_is_active], Value(0));
    EXPECT_EQ(global[g::g_rpc_link_list], list);
    EXPECT_TRUE(Same(global[g::g_rpc_impl_type_readers], readers));
    EXPECT_EQ(s::rpc_user_get_count(), Value(0));
}

// The mark goes with the single script, not with being a script: rpc_call itself and test_plain
// lack it, while a test script can carry it like the game's own bodies.
TEST_F(RpcCalls, OnlyCallBodiesAreMarked) {
    EXPECT_TRUE(Game_IsCallBody(si::__lf_scr_sync_level_choice_));
    EXPECT_TRUE(Game_IsCallBody(si::__lf_obj_piggy_bank_step_)) << "a body not written yet is one too";
    EXPECT_FALSE(Game_IsCallBody(si::rpc_call));
    EXPECT_TRUE(Game_IsCallBody(Script("test_probe")));
    EXPECT_FALSE(Game_IsCallBody(Script("test_plain")));
}

}  // namespace
}  // namespace rpc_test
