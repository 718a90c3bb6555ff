// The shop over a real session: two game processes on loopback TCP and UDP. The joiner's player
// switches to buy mode, buys twice, switches back, sells slot 0 and leaves the shop; the host's copy
// of that player ends with the same points, inventory, stock and panel state as the joiner's own.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "shop_room.h"

namespace shop_test {
namespace {



// Player 1's state as this peer holds it: points, inventory (category and part of each slot),
// the stock of shelf 0's first place, and the panel's selected, shelf, buying, selling and shop.
std::vector<Value> StateOfPlayer1() {
    std::vector<Value> out;
    out.push_back(global[g::points][1]);
    Value cats = global[g::cat_info][1], parts = global[g::part_info][1];
    Value size = s::qs_list_size(global[g::partslist][1]);
    out.push_back(size);
    for (int i = 0; i < size.Int(); ++i) {
        out.push_back(s::qs_list_find_value(cats, i));
        out.push_back(s::qs_list_find_value(parts, i));
    }
    out.push_back(s::qs_list_find_value(global[g::shelfpartcountlist][0], 0));
    auto h = at(global[g::gui][1]);
    for (VarId var : {v::selected, v::shelf, v::buying, v::selling, v::shop}) out.push_back(h[var]);
    return out;
}

class ShopPeers : public ShopRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        ShopRoom::SetUp();
    }
    void Use(const std::string& transport) {
        harness::UsePeerTransport(game, transport);
    }
    // Frames until done. The build phase's clock is held up meanwhile: on a busy machine the wait
    // could outlast the round, whose race is not the question here.
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil(
            [this] {
                o::obj_control[v::turntime] = 1000;
                Frames(1);
            },
            done);
    }
    // Both peers' rooms: player 0 the host's, player 1 the joiner's, each with 120 points and the
    // shop open; shelf 0 offers the ramp worth 25, three in stock.
    void Room(const Value& joinerUid) {
        Player(0, 120, players_test::kKeyboard);
        Player(1, 120, players_test::kKeyboard);
        global[g::playeruid][0] = 1;
        global[g::playeruid][1] = joinerUid;
        Open(1);
    }

    void Host(const char* transport) {
        game.WaitForAudioGroups();
        Use(transport);
        s::rpc_net_host(0);
        ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
        const int port = harness::SessionPort();
        ASSERT_GT(port, 0);
        harness::PeerProcess joiner("shop_peer", "ShopPeers.DISABLED_Joiner",
                                    {{"SHOP_PEER_TRANSPORT", transport}, {"SHOP_PEER_PORT", std::to_string(port)}});
        ASSERT_TRUE(joiner.Started());
        auto stop = [&](const char* why) {
            ADD_FAILURE() << why;
            joiner.Kill();
            s::rpc_net_reset();
        };
        if (!FramesUntil([] { return harness::PeerSeen("arrival 2"); })) return stop("the joiner never arrived");
        Room(2);
        // The joiner says when its room is ready, and reports its own state once it has left the shop.
        if (!FramesUntil([] { return !harness::PeerReports().empty(); })) return stop("the joiner never got ready");
        if (!FramesUntil([] { return harness::PeerReports().size() >= 2; })) return stop("the joiner never reported");
        std::vector<Value> reported = harness::PeerReports()[1];
        // Its calls arrived before its report; the state here is the joiner's.
        std::vector<Value> here = StateOfPlayer1();
        EXPECT_EQ(here, reported);
        EXPECT_EQ(here, (std::vector<Value>{45, 1, 1, 2, 1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(global[g::points][0], Value(120)) << "the host's own player took no part";
        EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
        EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
        s::rpc_net_reset();
    }
};

TEST_F(ShopPeers, OverTcp) { Host("TCP"); }

TEST_F(ShopPeers, OverUdp) { Host("UDP"); }

// The second process, which the host starts. Its player 1 goes shopping with the keyboard; then
// it tells the host what it holds, and ends once the host has read it.
TEST_F(ShopPeers, DISABLED_Joiner) {
    const char* transport = getenv("SHOP_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host tests";
    game.WaitForAudioGroups();
    Use(transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("SHOP_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    ASSERT_EQ(global[g::g_rpc_net_local_uid], Value(2));
    Room(2);
    Frames(1);
    s::rpc_call_ns("ready", game.ScriptIndex("peer_report"));
    for (int key : {kSwitch, kConfirm, kConfirm, kSwitch, kConfirm, kInOut}) {
        Tap(key);
        Frames(2);
    }
    std::vector<Value> state = StateOfPlayer1();
    EXPECT_EQ(state, (std::vector<Value>{45, 1, 1, 2, 1, 0, 0, 0, 1, 0}));
    switch (state.size()) {
        case 10:
            s::rpc_call_ns(state[0], state[1], state[2], state[3], state[4], state[5], state[6], state[7], state[8],
                           state[9], game.ScriptIndex("peer_report"));
            break;
        default:
            s::rpc_call_ns("unexpected", game.ScriptIndex("peer_report"));
    }
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace shop_test
