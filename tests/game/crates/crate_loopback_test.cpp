// Two game processes on loopback TCP and UDP, the host the server: the host's drop reaches the
// joiner, whose helicopter opens a crate and takes the gold monkey; both end with the same
// inventory, count, crate and monkey, and a call the joiner sends for the host's player changes
// nothing on either.
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "harness/peer_process.h"
#include "crate_room.h"

namespace crates_test {
namespace {

std::vector<std::vector<Value>>& Reports() {
    static std::vector<std::vector<Value>> reports;
    return reports;
}
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
bool Seen(const std::string& e) {
    return std::find(Events().begin(), Events().end(), e) != Events().end();
}

TSL_SCRIPT(crate_peer_report) {
    std::vector<Value> r;
    for (int i = 0; i < args.Count(); ++i) r.push_back(args[i]);
    Reports().push_back(r);
    return 0;
}
TSL_SCRIPT(crate_peer_on_host) {
    Events().push_back("host " + std::to_string(args[0].Int()));
    return 0;
}
TSL_SCRIPT(crate_peer_on_join) {
    Events().push_back("join " + std::to_string(args[0].Int()));
    return 0;
}
TSL_SCRIPT(crate_peer_on_arrival) {
    Events().push_back("arrival " + std::to_string(args[0].Int()));
    return 0;
}
TSL_SCRIPT(crate_peer_on_departure) {
    Events().push_back("departure " + std::to_string(args[0].Int()));
    return 0;
}

int FreePort() { return harness::LoopbackPort("CRATE_PEER_PORT", 5396); }

// What a peer reports of its game, as one text: player 1's inventory, its crate count, crate 0's
// count of parts taken (-1 when it is gone), whether the gold monkey is still there and player 0's
// inventory size.
std::string State() {
    std::string out;
    auto add = [&](const Value& v) { out += std::to_string(v.Real()) + " "; };
    Value list = global[g::partslist][1];
    Value size = s::qs_list_size(list);
    add(size);
    for (Value i = 0; i < size; ++i) add(s::qs_list_find_value(list, i));
    add(global[g::cratescollected][1]);
    Value crate = -4;
    TSL_WITH(o::obj_crate) {
        if (target::self[v::index] == 0) crate = target::self[v::id];
    }
    add(crate == -4 ? Value(-1) : Value(at(crate)[v::p]));
    add(b::instance_number(o::obj_gold_monkey));
    add(s::qs_list_size(global[g::partslist][0]));
    return out;
}

class CratePeers : public CrateRoom {
protected:
    void SetUp() override {
        Reports().clear();
        Events().clear();
        game.AddScript("crate_peer_report", &tsl_Script_crate_peer_report, true);
        game.AddScript("crate_peer_on_host", &tsl_Script_crate_peer_on_host);
        game.AddScript("crate_peer_on_join", &tsl_Script_crate_peer_on_join);
        game.AddScript("crate_peer_on_arrival", &tsl_Script_crate_peer_on_arrival);
        game.AddScript("crate_peer_on_departure", &tsl_Script_crate_peer_on_departure);
        CrateRoom::SetUp();
        Rules({1}, 3);
    }
    void Use(const std::string& transport) {
        global[g::g_rpc_net_adapter] = transport == "UDP" ? s::rpc_adapter_udp_create() : s::rpc_adapter_tcp_create();
        global[g::g_rpc_net_on_host] = game.ScriptIndex("crate_peer_on_host");
        global[g::g_rpc_net_on_join] = game.ScriptIndex("crate_peer_on_join");
        global[g::g_rpc_net_on_arrival] = game.ScriptIndex("crate_peer_on_arrival");
        global[g::g_rpc_net_on_departure] = game.ScriptIndex("crate_peer_on_departure");
    }
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 10000; ++i) {
            if (done()) return true;
            Frames(1);
            usleep(2000);
        }
        return done();
    }
    // Both helicopters, on every peer: player 0 the host's, player 1 the joiner's.
    void Players(double hostUid, double joinerUid) {
        Join(0, 600, 600, 2);
        Join(1, 3200, 600, 2);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        s::qs_list_add(global[g::partslist][0], global[g::trackpart][1][0]);
        s::qs_list_add(global[g::cat_info][0], 1);
        s::qs_list_add(global[g::part_info][0], 0);
        // The gold monkey both peers hold, found between them by where it started.
        b::instance_create_layer(2600, players_test::kFloorY - 24 - 48, "foreground", o::obj_gold_monkey);
    }
    void Report() { s::rpc_call_ns(0, game.ScriptIndex("crate_peer_report")); }

