// The gold monkey and the concrete monkey's smash.
#include <functional>

#include "game/crates/pickup_room.h"
#include "harness/console_capture.h"

namespace crates_test {
namespace {

class Monkey : public PickupRoom {
protected:
    static Value Gold(double x = 2000, double y = 500) {
        Value m = Make(o::obj_gold_monkey, x, y);
        Hold(m);
        return m;
    }
    // The script index of the call that takes the monkey, used to pick its sends out of the
    // recorded ones.
    int GetBody() const { return si::__lf_scr_get_monkey_; }
};

TEST_F(Monkey, AHelicopterTakesItBreaksItOrIsWarned) {
    struct Case {
        const char* name;
        double saw, use;
        int held;               // parts in the inventory before
        bool given, broken;
        std::vector<double> sounds;
    };
    // Breaking needs both saw and use at 1 and asks for no free slot, so a full inventory does not
    // stop it. Without cutting, a free slot gives the monkey, and a full inventory leaves it in
    // place with the refusal sound 147.
    const Case cases[] = {
        {"no saw, room", -1, -1, 1, true, false, {193}},
        {"saw not cutting", 1, -1, 0, true, false, {193}},
        {"saw cutting", 1, 1, 1, false, true, {195, 194}},        // the light explosion's, the break's
        {"saw cutting, full", 1, 1, 4, false, true, {195, 194}},
        {"no saw, full", -1, -1, 4, false, false, {147}},
    };
    Value copter = Copter(600, 600);
    // audio_is_playing is pinned to 0, so a sound still running from an earlier case cannot change
    // what this case plays.
    CallRecorder rec({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", [](auto&) { return Value(0); }}});
    for (const Case& c : cases) {
        // The three lists describe the same slots, so they are emptied together before the ramps
        // of the case are added.
        for (GlobalId l : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[l][0]);
        for (int k = 0; k < c.held; ++k) Give(0, o::obj_ramp_3x1.index, 1, 0);
        global[g::cratescollected][0] = 0;
        at(copter)[v::saw] = c.saw;
        at(copter)[v::use] = c.use;
        Value gold = Gold();
        // Counted before the collision, as explosions of earlier cases may still be in the room.
        const size_t lights = Count(o::obj_lightexplosion);
        auto sounds = SoundsOf(rec, [&] { Collide(gold, copter, 98); });
        // The round brackets matter: they build c.held copies of the ramp's index, where braces
        // would make a list of two numbers. The monkey is expected behind the ramps, in the first
        // free slot.
        std::vector<double> expect(c.held, o::obj_ramp_3x1.index);
        if (c.given) expect.push_back(o::obj_concrete_monkey.index);
        EXPECT_EQ(Inventory(0), expect) << c.name;
        if (c.given) {
            // The concrete monkey is stored as part 0 of category 9, and the entries must sit at
            // the end of both lists to match its slot in partslist.
            EXPECT_EQ(Inventory(0, g::cat_info).back(), 9) << c.name;
            EXPECT_EQ(Inventory(0, g::part_info).back(), 0) << c.name;
        }
        EXPECT_EQ(global[g::cratescollected][0], Value(c.given ? 1 : 0)) << c.name;
        EXPECT_EQ(Exists(gold), !c.given && !c.broken) << c.name;
        EXPECT_EQ((size_t)Count(o::obj_lightexplosion), lights + (c.broken ? 1 : 0)) << c.name;
        EXPECT_EQ(sounds, c.sounds) << c.name;
        // A warned monkey is still standing and is removed, so that each case meets only its own.
        if (Exists(gold)) b::instance_destroy(gold);
    }
}

TEST_F(Monkey, AFullInventoryWarnsOnceUntilACarTouchesIt) {
    Value copter = Copter(600, 600);
    Value car = Car(1400, 1000, 1);
    for (int k = 0; k < 4; ++k) Give(0, o::obj_ramp_3x1.index, 1, 0);
    Value gold = Gold();
    // With audio_is_playing at 0, the silence of the second touch cannot be explained by the first
    // sound still playing; it has to come from the monkey's invfull flag.
    CallRecorder rec({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", [](auto&) { return Value(0); }}});
    Collide(gold, copter, 98);
    Collide(gold, copter, 98);
    EXPECT_EQ(rec.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(at(gold)[v::invfull], Value(1));
    // The car's touch resets invfull, which arms the warning again: the next helicopter touch
    // takes the total from 1 to 2.
    Collide(gold, car, 98);
    EXPECT_EQ(at(gold)[v::invfull], Value(0));
    Collide(gold, copter, 98);
    EXPECT_EQ(rec.Of("audio_play_sound").size(), 2u);
    EXPECT_TRUE(sends->Of(GetBody()).empty()) << "a warning sends nothing";
}

TEST_F(Monkey, ATakeAtTheCapacityLeavesTheMonkeyAndClearsTheWarning) {
    Copter(600, 600);
    Value gold = Gold();
    at(gold)[v::invfull] = 1;
    // The last argument is the slot the sender names. Four is the capacity, so it stands for a
    // full inventory, and it decides even though the list here is empty: nothing is taken, and
    // invfull, preset to 1, is cleared. The monkey is named by its start position.
    s::__lf_scr_get_monkey_(at(gold)[v::xstart], at(gold)[v::ystart], 0, true, 4);
    EXPECT_TRUE(Exists(gold));
    EXPECT_EQ(at(gold)[v::invfull], Value(0));
    EXPECT_TRUE(Inventory(0).empty());
}

TEST_F(Monkey, LeavingTheRoomBringsANewOneFromTheServer) {
    const double w = Value(global[g::room_width]).Real(), h = Value(global[g::room_height]).Real();
    struct Case {
        double x, y;
        bool out;
    };
    // The side limits are strict and the bottom one is not: 280 past a side stays and 281 leaves,
    // while 199 below the room stays and 200 already leaves.
    for (Case c : {Case{1000, h + 200, true}, Case{-281, 500, true}, Case{w + 281, 500, true}, Case{-280, 500, false},
                   Case{w + 280, 500, false}, Case{1000, h + 199, false}}) {
        TSL_WITH(o::obj_gold_monkey) { b::instance_destroy(); }
        Value gold = Gold(1000, 500);
        at(gold)[v::phy_position_x] = c.x;
        at(gold)[v::phy_position_y] = c.y;
        sends->calls.clear();
        Perform(gold, 3, 0);
        EXPECT_EQ(Exists(gold), !c.out) << c.x << ", " << c.y;
        auto calls = sends->Of(si::__lf_scr_respawn_goldmonkey_);
        // Checked for the monkeys that stay as well, which must send nothing; the rows without a
        // respawn are skipped only after this.
        ASSERT_EQ(calls.size(), c.out ? 1u : 0u) << c.x << ", " << c.y;
        if (!c.out) continue;
        // Arguments 2 and 3 carry the new place. Comparing with trunc asks for whole numbers,
        // within the room's width and 200 to 1500 above its top.
        const double nx = calls[0].args[2].Real(), ny = calls[0].args[3].Real();
        EXPECT_TRUE(nx >= 0 && nx <= w && nx == std::trunc(nx)) << nx;
        EXPECT_TRUE(ny >= -1500 && ny <= -200 && ny == std::trunc(ny)) << ny;
        // There must be exactly one monkey before its start position is read through the object,
        // or the read could meet another instance. The position has to equal the one sent, because
        // later calls name the monkey by it.
        ASSERT_EQ(Count(o::obj_gold_monkey), 1);
        EXPECT_EQ(o::obj_gold_monkey[v::xstart], Value(nx));
        EXPECT_EQ(o::obj_gold_monkey[v::ystart], Value(ny));
    }
    // On a client the monkey goes without a replacement.
    TSL_WITH(o::obj_gold_monkey) { b::instance_destroy(); }
    // Only the server brings a replacement; if clients did so too, one lost monkey would return
    // several times. The flag is global, so it goes back to 1 right after the event.
    global[g::g_rpc_net_is_server] = 0;
    Value gold = Gold(1000, 500);
    at(gold)[v::phy_position_y] = h + 300;
    Perform(gold, 3, 0);
    global[g::g_rpc_net_is_server] = 1;
    EXPECT_EQ(Count(o::obj_gold_monkey), 0);
}

TEST_F(Monkey, GetBodyRefusesStrangersAndMisfits) {
    Copter(600, 600);
    Value gold = Gold();
    Value xs = at(gold)[v::xstart], ys = at(gold)[v::ystart];
    // Sender 77 does not own player 0, so the take is dropped. The flag and the sender are put
    // back before the table runs, so that each row is refused for its own argument and not for its
    // sender.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 77;
    s::__lf_scr_get_monkey_(xs, ys, 0, true, 0);
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_sender] = 0;
    EXPECT_TRUE(Exists(gold));
    EXPECT_TRUE(Inventory(0).empty());
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // There is no player 7, -1 and 1.5 are no slots, and 2 lies past the end of an empty
    // inventory. The last row hands the respawn body a text where a number belongs. Each must warn
    // exactly once and leave the monkey and the inventory as they were.
    const Case cases[] = {
        {"player 7", [&] { s::__lf_scr_get_monkey_(xs, ys, 7, true, 0); }},
        {"slot -1", [&] { s::__lf_scr_get_monkey_(xs, ys, 0, true, -1); }},
        {"slot 1.5", [&] { s::__lf_scr_get_monkey_(xs, ys, 0, true, 1.5); }},
        {"slot past the end", [&] { s::__lf_scr_get_monkey_(xs, ys, 0, true, 2); }},
        {"respawn of text", [&] { s::__lf_scr_respawn_goldmonkey_("a", 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        std::string out = harness::CaptureConsole(c.call);
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << c.name << ": " << out;
    }
    EXPECT_TRUE(Exists(gold));
    EXPECT_TRUE(Inventory(0).empty());
}

// Gives player 0 a helicopter and a concrete monkey built by that player, placed at x 3000, away
// from the targets at 1500. The tests call the collide body directly, so no contact is needed, and
// the player's count of destroyed parts starts from 0.
class MonkeySmash : public PickupRoom {
protected:
    void SetUp() override {
        PickupRoom::SetUp();
        Copter(600, 600);
        monkey = Make(o::obj_concrete_monkey, 3000, 300);
        at(monkey)[v::builder] = 0;
        global[g::partsdestroyed][0] = 0;
    }
    // A platform whose box is `w` by `h`, its start position kept as peers name it.
    static Value Target(double x, double y, double w, double h) {
        Value t = b::instance_create_layer(x, y, "instances", o::obj_platform_2x1);
        auto p = at(t);
        // The scale is the wanted size over the size of the fresh box: if that were 96 wide, a
        // width of 48 would give 0.5. Each axis is measured before its own scale is set, since
        // afterwards the box would already be the scaled one.
        p[v::image_xscale] = w / (Value(p[v::bbox_right]) - p[v::bbox_left]).Real();
        p[v::image_yscale] = h / (Value(p[v::bbox_bottom]) - p[v::bbox_top]).Real();
        return t;
    }
    Value monkey;
};

TEST_F(MonkeySmash, TheTargetBreaksIntoAGridOfBlocks) {
    ASSERT_TRUE(b::part_system_exists(global[g::ps])) << "the room has the particle controller";
    struct Case {
        double w, h;
        int cols, rows;
    };
    // Boxes here are whole units: 59 wide still gives 4 columns, 11 high no row.
    for (Case c : {Case{48, 24, 4, 2}, Case{59, 24, 4, 2}, Case{48, 11, 4, 0}}) {
        Value t = Target(1500, 300, c.w, c.h);
        auto p = at(t);
        ASSERT_NEAR((Value(p[v::bbox_right]) - p[v::bbox_left]).Real(), c.w, 0.01);
        // The corner is read before the call, as the target is gone afterwards.
        const double left = Value(p[v::bbox_left]).Real(), top = Value(p[v::bbox_top]).Real();
        CallRecorder rec({"part_particles_create", "audio_play_sound"});
        // The target is named by its start position and its object rather than by an instance id,
        // so the same call can be understood on every peer.
        s::__lf_scr_monkey_collide_(0, p[v::xstart], p[v::ystart], o::obj_platform_2x1.index);
        EXPECT_FALSE(Exists(t)) << c.w << " x " << c.h;
        auto made = rec.Of("part_particles_create");
        ASSERT_EQ(made.size(), (size_t)(c.cols * c.rows)) << c.w << " x " << c.h;
        for (int i = 0; i < c.cols; ++i)
            for (int j = 0; j < c.rows; ++j) {
                // Blocks come column by column, so block (i, j) is entry i * rows + j: with 2
                // rows, i = 1 and j = 1 is entry 3, at left + 24 and top + 12. Columns start 12 in
                // from the left edge, rows at the top edge itself.
                const RecordedCall& m = made[i * c.rows + j];
                EXPECT_EQ(m.Arg(1), left + 12 + 12 * i);
                EXPECT_EQ(m.Arg(2), top + 12 * j);
                EXPECT_EQ(m.args[3], global[g::block].Peek());
            }
        auto sounds = rec.Of("audio_play_sound");
        // Both sounds are due for the box without a block row too: the smash does not depend on
        // particles being made.
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0].Arg(0), 23);
        EXPECT_EQ(sounds[0].Arg(1), 0.6);
        EXPECT_EQ(sounds[1].Arg(0), 12);
    }
    // One count for each of the three targets, including the one that gave no blocks.
    EXPECT_EQ(global[g::partsdestroyed][0], Value(3));
}

TEST_F(MonkeySmash, TwoCallsForOneTargetCountOnce) {
    Value t = Target(1500, 300, 96, 48);
    // Kept before the first call, because the second has to name a target that no longer exists.
    Value xs = at(t)[v::xstart], ys = at(t)[v::ystart];
    CallRecorder rec({"audio_play_sound"});
    s::__lf_scr_monkey_collide_(0, xs, ys, o::obj_platform_2x1.index);
    s::__lf_scr_monkey_collide_(0, xs, ys, o::obj_platform_2x1.index);
    EXPECT_EQ(global[g::partsdestroyed][0], Value(1));
    // Two sounds are what a single smash plays, so the second call added none.
    EXPECT_EQ(rec.Of("audio_play_sound").size(), 2u);
}

TEST_F(MonkeySmash, OnlyTheBuildersMachineSmashesOnline) {
    Value t = Target(1500, 300, 96, 48);
    Value xs = at(t)[v::xstart], ys = at(t)[v::ystart];
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 77;
    std::string out = harness::CaptureConsole([&] { s::__lf_scr_monkey_collide_(0, xs, ys, o::obj_platform_2x1.index); });
    // The network flag and the sender go back before the second call, so its warning is about the
    // object it names and not about who sent it.
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_sender] = 0;
    EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << out;
    EXPECT_TRUE(Exists(t));
    EXPECT_EQ(global[g::partsdestroyed][0], Value(0));
    // Nor does any other object than a part fall to it.
    out = harness::CaptureConsole([&] { s::__lf_scr_monkey_collide_(0, 0, 0, o::obj_control.index); });
    EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << out;
    EXPECT_EQ(Count(o::obj_control), 1);
}

}  // namespace
}  // namespace crates_test
