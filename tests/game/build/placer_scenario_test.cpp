// A player flies the helicopter with the keyboard, turns a ramp twice, mirrors it and puts it
// down; then the same over a real session, two game processes on loopback TCP and UDP, where the
// joiner's copy of the game makes the same part at the same start.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/peer_process.h"
#include "harness/peer_session.h"
#include "placer_room.h"

namespace build_test {
namespace {

constexpr int kD = 68, kS = 83, kR = 82, kF = 70, kE = 69;

double Snap(double v) { return (double)((long long)v / 24 * 24); }

class Scenario : public PlacerRoom {
protected:
    void Hold(int key, int frames) {
        game.KeyDown(key);
        Frames(frames);
        game.KeyUp(key);
    }
    void Tap(int key) {
        Hold(key, 1);
        Frames(1);
    }

    // Flies, turns, mirrors: what the host of the session test does too. Leaves the helicopter
    // and the placer where the place action finds them.
    void FlyTurnAndMirror(const Value& heli, const Value& placer) {
        Hold(kD, 20);
        Hold(kS, 5);
        double hx = Value(at(heli)[v::x]).Real(), hy = Value(at(heli)[v::y]).Real();
        EXPECT_NE(hx, 480) << "the helicopter flew";
        EXPECT_EQ(Value(at(placer)[v::x]), Value(Snap(hx + 144)));
        EXPECT_EQ(Value(at(placer)[v::y]), Value(Snap(hy)));
        Tap(kR);
        firstTurnSound = at(placer)[v::rotsound];
        Tap(kR);
        EXPECT_EQ(Value(at(placer)[v::rot]), Value(180));
        Tap(kF);
        EXPECT_EQ(Value(at(placer)[v::flip]), Value(1));
    }

    // The place action: the HUD's step reads it after the frame, with the placer where it stands.
    Value PressPlace(const Value& hud, double* px, double* py) {
        game.KeyDown(kE);
        game.Step(1);
        Value placer = PlacerOf(hud);
        *px = Value(at(placer)[v::x]).Real();
        *py = Value(at(placer)[v::y]).Real();
        HudStep();
        game.KeyUp(kE);
        return at(hud)[v::placepart];
    }
    Value firstTurnSound;
};

TEST_F(Scenario, FlyTurnMirrorAndPlaceARamp) {
    game.WaitForAudioGroups();
    Value heli = Ready(0, 480, 480, 1, 1);
    Value hud = global[g::gui][0];
    Value placer = PlacerOf(hud);
    Frames(1);
    CallRecorder sound({"audio_play_sound", "audio_stop_sound"});
    FlyTurnAndMirror(heli, placer);
    // Two turns through body 578, the second cutting the first one's sound 170 off.
    ASSERT_EQ(sends->Of(578).size(), 2u);
    EXPECT_EQ(sends->Of(578)[1].args[1], Value(180));
    ASSERT_EQ(sends->Of(579).size(), 1u);
    std::vector<Value> turns;
    for (const RecordedCall& c : sound.Of("audio_play_sound"))
        if (c.Arg(0) == 170) turns.push_back(c.args[0]);
    ASSERT_EQ(turns.size(), 3u) << "two turns and the mirror";
    bool cut = false;
    for (const RecordedCall& c : sound.Of("audio_stop_sound")) cut = cut || c.args[0] == firstTurnSound;
    EXPECT_TRUE(cut) << "the second turn cut the first one's sound";

    double px = 0, py = 0;
    Value ramp = PressPlace(hud, &px, &py);
    ASSERT_TRUE(Exists(ramp));
    auto r = at(ramp);
    EXPECT_EQ(Value(r[v::object_index]), Value(o::obj_ramp_3x2_flip.index));
    EXPECT_EQ(Value(r[v::xstart]), Value(px));
    EXPECT_EQ(Value(r[v::ystart]), Value(py));
    EXPECT_EQ(std::fmod(px, 24), 0);
    EXPECT_EQ(std::fmod(py, 24), 0);
    EXPECT_EQ(Value(r[v::phy_rotation]), Value(-180));
    EXPECT_EQ(Value(r[v::image_xscale]), Value(-1));
    EXPECT_EQ(Value(r[v::builder]), Value(0));
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(0));
    EXPECT_EQ(global[g::partsplaced][0], Value(1));
    // The placer and the HUD hold nothing, plain and unturned.
    auto p = at(placer);
    EXPECT_EQ(Value(p[v::partchosen]), Value(0));
    EXPECT_EQ(Value(p[v::rot]), Value(0));
    EXPECT_EQ(Value(p[v::flip]), Value(-1));
    EXPECT_EQ(Value(p[v::trackpart_sprite][0][6]), Value(289));
    auto h = at(hud);
    EXPECT_EQ(Value(h[v::cat]), Value(99));
    EXPECT_EQ(Value(h[v::part]), Value(99));
    EXPECT_EQ(Value(h[v::rot]), Value(0));
    EXPECT_EQ(Value(h[v::flip]), Value(-1));
    EXPECT_EQ(Value(h[v::trackpart_build][1][1]), Value(o::obj_ramp_3x2.index));

