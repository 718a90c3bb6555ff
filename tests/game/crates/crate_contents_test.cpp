// A crate's contents as the campaign fillers write them, and the respawned crate that carries
// them again; the demolition-tool crate and the drop crate that drift on their paths.
#include "crate_room.h"

namespace crates_test {
namespace {

// Fills crates by hand or through the campaign's fill script, then respawns and opens them to see
// which contents survive. The fixture builds a crate with no parts and adds parts to it one place
// at a time. The tests read the result back from the crate, from the global part catalogue and
// from player 0's inventory. The later tests use crates that set themselves up when created, and
// they check each path the crate owns before or after it is destroyed. Contents have to be in
// place before a respawn or an opening, because both act on what the crate holds at that moment.
class Contents : public CrateRoom {
protected:
    // Only the index and the number of places are written here; the category and both part arrays
    // are left for the caller to fill.
    static Value EmptyCrate(int index, int mp) {
        Value id = b::instance_create_layer(1000, 500, "foreground", o::obj_crate);
        at(id)[v::index] = index;
        at(id)[v::mp] = mp;
        return id;
    }
    // The fill script writes to the instance it runs as, so the crate has to be made self around
    // the call.
    static void Add(const Value& crate, int slot, int cat, int part) {
        TSL_WITH(crate) { s::scr_crate_add_part_sp(slot, cat, part); }
    }
};

TEST_F(Contents, TheFillers) {
    // The land-mine refund crate.
    Value refund = EmptyCrate(20, 1);
    Add(refund, 0, 3, 11);
    CrateSeen r = See(refund);
    EXPECT_EQ(r.index, 20);
    EXPECT_EQ(r.mp, 1);
    EXPECT_EQ(r.cat, 3);
    EXPECT_EQ(r.parts, (std::vector<double>{11}));
    EXPECT_EQ(r.objects, (std::vector<double>{(double)o::obj_landmine.index}));

    // Slot 2 after slots 0 and 1 grows both arrays to three.
    Value crate = EmptyCrate(0, 3);
    Add(crate, 0, 2, 0);
    Add(crate, 1, 2, 1);
    Add(crate, 2.0, 2, 8);
    EXPECT_EQ(Value(at(crate)[v::part_id]).Length(), 3);
    EXPECT_EQ(Value(at(crate)[v::partincrate]).Length(), 3);
    // Another category moves the whole crate; earlier slots keep their objects until a respawn.
    Add(crate, 2, 1, 3);
    // The crate has one category for all its places. After the last call it is 1, while place 0
    // still shows the object looked up under category 2.
    CrateSeen c = See(crate);
    EXPECT_EQ(c.cat, 1);
    EXPECT_EQ(c.objects[0], o::obj_plane.index);
    EXPECT_EQ(c.objects[2], o::obj_ramp_6x2.index);
    // Counted before the respawn, so that the check below measures only the one light that the
    // respawn adds.
    Value lights = b::instance_number(o::obj_lightexplosion);
    TSL_WITH(crate) { s::scr_respawn_crate(); }
    EXPECT_FALSE(Exists(crate));
    EXPECT_EQ(b::instance_number(o::obj_lightexplosion), lights + 1);
    std::vector<CrateSeen> now = Crates();
    // A respawn makes a new instance, so the old id is no use. The two crates here are the
    // untouched refund crate, index 20, and the new one, index 0, told apart by index.
    ASSERT_EQ(now.size(), 2u);
    CrateSeen fresh = now[0].index == 0 ? now[0] : now[1];
    EXPECT_EQ(fresh.mp, 3);
    // The part numbers are what carry over: 0, 1 and 3 are kept, and place 0 turns from category
    // 2's object into category 1's.
    EXPECT_EQ(fresh.parts, (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(Value(fresh.objects[0]), global[g::trackpart][1][0]) << "looked up again in the crate's category";
    EXPECT_EQ(Value(fresh.objects[2]), global[g::trackpart][1][3]);
    EXPECT_TRUE(fresh.x >= 0 && fresh.x <= 3840 && fresh.y >= -1500 && fresh.y <= -200) << fresh;

    // An empty crate respawns empty.
    Value empty = EmptyCrate(7, 0);
    TSL_WITH(empty) { s::scr_respawn_crate(); }
    for (const CrateSeen& s : Crates())
        if (s.index == 7) {
            EXPECT_EQ(s.mp, 0);
        }
}

// A crate whose part draw failed carries a place without a part; its respawn and its opening
// skip that place.
TEST_F(Contents, APlaceWithoutAPart) {
    // The arrays are written directly, with place 1 holding an undefined part between two good
    // ones.
    Value crate = EmptyCrate(1, 3);
    auto c = at(crate);
    c[v::cat_id] = 0;
    c[v::part_id][0] = 0;
    c[v::partincrate][0] = global[g::trackpart][0][0];
    c[v::part_id][1] = Value();
    c[v::part_id][2] = 2;
    c[v::partincrate][2] = global[g::trackpart][0][2];
    TSL_WITH(crate) { s::scr_respawn_crate(); }
    std::vector<CrateSeen> now = Crates();
    ASSERT_EQ(now.size(), 1u);
    Value fresh = b::instance_find(o::obj_crate, 0);
    Value heli = Join(0, 300, 300, 2);
    // It is the respawned crate that is opened, so the gap has to get through both scripts.
    TSL_WITH(fresh) { s::scr_open_crate(heli); }
    std::vector<double> held = Inventory(0);
    ASSERT_EQ(held.size(), 2u) << "the empty place gives nothing, and leaves no gap";
    EXPECT_EQ(Value(held[0]), global[g::trackpart][0][0]);
    EXPECT_EQ(Value(held[1]), global[g::trackpart][0][2]);
    // The counter follows parts given rather than places: three places, one of them empty, make 2.
    EXPECT_EQ(global[g::cratescollected][0], Value(2));
    EXPECT_EQ(b::instance_number(o::obj_crate), Value(0)) << "every place passed";
}

class ToolCrate : public CrateRoom {};

TEST_F(ToolCrate, ToolsFourToTwoToOne) {
    int counts[3] = {0, 0, 0};
    for (int k = 0; k < 7000; ++k) {
        Value crate = b::instance_create_layer(100, 100, "foreground", o::obj_crate_destruct);
        Value part = at(crate)[v::partnumb][0];
        counts[part.Int()] += 1;
        EXPECT_EQ(Value(at(crate)[v::partincrate][0]), global[g::trackpart][5][part]);
        // The path id has to be read while the crate exists; it is then used to look for the path
        // after the destroy.
        Value path = at(crate)[v::mypath];
        b::instance_destroy(crate);
        if (k == 0) {
            EXPECT_FALSE(b::path_exists(path)) << "the drift path goes with the crate";
        }
    }
    // Weights 4, 2 and 1 share 7000 draws as 4000, 2000 and 1000. The margins are roughly four
    // standard deviations, for example 180 against about 41 for the first.
    EXPECT_NEAR(counts[0], 4000, 180);
    EXPECT_NEAR(counts[1], 2000, 150);
    EXPECT_NEAR(counts[2], 1000, 110);
}

TEST_F(ToolCrate, TakenWarnedOrBroken) {
    game.WaitForAudioGroups();
    struct Case {
        const char* what;
        int held;
        bool ready, cutting;
        size_t after;
        bool gone;
        int denied;
    };
    const Case cases[] = {
        {"three held: the fourth slot", 3, false, false, 4, true, 0},
        {"a ready helicopter takes it", 0, true, false, 1, true, 0},
        {"four held: one warning", 4, false, false, 4, false, 1},
        {"the saw cutting breaks it", 1, false, true, 1, true, 0},
    };
    for (const Case& c : cases) {
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
        // The three lists run in parallel, one entry in each per held part, so they are cleared
        // and filled together.
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][0]);
        Value heli = Join(0, 1000, 500, 2);
        for (int k = 0; k < c.held; ++k) {
            s::qs_list_add(global[g::partslist][0], global[g::trackpart][1][0]);
            s::qs_list_add(global[g::cat_info][0], 1);
            s::qs_list_add(global[g::part_info][0], 0);
        }
        at(heli)[v::iamready] = c.ready ? 1 : 0;
        if (c.cutting) {
            // Cutting needs both the saw and the use flag set on the helicopter.
            at(heli)[v::saw] = 1;
            at(heli)[v::use] = 1;
        }
        Value crate = b::instance_create_layer(1000, 500, "foreground", o::obj_crate_destruct);
        Hover(heli, 1000, 500);
        CallBuiltin("audio_stop_all");   // the last case's sounds would hold these back
        // Recording starts after the setup, so only sounds played by the crate's own steps are
        // counted.
        CallRecorder calls({"audio_play_sound"});
        // A crate that is taken or broken is gone before the four steps are up, and the loop must
        // not run an event on it. The refused crate gets all four steps and still may sound its
        // warning only once.
        for (int k = 0; k < 4 && Exists(crate); ++k) Perform(crate, k::ev_step, 0);
        EXPECT_EQ(Inventory(0).size(), c.after) << c.what;
        EXPECT_EQ(Exists(crate), !c.gone) << c.what;
        int denied = 0, taken = 0, broken = 0;
        for (const RecordedCall& r : calls.Of("audio_play_sound")) {
            denied += r.Arg(0) == 147;
            taken += r.Arg(0) == 197;
            broken += r.Arg(0) == 194;
        }
        EXPECT_EQ(denied, c.denied) << c.what;
        EXPECT_EQ(taken, c.after > (size_t)c.held ? 1 : 0) << c.what;
        EXPECT_EQ(broken, c.cutting ? 1 : 0) << c.what;
        // A new part goes to the end of the lists: with three held it is entry 3, and its category
        // is 5.
        if (c.after > (size_t)c.held) {
            EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], c.held), Value(5)) << c.what;
        }
        if (!c.gone) {
            EXPECT_EQ(Value(at(crate)[v::invfull]), Value(1)) << c.what;
            // With the helicopter moved away, a single step has to clear the mark that the refusal
            // left.
            Hover(heli, 3000, 300);
            Perform(crate, k::ev_step, 0);
            EXPECT_EQ(Value(at(crate)[v::invfull]), Value(0)) << "no helicopter, no warning";
            // This crate was not taken, so it is removed by hand before the next case places its
            // own at the same point.
            b::instance_destroy(crate);
        }
    }
}

TEST_F(ToolCrate, TheDropCrateHoldsNothing) {
    Value crate = b::instance_create_layer(500, 500, "foreground", o::obj_dropcrate);
    auto c = at(crate);
    // -4 is GameMaker's noone. The fields hold that single value here, not arrays as on the tool
    // crate, so they cannot be read by place.
    EXPECT_EQ(Value(c[v::partincrate]), Value(-4));
    EXPECT_EQ(Value(c[v::category]), Value(-4));
    EXPECT_EQ(Value(c[v::partnumb]), Value(-4));
    Value path = c[v::mypath];
    EXPECT_TRUE(b::path_exists(path));
    b::instance_destroy(crate);
    EXPECT_FALSE(b::path_exists(path));
}

}  // namespace
}  // namespace crates_test
