// A player instance going away in the empty room: what each mode cleans up, the tank and love car
// undone, and in a party room the wrecked car's return or, with its gamepad gone, the body it
// leaves. Pad 0 is a plugged-in gamepad, pad 1 an unplugged one.
#include <set>

#include "assets/particles.h"
#include "wreck_room.h"

namespace players_test {
namespace {

// Sounds with ids from 9000 play; the test stops them by hand.
class PlayerDestroy : public WreckRoom {
protected:
    void SetUp() override {
        Begin(4, {"audio_is_playing", "audio_stop_sound", "gamepad_is_connected"},
              {{"audio_is_playing", [](const std::vector<Value>& a) { return Value(a[0] >= 9000); }},
               {"audio_stop_sound", [](const std::vector<Value>&) { return Value(0); }},
               {"gamepad_is_connected", [](const std::vector<Value>& a) { return Value(a[0] == 0); }}});
        CallBuiltin("physics_world_gravity", 0, 0);
        PartyRoom(true);
        global[g::tankgame] = 0;
        global[g::playercount] = 2;
        global[g::disconnected_p] = -1;
    }
    void TearDown() override {
        PartyRoom(false);
        WreckRoom::TearDown();
    }
    static void PartyRoom(bool on) { global[g::partysetup_room] = on ? Value::Array(7) : Value::Array(3, 4); }
    std::vector<double> Stopped() const {
        std::vector<double> out;
        for (const auto& c : spy->Of("audio_stop_sound")) out.push_back(c.Arg(0));
        return out;
    }
    static int Players() { return b::instance_number(o::obj_player).Int(); }
    static int Bodies() { return b::instance_number(o::obj_cardummy_3).Int(); }
};

// In the party room the controlling machine brings a wrecked car back at its start, or, where its
// gamepad is gone, leaves a body of its model where it was; nothing else sends either call.
TEST_F(PlayerDestroy, APartyRoomWreckComesBackOrLeavesItsBody) {
    struct Case {
        const char* what;
        double pad;
        bool remote, disconnected, leaving, party, tankgame;
        int playercount;
        bool swap;
        bool respawn, body;
    } cases[] = {
        {"first keyboard", 69, false, false, false, true, false, 2, false, true, false},
        {"second keyboard", 70, false, false, false, true, false, 2, false, true, false},
        {"plugged-in gamepad", 0, false, false, false, true, false, 2, false, true, false},
        {"unplugged gamepad", 1, false, false, false, true, false, 2, false, false, true},
        {"keyboard, just disconnected", 69, false, true, false, true, false, 2, false, false, false},
        // While a departed player is removed, the removal makes every remaining car again itself.
        {"unplugged, just disconnected", 1, false, true, false, true, false, 2, false, false, false},
        {"another machine's copy", 69, true, false, false, true, false, 2, false, false, false},
        {"leaving the car", 69, false, false, true, true, false, 2, false, false, false},
        {"outside the party rooms", 69, false, false, false, false, false, 2, false, false, false},
        {"unplugged outside the party rooms", 1, false, false, false, false, false, 2, false, false, false},
        {"tank game, one player", 69, false, false, false, true, true, 1, false, true, false},
        {"tank game, one player swapping", 69, false, false, false, true, true, 1, true, false, false},
        {"tank game, two players", 69, false, false, false, true, true, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartyRoom(c.party);
        global[g::tankgame] = c.tankgame;
        global[g::playercartype][1] = 3;
        Value car = Car(400, 600, 1, c.pad);
        global[g::playercount] = c.playercount;
        at(car)[v::is_remote] = c.remote;
        at(car)[v::leavingcar] = c.leaving;
        at(car)[v::swap] = c.swap;
        global[g::disconnected_p] = c.disconnected ? 1 : -1;
        MoveCar(car, 700, 600);  // driven away from its start
        game.Step(1);
        Value wreckX = at(car)[v::x];
        ASSERT_NEAR(wreckX.Real(), 700, 0.5);
        int players = Players(), bodies = Bodies();
        b::instance_destroy(car);
        ASSERT_FALSE(Exists(car));
        Value again = global[g::player][1];
        EXPECT_EQ(Players() - (players - 1), c.respawn ? 1 : 0) << "the wreck gone, a new car or none";
        if (c.respawn) {
            ASSERT_TRUE(Exists(again));
            EXPECT_EQ(at(again)[v::x], Value(400));
            EXPECT_EQ(at(again)[v::y], Value(600));
            EXPECT_EQ(at(again)[v::playerstate], Value(1));
            EXPECT_EQ(at(again)[v::playernr], Value(1));
            EXPECT_EQ(at(again)[v::pad], Value(c.pad));
            b::instance_destroy(again, false);
        }
        EXPECT_EQ(Bodies() - bodies, c.body ? 1 : 0);
        if (c.body) {
            Value body = b::instance_nearest(700, 600, o::obj_cardummy_3);
            EXPECT_EQ(Value(at(body)[v::x]), wreckX);
            b::instance_destroy(body, false);
        }
    }
}

// The respawn is decided before the tank and love car are undone, so the car comes back as the
// model that was wrecked; a tank outside the tank game gives its earlier model back, in the tank
// game it stays, and the shield goes in both.
TEST_F(PlayerDestroy, TankAndLoveCarsAreUndoneAfterTheRespawn) {
    struct Case {
        const char* what;
        bool tankgame, tank, love;
        int playercount;
        double model;
        bool shieldOff;
    } cases[] = {
        {"tank in a race", false, true, false, 2, 2, true},
        {"tank in the tank game", true, true, false, 1, 7, true},
        {"car in the tank game", true, false, false, 1, 7, true},
        {"love car", false, false, true, 2, 2, false},
        {"plain car", false, false, false, 2, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::tankgame] = c.tankgame;
        global[g::playercartype][1] = 7;  // the tank's or the love car's model
        global[g::shield][1] = 1;
        Value car = Car(400, 600, 1, 69);
        global[g::playercount] = c.playercount;
        at(car)[v::tempcartype] = 2;
        at(car)[v::tank] = c.tank;
        at(car)[v::tankmagic] = c.tank;
        at(car)[v::love] = c.love;
        at(car)[v::lovemagic] = c.love;
        Value canon = Wheel(400, 560);
        at(car)[v::tankcanon] = canon;
        b::instance_destroy(car);
        Value again = global[g::player][1];
        ASSERT_TRUE(Exists(again));
        EXPECT_EQ(at(again)[v::cartype], Value(7)) << "made with the wrecked car's model";
        EXPECT_EQ(global[g::playercartype][1], Value(c.model));
        EXPECT_EQ(global[g::shield][1], Value(c.shieldOff ? 0 : 1));
        EXPECT_EQ(Exists(canon), !(c.tank || c.tankgame));
        if (Exists(canon)) b::instance_destroy(canon);
        b::instance_destroy(again, false);
    }
}

// Each mode stops its own sounds if playing and removes what it owns; the emitter goes; the ten
// flame types are made afresh, `i` left at 5.
TEST_F(PlayerDestroy, EachModeCleansUpWhatItOwns) {
    PartyRoom(false);
    // A car: seven sounds (the fourth not playing), the sensors and wheels.
    Value car = Car(400, 600, 1, 69);
    const VarId carSounds[] = {v::station, v::drive1, v::brake, v::brake1, v::bang, v::bang2, v::flatsnd};
    for (int k = 0; k < 7; ++k) at(car)[carSounds[k]] = k == 3 ? 12 : 9000 + k;
    at(car)[v::bangsound] = 1;
    at(car)[v::sound_ah] = 1;
    at(car)[v::walksound] = 9100;
    std::vector<Value> owned;
    for (VarId var : {v::roofcol, v::frcol, v::wheel, v::wheel2}) {
        owned.push_back(at(car)[var]);
        ASSERT_TRUE(Exists(owned.back())) << "the car set-up made it";
    }
    at(car)[v::emitter] = b::audio_emitter_create();
    Value emitter = at(car)[v::emitter];
    b::instance_destroy(car);
    EXPECT_EQ(Stopped(), (std::vector<double>{9000, 9001, 9002, 9004, 9005, 9006}));
    for (const Value& thing : owned) EXPECT_FALSE(Exists(thing));
    EXPECT_FALSE(b::audio_emitter_exists(emitter));

    // Run as an event of a live instance, it leaves its loop counter at 5.
    Value kept = Car(400, 600, 1, 69);
    TSL_WITH(kept) { b::event_perform(k::ev_destroy, 0); }
    EXPECT_EQ(at(kept)[v::i], Value(5));
    b::instance_destroy(kept, false);

    // A driver stops only its footsteps.
    spy->Clear();
    Value driver = Car(400, 600, 1, 69);
    at(driver)[v::playerstate] = 0;
    at(driver)[v::walksound] = 9100;
    at(driver)[v::station] = 9101;
    b::instance_destroy(driver);
    EXPECT_EQ(Stopped(), (std::vector<double>{9100}));

    // A helicopter: its selector, its five loops, and its inventory where the rules keep items.
    for (double keep : {1.0, 0.0}) {
        spy->Clear();
        global[g::keepinvitems] = keep;
        Value copter = Car(400, 600, 1, 69);
        at(copter)[v::playerstate] = 2;
        Value selector = Wheel(400, 500);
        at(copter)[v::startselecter] = selector;
        const VarId loops[] = {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_ws, v::coptersound_wm};
        for (int k = 0; k < 5; ++k) at(copter)[loops[k]] = 9200 + k;
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_add(global[list][1], 5);
        b::instance_destroy(copter);
        EXPECT_FALSE(Exists(selector));
        EXPECT_EQ(Stopped(), (std::vector<double>{9200, 9201, 9202, 9203, 9204}));
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info})
            EXPECT_EQ(s::qs_list_size(global[list][1]), Value(keep == 1 ? 0 : 1)) << "keep " << keep;
    }
}

// Every destroyed player makes the ten flame types anew, each with its own shrink and lift, in the
// places of the ten it replaces: wreck after wreck the game holds as many particle types as it
// did, and flames of the old types burn on as the new ones.
TEST_F(PlayerDestroy, TheFlameTypesAreMadeAnewInTheirOwnPlaces) {
    PartyRoom(false);
    Value first = Car(400, 600, 1, 69);
    b::instance_destroy(first);
    std::vector<double> places;
    for (GlobalId flames : {g::flamered, g::flameyel})
        for (int i = 0; i < 5; ++i) places.push_back(Value(global[flames][i]).Real());
    const int inUse = ParticleType_CountInUse();
    std::set<std::vector<double>> settings;
    for (int wreck = 0; wreck < 20; ++wreck) {
        SCOPED_TRACE(wreck);
        Value car = Car(400, 600, 1, 69);
        b::instance_destroy(car);
        EXPECT_EQ(ParticleType_CountInUse(), inUse) << "the replaced types are gone";
        std::vector<double> now, drawn;
        for (GlobalId flames : {g::flamered, g::flameyel})
            for (int i = 0; i < 5; ++i) {
                now.push_back(Value(global[flames][i]).Real());
                const ParticleType* t = ParticleType_Get(Value(global[flames][i]).Int());
                ASSERT_NE(t, nullptr);
                drawn.push_back(t->sizeIncrement);
                drawn.push_back(t->gravityAmount);
            }
        EXPECT_EQ(now, places) << "each type in the place of the one it replaces";
        settings.insert(drawn);
    }
    EXPECT_GT(settings.size(), 1u) << "each wreck draws the flames' shrink and lift again";
}

// Offline any sender's respawn and left-behind body count. In a session only the peer that
// controls the player does: a call for a player another peer controls changes nothing and says so
// once, and the controlling peer's own wreck still comes back where it runs the call itself.
TEST_F(PlayerDestroy, InASessionOnlyTheControllingPeersCallsCount) {
    global[g::playercartype][1] = 3;
    global[g::playercartype][2] = 3;
    struct Case {
        const char* what;
        bool online;
        double sender;
        int player;
        bool counts;
    } cases[] = {
        {"offline, a stranger", false, 12345, 1, true},
        {"offline, this machine", false, 10, 2, true},
        {"online, the owner of player 2", true, 20, 2, true},
        {"online, this machine for player 2", true, 10, 2, false},
        {"online, player 2's owner for player 1", true, 20, 1, false},
        {"online, a stranger for player 1", true, 12345, 1, false},
        {"online, this machine for player 1", true, 10, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.online) Online();
        else Offline();
        global[g::g_rpc_sender] = c.sender;
        int players = Players(), bodies = Bodies();
        Value before = global[g::player][c.player];
        std::string console = Console([&] {
            CallScriptIndex(si::__lf_obj_player_destroy_, 69, c.player, 300, 600);
            CallScriptIndex(si::__lf_obj_player_destroy_1, c.player, 900, 600);
        });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), c.counts ? 0 : 2) << console;
        EXPECT_EQ(Players() - players, c.counts ? 1 : 0);
        EXPECT_EQ(Bodies() - bodies, c.counts ? 1 : 0);
        if (c.counts) {
            Value car = global[g::player][c.player];
            EXPECT_EQ(at(car)[v::playernr], Value(c.player));
            EXPECT_EQ(at(car)[v::x], Value(300));
            b::instance_destroy(car, false);
            Value body = b::instance_nearest(900, 600, o::obj_cardummy_3);
            EXPECT_EQ(at(body)[v::x], Value(900));
            b::instance_destroy(body, false);
        } else {
            EXPECT_EQ(global[g::player][c.player], before);
        }
    }

    // Online, this machine's wreck of its own player 1 comes back, though the last call came
    // from another peer: the wreck's call runs here with this machine as its sender.
    Online();
    Value car = Car(400, 600, 1, 69);
    int players = Players();
    std::string console = Console([&] { b::instance_destroy(car); });
    EXPECT_EQ(Count(console, "[RPC:Warn] "), 0) << console;
    EXPECT_EQ(Players(), players);
    Value again = global[g::player][1];
    ASSERT_TRUE(Exists(again));
    EXPECT_NE(again, car);
    b::instance_destroy(again, false);
}

