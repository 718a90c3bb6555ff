// What the two-process LAN tests share: a game whose LAN page hosts and joins on a port of the
// test's, started with a rules preset of the test's own, the reports the other peer sent through
// peer_report, and the player this peer plays.
#pragma once
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "session_fixture.h"

namespace session_test {

class LanPeers : public ::testing::Test {
protected:
    // The game's LAN page hosts and joins on `lanPort`; `presetJson` is saved as the rules preset
    // "settings/<preset>.dat".
    void Start(const std::string& firstPlayer, int lanPort, const std::string& preset, const std::string& presetJson) {
        ASSERT_GT(lanPort, 0) << "no port for the LAN game";
        save = std::make_unique<SaveArea>(firstPlayer);
        std::ofstream(save->File("settings/" + preset + ".dat")) << presetJson;
        harness::AddPeerScripts(game);
        ASSERT_TRUE(game.StartWithOptionsIni(harness::LanPortIni(lanPort))) << game.Error();
        StepToTitle(game);
        ASSERT_TRUE(MenuShows(v::mr_main));
    }
    void TearDown() override {
        game.Finish();
        save.reset();
    }

    static bool Reported(const char* what) { return !Report(what).empty(); }
    // The first report of `what` read so far.
    static std::vector<tsl::Value> Report(const char* what) {
        for (const std::vector<tsl::Value>& r : harness::PeerReports())
            if (!r.empty() && r[0] == tsl::Value(what)) return r;
        return {};
    }
    void Send(std::vector<tsl::Value> values) {
        tsl::Frame frame("test", nullptr, nullptr);
        const int report = game.ScriptIndex("peer_report");
        while (values.size() < 8) values.push_back(tsl::Value());
        s::rpc_call_ns(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], report);
    }

    // The player this peer plays: the slot its uid holds, -4 while there is none.
    static tsl::Value Mine() {
        using namespace tsl;
        for (int p = 0; p < 4; ++p)
            if (Value(global[g::playeruid][p]) == Value(global[g::g_rpc_net_local_uid])) return global[g::player][p];
        return -4;
    }
    // A variable of that player, -1 while there is none (between a driver and its car).
    static tsl::Value MineVar(VarId var) {
        using namespace tsl;
        Value p = Mine();
        return b::instance_exists(p) ? Value(at(p)[var]) : Value(-1);
    }

    // A frame of this peer's game; a test that watches something every frame steps its own way.
    virtual void Frame() { game.Step(1); }
    bool StepUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frame(); }, done);
    }
    static tsl::Value RoomNow() {
        tsl::Frame frame("test", nullptr, nullptr);
        return tsl::global[g::room];
    }
    static double PlatformX() {
        tsl::Frame frame("test", nullptr, nullptr);
        return tsl::Value(o::obj_platform_start[v::x]).Real();
    }
    // One Return in the set-up room, and the player it made, with no second press.
    void JoinByOneReturn() {
        using namespace tsl;
        game.KeyTap(kReturnKey);
        int frames = 0;
        StepUntil([&] { return static_cast<bool>(b::instance_exists(Mine())) || ++frames > kJoinFrameLimit; });
        ASSERT_TRUE(static_cast<bool>(b::instance_exists(Mine()))) << "one Return did not join";
    }
    // On foot to the nearest parked car and into it by one press of the door key.
    void Board() {
        using namespace tsl;
        int held = 0;
        auto hold = [&](int key) {
            if (key == held) return;
            if (held) game.KeyUp(held);
            if (key) game.KeyDown(key);
            held = key;
        };
        const bool atCar = harness::PeerFramesUntil([&] {
            tsl::Frame frame("test", nullptr, nullptr);
            Value me = Mine(), car = -4;
            if (b::instance_exists(me)) car = b::instance_nearest(at(me)[v::x], at(me)[v::y], o::obj_dummy_parent);
            hold(b::instance_exists(car) ? (Value(at(car)[v::x]) > Value(at(me)[v::x]) ? 'D' : 'A') : 0);
            Frame();
        }, [] { return b::instance_exists(Mine()) && b::instance_exists(Value(at(Mine())[v::dummy])); });
        hold(0);
        ASSERT_TRUE(atCar) << "never reached a parked car";
        game.KeyTap(kReturnKey);
        ASSERT_TRUE(StepUntil([] { return MineVar(v::playerstate) == Value(1); })) << "never got in";
    }
    // The car and its wheels moved together to x on the start platform's level, upright and at
    // rest.
    static void SetAt(double x) {
        using namespace tsl;
        tsl::Frame frame("test", nullptr, nullptr);
        Value car = Mine();
        const double dx = x - Value(at(car)[v::phy_position_x]).Real();
        const double dy = Value(o::obj_platform_start[v::y]).Real() - 90 - Value(at(car)[v::phy_position_y]).Real();
        at(car)[v::phy_rotation] = 0;
        for (const Value& part : {car, Value(at(car)[v::wheel]), Value(at(car)[v::wheel2])}) {
            if (!b::instance_exists(part)) continue;
            at(part)[v::phy_position_x] = Value(at(part)[v::phy_position_x]) + dx;
            at(part)[v::phy_position_y] = Value(at(part)[v::phy_position_y]) + dy;
            at(part)[v::phy_speed_x] = 0;
            at(part)[v::phy_speed_y] = 0;
            at(part)[v::phy_angular_velocity] = 0;
        }
    }
    // Onto the start platform, on this side of its middle.
    void SetOnThePlatform(double side) {
        using namespace tsl;
        SetAt(PlatformX() + side);
        ASSERT_TRUE(StepUntil([] { return MineVar(v::hitstart) == Value(1) || RoomNow() != Value(kSetUpRoom); }))
            << "the car never stood on the start platform";
    }
    // The rules preset "brief": two rounds, a race of `raceSeconds`, and a finish's points win the
    // match at once.
    static std::string BriefRules(int raceSeconds) {
        return "{\"name\": \"brief\", \"rounds\": 2, \"btime\": 10, \"rtime\": " + std::to_string(raceSeconds) +
               ", \"pts\": 100, \"deathstart\": 1, \"spointer\": -1, \"cpointer\": -1, \"autoinv\": 1, "
               "\"showinv\": -1, \"keepinv\": 1, \"maxbtime\": 400}";
    }
    // On the party page: the rules preset `preset` chosen under "Setup game", and "Done" back to the
    // party page.
    void ChooseRules(const char* preset) {
        using namespace tsl;
        Choose(game, "Setup game");
        ASSERT_TRUE(MenuShows(v::mr_setupgame));
        Select(game, 1);
        for (int k = 0; k < 12; ++k) {
            Value menu = MenuHost();
            Value names = game.Get(menu, v::loc_gameplaysettingsname);
            if (Value(names[game.Get(menu, v::selectedgameplaysetting)]) == Value(preset)) break;
            Press(game, kRightArrowKey);
        }
        Choose(game, "Done");
        ASSERT_TRUE(MenuShows(v::mr_party));
    }
    static constexpr int kSetUpRoom = 3;
    static constexpr int kReturnKey = 13;
    static constexpr int kRightArrowKey = 39;
    // Frames a join by one Return may take to come back from the host.
    static constexpr int kJoinFrameLimit = 90;

    std::unique_ptr<SaveArea> save;
    GameHarness game;
};

}  // namespace session_test
