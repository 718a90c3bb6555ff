// The wreck body: sent in every step a car has no health left, it starts the wreck once (one
// explosion, one burning wheel, a hidden car, one counted wreck for player 0), stops the race clock
// unless everyone races at once, and throws the tank's shell in the tank game.
#include "damage_room.h"
#include "graphics/device_texture.h"
#include "graphics/null/recording_device.h"

namespace cars_test {
namespace {

class Wreck : public DamageRoom {
protected:
    void SetUp() override {
        DamageRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        global[g::carwrecks] = 0;
    }
    static void Send(int n) { s::rpc_call(n, si::__lf_scr_car_damage_8); }
    // A static part away from the cars, and the call of player n's explosion that breaks it.
    static constexpr double kPartX = kCarX + 400, kPartY = kCarY - 400;
    static Value Part() { return b::instance_create_layer(kPartX, kPartY, "instances", o::obj_platform_6x1); }
    static void KnockOut(int n) {
        CallScriptIndex(si::__lf_obj_carexplosion_step_, n, kPartX, kPartY, o::obj_platform_6x1.index);
    }
    // The wreck's car goes, and with it its explosion, which would blow up the floor meanwhile.
    static void Clear(const Value& car) {
        TSL_WITH(o::obj_carexplosion) { b::instance_destroy(Value(target::self[v::id]), false); }
        b::instance_destroy(car);
    }
};

TEST_F(Wreck, TwoCallsMakeOneWreck) {
    struct Case {
        int slot;
        const char* mode;
        double timing, carwrecks;
    } cases[] = {
        {0, "turns", 0, 1},
        {0, "alltogether", 1, 1},
        {1, "hotseat", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Value car = Car(c.slot, kCarX + 700 * c.slot);
        global[g::gamemode] = c.mode;
        global[g::timing] = 1;
        global[g::carwrecks] = 0;
        at(car)[v::criticalhp] = -3;
        at(car)[v::turnend] = 1;
        int explosions = Number(o::obj_carexplosion), wheels = Number(o::obj_burnwheel);
        Send(c.slot);
        Send(c.slot);
        EXPECT_EQ(Number(o::obj_carexplosion), explosions + 1);
        EXPECT_EQ(Number(o::obj_burnwheel), wheels + 1);
        EXPECT_EQ(Value(global[g::carwrecks]).Real(), c.carwrecks);
        EXPECT_EQ(Value(global[g::timing]).Real(), c.timing);
        EXPECT_EQ(Real(car, v::criticalhp), 0);
        EXPECT_EQ(Real(car, v::visible), 0);
        EXPECT_EQ(Real(at(car)[v::wheel], v::visible), 0);
        EXPECT_EQ(Real(at(car)[v::wheel2], v::visible), 0);
        Value expl = at(car)[v::expl];
        ASSERT_TRUE(Exists(expl));
        EXPECT_EQ(Real(expl, v::plno), c.slot);
        EXPECT_EQ(Value(at(expl)[v::creator]), car);
        EXPECT_EQ(Real(expl, v::turnend), 1);
        EXPECT_EQ(Real(expl, v::x), Real(car, v::x));
        EXPECT_EQ(Number(o::obj_tankdebris11), 0) << "not the tank game";
        Clear(car);
    }
}

// In the tank game the shell flies off in the player's colour, once: the first call hides the car.
TEST_F(Wreck, TankShellOnce) {
    Value car = Car();
    global[g::tankgame] = 1;
    global[g::playercolour][0] = 4321;
    Send(0);
    Send(0);
    for (ObjectId piece : {o::obj_tankdebris11, o::obj_tankdebris21, o::obj_tankdebris31}) {
        ASSERT_EQ(Number(piece), 1);
        EXPECT_EQ(Real(b::instance_find(piece, 0), v::coll), 4321);
    }
    global[g::tankgame] = 0;
}

// The achievement is asked for at the 500th wreck, and only where Steam is up.
TEST_F(Wreck, RecklessDriverAchievement) {
    for (bool steam : {false, true}) {
        SCOPED_TRACE(steam ? "steam" : "no steam");
        Value car = Car();
        global[g::carwrecks] = 499;
        CallRecorder rec({"steam_initialised", "steam_get_achievement", "steam_set_achievement"},
                         {{"steam_initialised", [&](auto&) { return Value(steam); }},
                          {"steam_get_achievement", [](auto&) { return Value(false); }},
                          {"steam_set_achievement", [](auto&) { return Value(true); }}});
        Send(0);
        Send(0);
        EXPECT_EQ(Value(global[g::carwrecks]).Real(), 500);
        EXPECT_EQ(rec.Of("steam_get_achievement").size(), steam ? 1u : 0u);
        ASSERT_EQ(rec.Of("steam_set_achievement").size(), steam ? 1u : 0u);
        if (steam) {
            EXPECT_EQ(std::string(rec.Of("steam_set_achievement")[0].args[0].Text()), "RECKLESS_DRIVER");
        }
        Clear(car);
    }
}

// What the explosion breaks is paid once, as it breaks, as a trick award: at once and again when
// its pop-up lands; the wreck's calls before and after it pay nothing.
TEST_F(Wreck, BamPaysOnce) {
    Value car = Car();
    Value part = Part();
    global[g::points][0] = 10;
    Send(0);
    Send(0);
    EXPECT_EQ(Value(global[g::points][0]).Real(), 10);
    KnockOut(0);
    Send(0);
    Send(0);
    EXPECT_FALSE(Exists(part));
    EXPECT_EQ(Value(global[g::points][0]).Real(), 40);
    EXPECT_EQ(std::string(Value(global[g::actiontxt]).Text()), "BAM!");
    ASSERT_EQ(Number(o::obj_actionscore), 1);
    EXPECT_EQ(Real(b::instance_find(o::obj_actionscore, 0), v::pts), 30);
    Clear(car);
    for (int step = 0; step < 30 && Number(o::obj_actionscore) > 0; ++step) game.Step(1);
    EXPECT_EQ(Number(o::obj_actionscore), 0);
    EXPECT_EQ(Value(global[g::points][0]).Real(), 70);
}

// Another peer's wreck as this peer reads it, against the sender's call of what its explosion
// broke, sent in the sender's next step: read in one go with the wreck, before this peer's
// explosion has run a step (a busy peer reads several of the sender's steps at once), or after
// this peer's explosion ran out and took its copy of the car with it (the sender held up a moment
// while this peer ran on). Either way the part breaks and the BAM is paid here, pop-up and all,
// as on the sender's peer: otherwise the peers of a match show the part standing on one and gone
// on the other, and different points.
TEST_F(Wreck, WhatAnotherPeersWreckBrokeBreaksAndPaysHereWhateverItsExplosionHere) {
    for (bool ranOut : {false, true}) {
        SCOPED_TRACE(ranOut ? "after the explosion here ran out" : "in one go with the wreck");
        Value car = Car(1);
        at(car)[v::is_remote] = 1;
        Value part = Part();
        const Value owner = global[g::playeruid][1];
        global[g::points][1] = 10;
        global[g::partsdestroyed][1] = 0;
        global[g::g_rpc_net_is_active] = 1;
        global[g::playeruid][1] = 7;
        global[g::g_rpc_sender] = 7;
        s::__lf_scr_car_damage_8(1);
        if (ranOut) {
            b::instance_destroy(Value(at(car)[v::expl]));
            ASSERT_FALSE(Exists(car)) << "the explosion's end takes the car";
        } else {
            s::__lf_scr_car_damage_8(1);
        }
        KnockOut(1);
        if (!ranOut) s::__lf_scr_car_damage_8(1);
        global[g::g_rpc_net_is_active] = 0;
        global[g::playeruid][1] = owner;
        EXPECT_FALSE(Exists(part)) << "the part the sender's explosion broke";
        EXPECT_EQ(Value(global[g::partsdestroyed][1]).Real(), 1);
        EXPECT_EQ(Value(global[g::points][1]).Real(), 40) << "the BAM, paid at once";
        EXPECT_EQ(std::string(Value(global[g::actiontxt]).Text()), "BAM!");
        if (Exists(car)) Clear(car);
        for (int step = 0; step < 30 && Number(o::obj_actionscore) > 0; ++step) game.Step(1);
        EXPECT_EQ(Number(o::obj_actionscore), 0);
        EXPECT_EQ(Value(global[g::points][1]).Real(), 70) << "and again as its pop-up lands";
    }
}

// Two players' explosions reach one part: each peer reads its own player's call first, and the
// part is gone here when the other's comes. Both players are paid and credited on every peer
// alike, whichever call comes first.
TEST_F(Wreck, TwoExplosionsReachingOnePartPayBothWhicheverCallComesFirst) {
    for (bool ownFirst : {true, false}) {
        SCOPED_TRACE(ownFirst ? "this peer's player's call first" : "the other peer's first");
        Value mine = Car(0), theirs = Car(1, kCarX + 700);
        at(theirs)[v::is_remote] = 1;
        Value part = Part();
        const Value local = global[g::playeruid][0], owner = global[g::playeruid][1];
        for (int n = 0; n < 2; ++n) {
            global[g::points][n] = 10;
            global[g::partsdestroyed][n] = 0;
        }
        global[g::g_rpc_net_is_active] = 1;
        global[g::playeruid][1] = 7;
        for (int n : ownFirst ? std::vector<int>{0, 1} : std::vector<int>{1, 0}) {
            global[g::g_rpc_sender] = n == 0 ? local : Value(7);
            KnockOut(n);
        }
        global[g::g_rpc_net_is_active] = 0;
        global[g::playeruid][1] = owner;
        EXPECT_FALSE(Exists(part));
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(Value(global[g::points][n]).Real(), 40) << "player " << n << "'s BAM";
            EXPECT_EQ(Value(global[g::partsdestroyed][n]).Real(), 1) << "player " << n;
        }
        Clear(mine);
        Clear(theirs);
        for (int step = 0; step < 30 && Number(o::obj_actionscore) > 0; ++step) game.Step(1);
    }
}

// A player on foot or in the helicopter, a call from a peer that does not own the player, and a
// call that is no player number: nothing changes.
TEST_F(Wreck, CallsThatChangeNothing) {
    Value car = Car();
    at(car)[v::playerstate] = 2;
    Send(0);
    at(car)[v::playerstate] = 1;
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 7;
    global[g::g_rpc_sender] = 8;
    s::__lf_scr_car_damage_8(0);
    global[g::g_rpc_net_is_active] = 0;
    std::string log = Console([&] {
        s::__lf_scr_car_damage_8();
        s::__lf_scr_car_damage_8("0");
    });
    EXPECT_EQ(Count(log, "[RPC:Warn] "), 2) << log;
    EXPECT_EQ(Real(car, v::criticalhp), 100);
    EXPECT_EQ(Real(car, v::visible), 1);
    EXPECT_EQ(Number(o::obj_carexplosion), 0);
    EXPECT_EQ(Value(global[g::carwrecks]).Real(), 0);
    EXPECT_EQ(Value(global[g::timing]).Real(), 1);
}

// A car's damage stages and flames, and its wreck (the explosion, its blast, debris and burning
// wheel), are drawn on pages made ready with the car: on a device that keeps pictures no page is
// decoded in the frames of the damage and the wreck, where each decode is some ten million
// instructions of one frame in the middle of a race. Every page goes first, so that only what the
// car's making brings back stands ready. The explosion is kept from knocking out the floor: the
// points pop-up that pays for it draws in fonts this room never drew.
TEST_F(Wreck, DrawsOnPagesReadyBeforeIt) {
    b::draw_texture_flush();
    Value car = Car();
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    device->SetRecording(true);
    const uint64_t decoded = GR_D3D_PagesDecoded();
    for (double hp : {80, 50, 20}) {
        at(car)[v::criticalhp] = hp;
        game.Step(1);
    }
    bool burning = Real(car, v::fire) == 1, debris = false;
    at(car)[v::criticalhp] = 0;
    for (int step = 0; step < 20; ++step) {
        game.Step(1);
        TSL_WITH(o::obj_carexplosion) { target::self[v::destroy] = 1; }
        debris = debris || Number(o::obj_particle_debrissmall) > 0;
    }
    EXPECT_TRUE(burning && debris) << "the car burned, and its wreck threw debris";
    EXPECT_EQ(GR_D3D_PagesDecoded(), decoded);
    device->SetRecording(false);
}

}  // namespace
}  // namespace cars_test
