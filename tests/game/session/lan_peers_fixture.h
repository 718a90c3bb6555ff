// What the two-process LAN tests share: a game whose LAN page hosts and joins on a port of the
// test's, started with a rules preset of the test's own, the reports the other peer sent through
// peer_report, and the player this peer plays.
#pragma once
#include <fstream>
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

    std::unique_ptr<SaveArea> save;
    GameHarness game;
};

}  // namespace session_test