    // A second press does nothing.
    Value ramps = b::instance_number(o::obj_ramp_3x2_flip) + b::instance_number(o::obj_ramp_3x2);
    sends->calls.clear();
    PressPlace(hud, &px, &py);
    Frames(1);
    EXPECT_TRUE(sends->Of(533).empty());
    EXPECT_EQ(b::instance_number(o::obj_ramp_3x2_flip) + b::instance_number(o::obj_ramp_3x2), ramps);
}

// A UFO turned with the rotate key and put down stays as it was placed through the race that
// follows: drawn and held at its turn, hovering on its slider straight up and down. (Its slider,
// made before the placement turned it, took it back upright in the race's first step.)
TEST_F(Scenario, AUfoTurnedAndPutDownStaysTurnedThroughTheRace) {
    const int turns[] = {90, 180, 270};
    Value heli = Ready(0, 480, 480, 3, 8);
    Value hud = global[g::gui][0];
    std::vector<Value> ufos;
    for (int turn : turns) {
        if (!ufos.empty()) {
            Give(0, 3, 8);
            Choose(hud, 0);
        }
        Hover(heli, 480 + 480 * (double)ufos.size(), 480);
        Frames(2);
        for (int k = 0; k < turn / 90; ++k) Tap(kR);
        ASSERT_EQ(Value(at(PlacerOf(hud))[v::rot]), Value(turn));
        double px = 0, py = 0;
        Value ufo = PressPlace(hud, &px, &py);
        ASSERT_TRUE(Exists(ufo)) << turn;
        ASSERT_EQ(Value(at(ufo)[v::object_index]), Value(o::obj_ufo.index)) << turn;
        ufos.push_back(ufo);
    }
    // The helicopter out of the UFOs' reach, and the race on.
    Hover(heli, 3400, 300);
    o::obj_control[v::build] = 0;
    auto apart = [](double a, double b) {
        double d = std::fmod(std::fabs(a - b), 360.0);
        return std::min(d, 360 - d);
    };
    std::vector<double> drawnOff(ufos.size(), 0), bodyOff(ufos.size(), 0), sideways(ufos.size(), 0),
        travel(ufos.size(), 0);
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        for (size_t i = 0; i < ufos.size(); ++i) {
            ASSERT_TRUE(Exists(ufos[i])) << turns[i];
            auto u = at(ufos[i]);
            auto a = at(u[v::anchor]);
            drawnOff[i] = std::max(drawnOff[i], apart(Value(u[v::image_angle]).Real(), turns[i]));
            bodyOff[i] = std::max(bodyOff[i], apart(-Value(u[v::phy_rotation]).Real(), turns[i]));
            sideways[i] = std::max(sideways[i], std::fabs(Value(u[v::x]).Real() - Value(a[v::x]).Real()));
            travel[i] = std::max(travel[i], std::fabs(Value(u[v::y]).Real() - Value(u[v::ystart]).Real()));
        }
    }
    for (size_t i = 0; i < ufos.size(); ++i) {
        SCOPED_TRACE("turned " + std::to_string(turns[i]));
        EXPECT_LE(drawnOff[i], 1) << "drawn off its turn by up to this many degrees";
        EXPECT_LE(bodyOff[i], 1) << "its body off its turn by up to this many degrees";
        EXPECT_LE(sideways[i], 1) << "off its anchor's vertical by up to this many pixels";
        EXPECT_GT(travel[i], 100) << "it hovered";
    }
}

// ---- Two processes ----