    void Host(const char* transport) {
        Use(transport);
        s::rpc_net_host(FreePort());
        ASSERT_TRUE(FramesUntil([] { return Seen("host 0"); }));
        harness::PeerProcess joiner("crate_peer", "CratePeers.Joiner",
                                    {{"CRATE_PEER_TRANSPORT", transport}, {"CRATE_PEER_PORT", std::to_string(FreePort())}});
        ASSERT_TRUE(joiner.Started());
        Players(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
        bool ready = FramesUntil([] { return !Reports().empty(); });
        if (!ready) {
            ADD_FAILURE() << "the joiner never got ready";
            return;
        }
        Reports().clear();
        TSL_WITH(o::obj_control) { s::scr_spawn_crates(); }
        ASSERT_EQ(b::instance_number(o::obj_crate), Value(2));
        bool reported = FramesUntil([] { return !Reports().empty(); });
        if (reported) {
            std::string mine = State();
            ASSERT_EQ(Reports()[0].size(), 1u);
            EXPECT_EQ(std::string(Reports()[0][0].Text() ? Reports()[0][0].Text() : ""), mine);
            // Three parts from the crate and the concrete monkey, four collected, the crate and the
            // monkey gone, and player 0 still holding its one part.
            std::vector<double> held = Inventory(1);
            ASSERT_EQ(held.size(), 4u);
            EXPECT_EQ(held[3], o::obj_concrete_monkey.index);
            EXPECT_EQ(global[g::cratescollected][1], Value(4));
            EXPECT_EQ(b::instance_number(o::obj_crate), Value(1)) << "crate 0 is gone, crate 1 is left";
            EXPECT_EQ(b::instance_number(o::obj_gold_monkey), Value(0));
            EXPECT_EQ(Inventory(0).size(), 1u) << "the call for the host's player changed nothing";
            EXPECT_TRUE(FramesUntil([] { return Seen("departure 2"); })) << "the joiner's game end";
        } else {
            ADD_FAILURE() << "the joiner never opened the crate";
            joiner.Kill();
        }
        EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
        s::rpc_net_reset();
    }
};

TEST_F(CratePeers, OverTcp) { Host("TCP"); }

TEST_F(CratePeers, OverUdp) { Host("UDP"); }

// The second process: runs only when the host starts it. Its helicopter flies onto crate 0 once
// the host's drop has made it here; then it names the host's player in a call of its own.
TEST_F(CratePeers, Joiner) {
    const char* transport = getenv("CRATE_PEER_TRANSPORT");
    if (!transport) GTEST_SKIP() << "started by the host tests";
    Use(transport);
    s::rpc_net_join("127.0.0.1", FreePort());
    ASSERT_TRUE(FramesUntil([] { return Seen("join 0"); }));
    Players(1, global[g::g_rpc_net_local_uid].Peek().Real());
    Report();
    ASSERT_TRUE(FramesUntil([] { return b::instance_number(o::obj_crate) == 2; }));
    Value heli = global[g::player][1];
    ASSERT_TRUE(FramesUntil([&] {
        Value crate = -4;
        TSL_WITH(o::obj_crate) {
            if (target::self[v::index] == 0) crate = target::self[v::id];
        }
        if (crate == -4) return true;
        Hover(heli, Value(at(crate)[v::x]).Real(), Value(at(crate)[v::y]).Real());
        return false;
    }));
    // The gold monkey next: the helicopter set down on it until it gives the concrete monkey.
    ASSERT_TRUE(FramesUntil([&] {
        if (!b::instance_exists(o::obj_gold_monkey)) return true;
        Value monkey = b::instance_find(o::obj_gold_monkey, 0);
        Hover(heli, Value(at(monkey)[v::x]).Real(), Value(at(monkey)[v::y]).Real() - 60);
        return false;
    }));
    Hover(heli, 3200, 600);
    // A call for the host's player, which this peer does not own.
    s::rpc_call(0, 1, 0, 1, 1, si::__lf_scr_open_crate_);
    Frames(5);
    s::rpc_call_ns(State().c_str(), game.ScriptIndex("crate_peer_report"));
    Frames(5);
    game.Finish();
}

}  // namespace
}  // namespace crates_test
