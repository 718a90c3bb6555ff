// The tank game's ammunition boxes, the shield box and the repair kit: the drop, the pick-up
// bodies, the late step and the box's end.
#include <functional>

#include "game/crates/pickup_room.h"
#include "harness/console_capture.h"

namespace crates_test {
namespace {

// Each test puts pickups at chosen places, drives them through a pick-up body, a step event or the
// late step, and then reads the ammo and shield tables, the car's variables and the recorded
// calls. SetUp ends the build phase and starts the race, the reverse of the base room, because the
// drop makes nothing while building. A box is known by its object together with its network
// identity, so tests that call a body directly pass the pair that Box gave. Tests that change the
// network globals set them back before they end.
class Boxes : public PickupRoom {
protected:
    void SetUp() override {
        PickupRoom::SetUp();
        o::obj_control[v::build] = 0;
        o::obj_control[v::race] = 1;
    }
    // A box of `object` with network identity `index` where nothing touches it.
    static Value Box(ObjectId object, double index, double x = 2000, double y = 600) {
        // The default place is far from the cars, which stand at x 600 or 1000, so a body that
        // removes this box found it by identity and not by touch.
        Value box = Make(object, x, y);
        at(box)[v::index] = index;
        Hold(box);
        return box;
    }
    // Event 3 with number 0 is the normal step event, where a box notices the car touching it.
    static void StepOf(const Value& id) { Perform(id, 3, 0); }
    // The table is indexed by weapon type first and by player second.
    static Value Ammo(int w, int p) { return global[g::ammo][w][p]; }
};

// The body sets the count, it does not add: a gun at 20 given 30 ends at 30, not 50. A refill also
// empties weapon types 0 to 3 other than its own but keeps the laser, type 4, so {3, 20, 5, 0, 1}
// becomes {0, 30, 0, 0, 1}. A full weapon changes no count, yet the box still goes.
TEST_F(Boxes, TheAmmunitionBodyReplacesTheCountAndDestroysTheBox) {
    struct Case {
        const char* name;
        ObjectId box;
        // The weapon type and the round count handed to the body. A weapon that already holds m
        // rounds counts as full.
        int w;
        double m;
        double held[5];     // rounds of weapon types 0 to 4 before
        double after[5];    // and after
        // A refill plays 197, and a weapon that is already full plays 147.
        double sound;
    };
    const Case cases[] = {
        {"gun box over bombs and laser", o::obj_gunammo_box, 1, 30, {3, 0, 0, 0, 2}, {0, 30, 0, 0, 2}, 197},
        {"gun box, gun full", o::obj_gunammo_box, 1, 30, {0, 30, 0, 0, 0}, {0, 30, 0, 0, 0}, 147},
        {"gun box, gun at 20", o::obj_gunammo_box, 1, 30, {3, 20, 5, 0, 1}, {0, 30, 0, 0, 1}, 197},
        {"goo box over gun", o::obj_gooammo_box, 3, 10, {0, 25, 0, 0, 0}, {0, 0, 0, 10, 0}, 197},
        {"laser box, laser full", o::obj_laserammo_box, 4, 3, {0, 7, 0, 0, 3}, {0, 7, 0, 0, 3}, 147},
    };
    Value car = Car(600, 1000);
    // Cases follow each other within one frame: no sound is still playing from the last.
    CallRecorder rec({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", [](auto&) { return Value(0); }}});
    for (const Case& c : cases) {
        for (int w = 0; w < 5; ++w) global[g::ammo][w][0] = c.held[w];
        // Both start at values the body must change: no case uses weapon type 0, and loosecanon
        // has to fall to 0 even when the weapon was full.
        at(car)[v::weapontype] = 0;
        at(car)[v::loosecanon] = 1;
        Value box = Box(c.box, 7);
        auto sounds = SoundsOf(rec, [&] { s::__lf_obj_ammobox_parent_step_(0, c.w, c.m, c.box.index, 7); });
        for (int w = 0; w < 5; ++w) EXPECT_EQ(Ammo(w, 0), Value(c.after[w])) << c.name << ", weapon " << w;
        EXPECT_EQ(at(car)[v::weapontype], Value(c.w)) << c.name;
        EXPECT_EQ(at(car)[v::loosecanon], Value(0)) << c.name;
        EXPECT_EQ(sounds, std::vector<double>{c.sound}) << c.name;
        EXPECT_FALSE(Exists(box)) << c.name;
    }
    // A refill sound still playing is not started again.
    CallRecorder playing({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", [](auto&) { return Value(1); }}});
    global[g::ammo][1][0] = 0;
    // No box carries identity 99, yet the gun goes from 0 to 30: the refill does not depend on
    // finding the box.
    s::__lf_obj_ammobox_parent_step_(0, 1, 30, o::obj_gunammo_box.index, 99);
    EXPECT_EQ(Ammo(1, 0), Value(30));
    EXPECT_TRUE(playing.Of("audio_play_sound").empty());
}

TEST_F(Boxes, TheBoxSendsItsPickUpForALocalToucherAndIsGoneAtOnce) {
    Value car = Car(1000, 1000);
    // The position is read back from the car, so the box lies on it wherever joining left it.
    Value box = Box(o::obj_fireammo_box, 4, Value(at(car)[v::x]).Real(), Value(at(car)[v::y]).Real());
    StepOf(box);
    auto calls = sends->Of(844);
    ASSERT_EQ(calls.size(), 1u);
    // The order is player, weapon type, rounds, box object and box identity, the same as in the
    // direct calls to the body.
    const std::vector<Value> expected = {0, 2, 30, o::obj_fireammo_box.index, 4};
    EXPECT_EQ(calls[0].args, expected);
    // One step both sends the call and applies it here, so box and ammo have already changed
    // without waiting for an answer.
    EXPECT_FALSE(Exists(box));
    EXPECT_EQ(Ammo(2, 0), Value(30));
}

// The number made is what is missing from two: with none present the counter starts at 5, the
// boxes get 5 and 6, and the counter ends at 7. With two or three present nothing is sent and the
// counter stays at 5.
TEST_F(Boxes, TheDropTopsTheArenaUpToTwoWithCountedIdentities) {
    struct Case {
        int present, made;
    };
    for (Case c : {Case{2, 0}, Case{3, 0}, Case{1, 1}, Case{0, 2}}) {
        TSL_WITH(o::obj_ammobox_parent) { b::instance_destroy(); }
        global[g::net_crate_id] = 5;
        // Identities from 100 up cannot be mistaken for the new ones, which start at 5.
        for (int k = 0; k < c.present; ++k) Box(o::obj_gooammo_box, 100 + k, 300 + 200 * k, 900);
        sends->calls.clear();
        TSL_WITH(o::obj_control) { s::scr_spawn_ammocrate(); }
        auto calls = sends->Of(si::scr_spawn_ammo_crate_1);
        ASSERT_EQ((int)calls.size(), c.made) << c.present << " present";
        // A third box is not taken away: the drop fills up to two but never trims.
        EXPECT_EQ(Count(o::obj_ammobox_parent), std::max(c.present, 2)) << c.present << " present";
        EXPECT_EQ(global[g::net_crate_id], Value(5 + c.made));
        for (int k = 0; k < c.made; ++k) {
            EXPECT_EQ(calls[k].args[3], Value(5 + k));
            // The lookup by object and identity must find the box that the sent call describes; -4
            // is the value for no instance.
            Value made = s::instance_find_index(calls[k].args[2], 5 + k);
            ASSERT_NE(made, Value(-4));
            EXPECT_EQ(at(made)[v::x], calls[k].args[0]);
            // y grows downward, so a smaller y is higher up.
            EXPECT_LT(calls[k].args[1].Real(), kFloorY) << "the ground must lie below the point";
        }
    }
    // Many drops: never the laser box, and each other kind turns up.
    std::multiset<double> kinds;
    // The arena is emptied before each drop, so each one makes two boxes and the loop gathers
    // about 120 kinds. The multiset keeps duplicates, which the comparison of gun and goo boxes
    // needs.
    for (int k = 0; k < 60; ++k) {
        TSL_WITH(o::obj_ammobox_parent) { b::instance_destroy(); }
        sends->calls.clear();
        TSL_WITH(o::obj_control) { s::scr_spawn_ammocrate(); }
        for (const SentCall& c : sends->Of(si::scr_spawn_ammo_crate_1)) kinds.insert(c.args[2].Real());
    }
    EXPECT_EQ(kinds.count(o::obj_laserammo_box.index), 0u);
    for (ObjectId o : {o::obj_ammobox, o::obj_gunammo_box, o::obj_fireammo_box, o::obj_gooammo_box})
        EXPECT_GT(kinds.count(o.index), 0u) << o.index;
    // The kinds are not equally likely, so this compares counts over many drops and does not
    // expect an exact share.
    EXPECT_GT(kinds.count(o::obj_gunammo_box.index), kinds.count(o::obj_gooammo_box.index));
}

TEST_F(Boxes, TheDropWaitsForTheBattleAndTheServer) {
    TSL_WITH(o::obj_ammobox_parent) { b::instance_destroy(); }
    o::obj_control[v::build] = 1;
    TSL_WITH(o::obj_control) { s::scr_spawn_ammocrate(); }
    EXPECT_EQ(Count(o::obj_ammobox_parent), 0);
    // With the build phase over again, only the server flag can hold back the second drop.
    o::obj_control[v::build] = 0;
    global[g::g_rpc_net_is_server] = 0;
    TSL_WITH(o::obj_control) { s::scr_spawn_ammocrate(); }
    EXPECT_EQ(Count(o::obj_ammobox_parent), 0);
    global[g::g_rpc_net_is_server] = 1;
}

// A box past a side wall is put 24 inside it: -3 becomes 24, and 3841 in a room 3840 wide becomes
// 3816. Exactly 0 or exactly the width still counts as inside and is left alone.
TEST_F(Boxes, TheLateStepKeepsTheBoxInsideAndEndsItInTheBottomBand) {
    const double w = Value(global[g::room_width]).Real(), h = Value(global[g::room_height]).Real();
    struct Case {
        double x, to;
    };
    for (Case c : {Case{-3, 24}, Case{w + 1, w - 24}, Case{0, 0}, Case{w, w}}) {
        Value box = Box(o::obj_ammobox, 1, 500, 500);
        // The body position and x are set together because no world step runs here to copy one to
        // the other.
        at(box)[v::phy_position_x] = c.x;
        at(box)[v::x] = c.x;   // as the world step leaves it
        TSL_WITH(box) { s::scr_ammobox_late_step(1); }
        EXPECT_NEAR(Value(at(box)[v::phy_position_x]).Real(), c.to, 0.01) << c.x;
        b::instance_destroy(box);
    }
    Value low = Box(o::obj_gunammo_box, 3, 500, 500);
    // In a room 2160 high this is y 1880, already inside the band where the box ends in an
    // explosion.
    at(low)[v::phy_position_y] = h - 280;
    TSL_WITH(low) { s::scr_ammobox_late_step(1); }
    EXPECT_FALSE(Exists(low));
    EXPECT_EQ(Count(o::obj_explosion), 1);
    // The same box named again finds nothing: one explosion.
    s::scr_ammobox_outoflevel(o::obj_gunammo_box.index, 3, 500, h - 280);
    EXPECT_EQ(Count(o::obj_explosion), 1);
}

// Box, bomb and reported point all differ, so the explosion at (950, 720) can only come from the
// call's own coordinates. The last argument is the bomb's identity.
TEST_F(Boxes, ABombOnABoxRemovesBothAndLeavesOneExplosionWhereTheFirerSawIt) {
    Value box = Box(o::obj_gooammo_box, 8, 900, 700);
    Value bomb = Make(o::obj_tankbomb, 100, 100);
    at(bomb)[v::index] = 3;
    s::scr_ammobox_on_bomb(o::obj_gooammo_box.index, 8, 950, 720, 3);
    EXPECT_FALSE(Exists(box));
    EXPECT_FALSE(Exists(bomb));
    ASSERT_EQ(Count(o::obj_explosion), 1);
    // Reading through the object is clear only because the count before it proved there is a
    // single explosion.
    EXPECT_EQ(o::obj_explosion[v::x], Value(950));
    EXPECT_EQ(o::obj_explosion[v::y], Value(720));
}

// The shield box adds 100 hit points up to a limit of 200: 60 becomes 160, and 150 becomes 200.
// The kit sets them to 100 and puts the fire out, so a burning car at 150 drops to 100. A shield
// box at 200 and a kit at 100 without fire are refused and stay.
TEST_F(Boxes, ShieldAndRepairTakeWhatTheCarMayHave) {
    struct Case {
        const char* name;
        ObjectId box;
        double hp, fire;
        double hpAfter, fireAfter, shield;
        bool taken;
        // A refused shield box is silent, while a refused kit plays 147.
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"shield at 150", o::obj_shield_box, 150, 0, 200, 0, 1, true, {197}},
        {"shield at 60", o::obj_shield_box, 60, 0, 160, 0, 1, true, {197}},
        {"shield at 200", o::obj_shield_box, 200, 0, 200, 0, 0, false, {}},
        {"repair at 100", o::obj_repair_kit, 100, 0, 100, 0, 0, false, {147}},
        {"repair burning at 150", o::obj_repair_kit, 150, 1, 100, 0, 0, true, {198}},
        {"repair at 30", o::obj_repair_kit, 30, 0, 100, 0, 0, true, {198}},
    };
    Value car = Car(1000, 1000);
    CallRecorder rec({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", [](auto&) { return Value(0); }}});
    for (const Case& c : cases) {
        // The shield flag is global and outlives the box, so a 1 from the case before would spoil
        // this one.
        global[g::shield][0] = 0;
        at(car)[v::criticalhp] = c.hp;
        at(car)[v::fire] = c.fire;
        // Starts at 1 because only a pickup that is taken clears it; a refused one must leave it.
        at(car)[v::loosecanon] = 1;
        Value box = Box(c.box, 12, Value(at(car)[v::x]).Real(), Value(at(car)[v::y]).Real());
        sends->calls.clear();
        auto sounds = SoundsOf(rec, [&] { StepOf(box); });
        EXPECT_EQ(at(car)[v::criticalhp], Value(c.hpAfter)) << c.name;
        EXPECT_EQ(at(car)[v::fire], Value(c.fireAfter)) << c.name;
        EXPECT_EQ(global[g::shield][0], Value(c.shield)) << c.name;
        EXPECT_EQ(Exists(box), !c.taken) << c.name;
        EXPECT_EQ(at(car)[v::loosecanon], Value(c.taken ? 0 : 1)) << c.name;
        EXPECT_EQ(sounds, c.sounds) << c.name;
        // The shield box asks whatever the hit points; the kit only when it may be taken.
        const bool sent = c.box.index == o::obj_shield_box.index || c.taken;
        // The shield box at 200 is the case that tells sending from taking: one call goes out, yet
        // the box remains.
        EXPECT_EQ(sends->calls.size(), sent ? 1u : 0u) << c.name;
        // All cases share identity 12, so a refused kit left behind could be the one found by the
        // next kit's pick-up.
        if (Exists(box)) b::instance_destroy(box);
    }
}

// The recorder reads the flag by reference, so the first step finds silence and starts the sound,
// and the second finds it playing and starts none. The kit survives both refusals.
TEST_F(Boxes, ARefusedRepairSoundsOnceWhileItPlays) {
    Value car = Car(1000, 1000);
    Value kit = Box(o::obj_repair_kit, 2, Value(at(car)[v::x]).Real(), Value(at(car)[v::y]).Real());
    bool playing = false;
    CallRecorder rec({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", [&](auto&) { return Value(playing); }}});
    StepOf(kit);
    playing = true;
    StepOf(kit);
    EXPECT_EQ(rec.Of("audio_play_sound").size(), 1u);
    EXPECT_TRUE(Exists(kit));
}

// Hit points of 50 and an empty gun would show any effect: the shield box would give 150, the kit
// 100 and the ammunition box 30 rounds.
TEST_F(Boxes, PickUpsForAPlayerTheSenderDoesNotOwnChangeNothing) {
    Value car = Car(1000, 1000);
    at(car)[v::criticalhp] = 50;
    Value shield = Box(o::obj_shield_box, 1), kit = Box(o::obj_repair_kit, 2), gun = Box(o::obj_gunammo_box, 3);
    global[g::ammo][1][0] = 0;
    // The sender is set to a peer other than the owner of player 0 while the network is active;
    // both globals go back to their offline values before the checks.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 77;
    s::scr_shield_box_pickup(0, o::obj_shield_box.index, 1);
    s::scr_repairkit_pickup(0, o::obj_repair_kit.index, 2);
    s::__lf_obj_ammobox_parent_step_(0, 1, 30, o::obj_gunammo_box.index, 3);
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_sender] = 0;
    EXPECT_EQ(at(car)[v::criticalhp], Value(50));
    EXPECT_TRUE(Exists(shield));
    EXPECT_TRUE(Exists(kit));
    EXPECT_EQ(Ammo(1, 0), Value(0));
    // The ammunition body takes the box away whoever sent it.
    EXPECT_FALSE(Exists(gun));
}

// Players run from 0 to 3 and weapon types from 0 to 4, so 4 and 5 are the first values outside. A
// call must also name the right kind of object and pass numbers, not text.
TEST_F(Boxes, CallsOutsideTheirRangesAreIgnoredWithAWarning) {
    Value car = Car(1000, 1000);
    Value box = Box(o::obj_gunammo_box, 3);
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"player 4", [] { s::__lf_obj_ammobox_parent_step_(4, 1, 30, o::obj_gunammo_box.index, 3); }},
        {"weapon 5", [] { s::__lf_obj_ammobox_parent_step_(0, 5, 30, o::obj_gunammo_box.index, 3); }},
        {"not a box", [] { s::__lf_obj_ammobox_parent_step_(0, 1, 30, o::obj_player.index, 3); }},
        {"text", [] { s::scr_shield_box_pickup("0", o::obj_shield_box.index, 1); }},
        {"kit named as shield", [] { s::scr_shield_box_pickup(0, o::obj_repair_kit.index, 1); }},
        {"spawn a controller", [] { s::scr_spawn_ammo_crate_1(10, 10, o::obj_control.index, 1); }},
        {"explode a player", [] { s::scr_ammobox_outoflevel(o::obj_player.index, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        std::string out = harness::CaptureConsole(c.call);
        // Exactly one warning is expected, so a call that was carried out silently or complained
        // twice fails here.
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << c.name << ": " << out;
    }
    // The calls with a wrong player or weapon name this very box, so its survival shows that they
    // stopped before the destroying step.
    EXPECT_TRUE(Exists(box));
    EXPECT_TRUE(Exists(car));
    EXPECT_EQ(Count(o::obj_control), 1);
}

// The two calls differ only in sender and identity, so the one box left, with identity 2, must
// come from the server's call.
TEST_F(Boxes, OnlyTheServerMakesBoxesOnline) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 77;
    s::scr_spawn_ammo_crate_1(500, 500, o::obj_gunammo_box.index, 1);
    global[g::g_rpc_sender] = global[g::g_rpc_net_server_uid];
    s::scr_spawn_ammo_crate_1(500, 500, o::obj_gunammo_box.index, 2);
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_sender] = 0;
    EXPECT_EQ(Count(o::obj_gunammo_box), 1);
    EXPECT_EQ(o::obj_gunammo_box[v::index], Value(2));
}

}  // namespace
}  // namespace crates_test