class Loopback : public Scenario {
protected:
    void SetUp() override {
        harness::AddPeerScripts(game);
        game.AddScript("test_hud_step", &tsl_Script_test_hud_step);
        Begin(57);
        hudStep = game.ScriptIndex("test_hud_step");
        o::obj_control[v::build] = 1;
        o::obj_control[v::fly] = 1;
        // The HUD panels end themselves outside the match's room.
        global[g::gameroom] = 7;
    }
    void Use(const std::string& transport) {
        harness::UsePeerTransport(game, transport);
    }
    // Frames with the HUD's step until done.
    bool FramesUntil(const std::function<bool()>& done) {
        return harness::PeerFramesUntil([this] { Frames(1); }, done);
    }

    void Host(const char* transport) {
        Use(transport);
        s::rpc_net_host(0);
        ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("host 0"); }));
        const int port = harness::SessionPort();
        ASSERT_GT(port, 0);
        global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
        harness::PeerProcess joiner("placer_peer", "Loopback.DISABLED_Joiner",
                                    {{"PLACER_PEER_TRANSPORT", transport}, {"PLACER_PEER_PORT", std::to_string(port)}});
        ASSERT_TRUE(joiner.Started());
        game.WaitForAudioGroups();
        Value heli = Ready(0, 480, 480, 1, 1);
        Value hud = global[g::gui][0];
        Value placer = PlacerOf(hud);
        // The joiner reports once its copy of player 0 holds the ramp.
        bool ready = FramesUntil([] { return !harness::PeerReports().empty(); });
        if (!ready) {
            ADD_FAILURE() << "the joiner never got ready";
            return;
        }
        harness::PeerReports().clear();
        FlyTurnAndMirror(heli, placer);
        double px = 0, py = 0;
        Value ramp = PressPlace(hud, &px, &py);
        ASSERT_TRUE(Exists(ramp));
        bool reported = FramesUntil([] { return !harness::PeerReports().empty(); });
        if (reported) {
            const std::vector<Value>& made = harness::PeerReports()[0];
            ASSERT_EQ(made.size(), 5u);
            EXPECT_EQ(made[0], Value(o::obj_ramp_3x2_flip.index));
            EXPECT_EQ(made[1], Value(px));
            EXPECT_EQ(made[2], Value(py));
            EXPECT_EQ(made[3], Value(-180));
            EXPECT_EQ(made[4], Value(0)) << "the joiner's inventory slot went too";
            EXPECT_TRUE(FramesUntil([] { return harness::PeerSeen("departure 2"); })) << "the joiner's game end";
        } else {
            ADD_FAILURE() << "the joiner never made the part";
            joiner.Kill();
        }
        EXPECT_TRUE(joiner.Succeeded()) << "the joiner failed";
        s::rpc_net_reset();
    }
};

TEST_F(Loopback, OverTcp) { Host("TCP"); }

TEST_F(Loopback, OverUdp) { Host("UDP"); }

// The second process, which the host starts. Player 0 is the host's; this peer keeps its copy,
// its HUD and its placer, and tells the host what the host's place action made here.
TEST_F(Loopback, DISABLED_Joiner) {
    const char* transport = getenv("PLACER_PEER_TRANSPORT");
    ASSERT_TRUE(transport) << "started by the host tests";
    Use(transport);
    s::rpc_net_join("127.0.0.1", harness::PeerPort("PLACER_PEER_PORT"));
    ASSERT_TRUE(FramesUntil([] { return harness::PeerSeen("join 0"); }));
    Value heli = Ready(0, 480, 480, 1, 1);
    global[g::playeruid][0] = 1;   // the host's player
    Value hud = global[g::gui][0];
    ASSERT_TRUE(Exists(PlacerOf(hud)));
    s::rpc_call_ns(1, game.ScriptIndex("peer_report"));
    ASSERT_TRUE(FramesUntil([] { return b::instance_number(o::obj_ramp_3x2_flip) + b::instance_number(o::obj_ramp_3x2) > 0; }));
    Value ramp = b::instance_find(o::obj_ramp_3x2_flip, 0);
    if (ramp == -4) ramp = b::instance_find(o::obj_ramp_3x2, 0);
    auto r = at(ramp);
    s::rpc_call_ns(r[v::object_index], r[v::xstart], r[v::ystart], r[v::phy_rotation],
                   s::qs_list_size(global[g::partslist][0]), game.ScriptIndex("peer_report"));
    EXPECT_TRUE(FramesUntil([] { return harness::PeerReportsRead() >= 2; })) << "the host read the reports";
    game.Finish();
    (void)heli;
}

}  // namespace
}  // namespace build_test
