// Two game processes on loopback TCP and UDP, the host the server: the host's drop reaches the
// joiner, whose helicopter opens a crate and takes the gold monkey; both end with the same
// inventory, count, crate and monkey, and a call the joiner sends for the host's player changes
// nothing on either.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "crate_room.h"

namespace crates_test {
namespace {


// The drop's seed. Drawn as the game draws it, the seed would follow how many frames ran before
// the drop (the particle controller's draw reseeds every frame), which waiting on the other
// process decides; with it, two crates could land within the helicopter's reach of each other and
// fill its inventory before the gold monkey. This one drops crate 0 at x 936 and crate 1 at 1866.
constexpr double kDropSeed = 376;
constexpr double kMonkeyX = 2600;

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
        harness::AddPeerScripts(game);
        CrateRoom::SetUp();
        Rules({1}, 3);
    }
    void Use(const std::string& transport) {
        harness::UsePeerTransport(game, transport);
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frames(1); }, done);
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
        b::instance_create_layer(kMonkeyX, players_test::kFloorY - 24 - 48, "foreground", o::obj_gold_monkey);
    }
    void Report() { s::rpc_call_ns(0, game.ScriptIndex("peer_report")); }

    void Host(const char* transport) {
        Use(transport);
        s::rpc_net_host(0);
        ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
        const int port = harness::SessionPort();
        ASSERT_GT(port, 0);
        harness::PeerProcess joiner("crate_peer", "CratePeers.DISABLED_Joiner",
                                    {{"CRATE_PEER_TRANSPORT", transport}, {"CRATE_PEER_PORT", std::to_string(port)}});
        ASSERT_TRUE(joiner.Started());
        Players(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
        bool ready = FramesUntil([] { return !harness::PeerReports().empty(); });
        if (!ready) {
            ADD_FAILURE() << "the joiner never got ready";
            return;
        }
        harness::PeerReports().clear();
        Drop(kDropSeed, global[g::spawnx].Peek().Real());
        ASSERT_EQ(b::instance_number(o::obj_crate), Value(2));
        {
            // Out of the helicopter's reach of one another and of the monkey.
            std::vector<CrateSeen> dropped = Crates();
            ASSERT_EQ(dropped.size(), 2u);
            for (double apart : {dropped[0].x - dropped[1].x, dropped[0].x - kMonkeyX, dropped[1].x - kMonkeyX})
                ASSERT_GT(std::abs(apart), 500) << dropped[0] << ", " << dropped[1];
        }
        bool reported = FramesUntil([] { return !harness::PeerReports().empty(); });
        if (reported) {
            std::string mine = State();
            ASSERT_EQ(harness::PeerReports()[0].size(), 1u);
            EXPECT_EQ(std::string(harness::PeerReports()[0][0].Text() ? harness::PeerReports()[0][0].Text() : ""), mine);
            // Three parts from the crate and the concrete monkey, four collected, the crate and the
            // monkey gone, and player 0 still holding its one part.
            std::vector<double> held = Inventory(1);
            ASSERT_EQ(held.size(), 4u);
            EXPECT_EQ(held[3], o::obj_concrete_monkey.index);
            EXPECT_EQ(global[g::cratescollected][1], Value(4));
            EXPECT_EQ(b::instance_number(o::obj_crate), Value(1)) << "crate 0 is gone, crate 1 is left";
            EXPECT_EQ(b::instance_number(o::obj_gold_monkey), Value(0));
            EXPECT_EQ(Inventory(0).size(), 1u) << "the call for the host's player changed nothing";
            EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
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

// The second process, which the host starts. Its helicopter flies onto crate 0 once the host's
// drop has made it here; then it names the host's player in a call of its own.
TEST_F(CratePeers, DISABLED_Joiner) {
    const char* transport = getenv("CRATE_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host tests";
    Use(transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("CRATE_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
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
    s::rpc_call_ns(State().c_str(), game.ScriptIndex("peer_report"));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace crates_test
