// Two game processes on loopback TCP and UDP, the host the server, in the client's turn of a race:
// the client's car takes a key and a star, and both peers count them, the key goes on both and
// each writes its own save.dat; the client's pigeon call for the host's player sets no flag on
// either, and the pigeon goes on both.
#include <cstdlib>
#include <functional>
#include <string>

#include "collectibles_room.h"
#include "harness/peer_process.h"
#include "harness/peer_session.h"

namespace tutorials_test {
namespace {

constexpr double kTakenAt = 2000, kPigeonAt = 3200;

// What a peer reports of its game, as one text: the key count, player 1's stars, the keys,
// taken stars and pigeons in the room, both players' pigeon flags and the key's record in the
// peer's own save.dat.
std::string PeerState(double keysBefore) {
    std::string out;
    auto add = [&](const Value& v) { out += std::to_string(v.Real()) + " "; };
    add(Value(global[g::keycount]) - keysBefore);
    add(global[g::stars][1]);
    add(b::instance_number(o::obj_key));
    Value taken = 0;
    TSL_WITH(o::obj_starface) { taken += target::self[v::found]; }
    add(taken);
    add(b::instance_number(o::obj_pigeon));
    for (int p = 0; p < 2; ++p) add(at(global[g::player][p])[v::tankmagic]);
    Value map = s::scr_load_map_json_secure("savegames/save.dat");
    Value record = s::qs_exists(map, 1) ? s::qs_map_find_value(map, Value("rm_emptyobj_key") + b::string(kTakenAt) +
                                                                        b::string(kOnTheFloor))
                                        : Value(-1);
    if (s::qs_exists(map, 1)) s::qs_map_destroy(map);
    add(is_real(record) ? record : Value(-1));
    return out;
}

class CollectiblePeers : public CollectiblesRoom {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        CollectiblesRoom::SetUp();
    }
    void Use(const std::string& transport) { harness::UsePeerTransport(game, transport); }
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frames(1); }, done);
    }
    // The same room on both peers: the cars of player 0 (the host's) and player 1 (the client's),
    // in player 1's turn of the race; a key and a star where player 1's car will stand, and a
    // pigeon away from both cars.
    void Room(double hostUid, double joinerUid) {
        Car(0, 600);
        Car(1, 1200);
        global[g::playeruid][0] = hostUid;
        global[g::playeruid][1] = joinerUid;
        o::obj_control[v::ffa_pl] = 1;
        Place(o::obj_key, kTakenAt);
        Place(o::obj_starface, kTakenAt);
        Place(o::obj_pigeon, kPigeonAt);
        keysBefore = Value(global[g::keycount]).Real();
    }
    void Report(const std::string& text) { harness::PeerSendReport(game, text); }

    void Host(const char* transport) {
        Use(transport);
        s::rpc_net_host(0);
        ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
        const int port = harness::SessionPort();
        ASSERT_GT(port, 0);
        harness::PeerProcess joiner("tutorials_peer", "CollectiblePeers.DISABLED_Joiner",
                                    {{"TUTORIALS_PEER_TRANSPORT", transport},
                                     {"TUTORIALS_PEER_PORT", std::to_string(port)}});
        ASSERT_TRUE(joiner.Started());
        Room(global[g::g_rpc_net_local_uid].Peek().Real(), 2);
        if (!FramesUntil([] { return !harness::PeerReports().empty(); })) {
            ADD_FAILURE() << "the joiner never got ready";
            return;
        }
        harness::PeerReports().clear();
        // The joiner's go: it drives onto the key and the star, then calls the pigeon.
        Report("go");
        bool reported = FramesUntil([] { return !harness::PeerReports().empty(); });
        if (reported) {
            ASSERT_EQ(harness::PeerReports()[0].size(), 1u);
            const Value& theirs = harness::PeerReports()[0][0];
            const std::string theirText = theirs.Text() ? theirs.Text() : "";
            // The joiner's calls can all arrive in one frame here: a taken key or pigeon goes in
            // its own next step, so this peer catches up within a frame or two.
            FramesUntil([&] { return PeerState(keysBefore) == theirText; });
            const std::string mine = PeerState(keysBefore);
            EXPECT_EQ(theirText, mine);
            // One key more and player 1's star, the key gone and the star taken, the pigeon gone,
            // no flag for either player, and the key recorded in this peer's own file.
            EXPECT_EQ(mine, "1.000000 1.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 ");
            EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
        } else {
            ADD_FAILURE() << "the joiner never took the key";
            joiner.Kill();
        }
        EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
        s::rpc_net_reset();
    }
    double keysBefore = 0;
};

TEST_F(CollectiblePeers, OverTcp) { Host("TCP"); }

TEST_F(CollectiblePeers, OverUdp) { Host("UDP"); }

// The second process: runs only when the host starts it. Its car drives onto the key and the star
// once the host says go, and then it sends the pigeon's call for the host's player.
TEST_F(CollectiblePeers, DISABLED_Joiner) {
    const char* transport = getenv("TUTORIALS_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host tests";
    Use(transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("TUTORIALS_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    Room(1, global[g::g_rpc_net_local_uid].Peek().Real());
    Report("ready");
    ASSERT_TRUE(FramesUntil([] { return !harness::PeerReports().empty(); }));
    Value car = global[g::player][1];
    MoveCar(car, kTakenAt, Value(at(car)[v::phy_position_y]).Real());
    ASSERT_TRUE(FramesUntil([] { return b::instance_number(o::obj_key) == 0; }));
    s::rpc_call(kPigeonAt, kOnTheFloor, 0, si::__lf_obj_pigeon_step_1);
    Frames(5);
    Report(PeerState(keysBefore));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    game.Finish();
}

}  // namespace
}  // namespace tutorials_test