// Misfit respawn and left-behind calls change nothing and say so, whoever sends them.
TEST_F(PlayerDestroy, MisfitRespawnCallsAreDroppedWithOneWarning) {
    int players = Players(), bodies = Bodies();
    global[g::playercartype][1] = 3;
    std::string console = Console([&] {
        CallScriptIndex(si::__lf_obj_player_destroy_, 69, 4, 100, 100);
        CallScriptIndex(si::__lf_obj_player_destroy_, 69, 1.5, 100, 100);
        CallScriptIndex(si::__lf_obj_player_destroy_, 69, 1, "x", 100);
        CallScriptIndex(si::__lf_obj_player_destroy_, 69, 1, 100);
        CallScriptIndex(si::__lf_obj_player_destroy_1, -1, 100, 100);
        CallScriptIndex(si::__lf_obj_player_destroy_1, 1, Value::Array(1), 100);
        CallScriptIndex(si::__lf_obj_player_destroy_1, 1, 100);
        // Places past the physics world's single precision would leave a car without a body.
        CallScriptIndex(si::__lf_obj_player_destroy_, 69, 1, 1e40, 100);
        CallScriptIndex(si::__lf_obj_player_destroy_1, 1, 100, -2e6);
    });
    EXPECT_EQ(Count(console, "[RPC:Warn] "), 9) << console;
    global[g::playercartype][1] = 1e6;
    console = Console([&] { CallScriptIndex(si::__lf_obj_player_destroy_1, 1, 100, 100); });
    EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
    EXPECT_EQ(Players(), players);
    EXPECT_EQ(Bodies(), bodies);
}

}  // namespace
}  // namespace players_test
