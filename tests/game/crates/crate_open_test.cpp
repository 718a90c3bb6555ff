// Opening: what a touch sends, what the body fills on every peer, the saw breaking a crate, and
// the calls the body refuses.
#include "crate_room.h"

namespace crates_test {
namespace {

class Opening : public CrateRoom {
protected:
    // RefusedCalls ends with the network flag at 1, so it is put back here, before the base
    // teardown runs.
    void TearDown() override {
        global[g::g_rpc_net_is_active] = 0;
        CrateRoom::TearDown();
    }
    // Player `slot`'s helicopter holding `held` ramps.
    Value Copter(int slot, int held) {
        Value heli = Join(slot, 400 + 800 * slot, 400, 2);
        for (int k = 0; k < held; ++k) {
            // The three lists run in parallel: entry k of each describes slot k, so they are
            // filled together with the object, its category 1 and its part number 0. Entries are
            // appended, so `held` is the total only when the lists were empty before.
            s::qs_list_add(global[g::partslist][slot], global[g::trackpart][1][0]);
            s::qs_list_add(global[g::cat_info][slot], 1);
            s::qs_list_add(global[g::part_info][slot], 0);
        }
        return heli;
    }
    // Runs the opening script with the crate as self, so a test needs no overlap and no other code
    // of the step event takes part.
    static void Touch(const Value& crate, const Value& heli) {
        TSL_WITH(crate) { s::scr_open_crate(heli); }
    }
};

TEST_F(Opening, WhatATouchTakes) {
    struct Case {
        const char* what;
        int held;
        std::vector<int> parts;
        size_t after;
        double p;
        bool gone;
    };
    // An inventory has four slots. With two held, a crate of three gives its first two parts to
    // slots 2 and 3, keeps the third and stays with p at 2. A crate goes once nothing is left in
    // it, which is at the first touch for an empty one.
    const Case cases[] = {
        {"three parts into two free slots", 2, {0, 1, 2}, 4, 2, false},
        {"one part into an empty inventory", 0, {3}, 1, 1, true},
        {"four parts into four free slots", 0, {0, 1, 2, 3}, 4, 4, true},
        {"an empty crate", 1, {}, 1, 0, true},
    };
    for (const Case& c : cases) {
        ClearCrates();
        // Each case joins player 0 afresh and Copter appends to the lists, so the player, count,
        // lists and score of the case before have to be removed first.
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
        global[g::playercount] = 0;
        for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][0]);
        global[g::cratescollected][0] = 0;
        Value heli = Copter(0, c.held);
        Value crate = MakeCrate(1000, 500, 3, 2, c.parts);
        sends->calls.clear();
        Touch(crate, heli);
        // One call goes out however many parts are taken. Its arguments are the toolbox flag, the
        // crate's index, the player, the take flag and the first slot to fill, so the first case
        // sends 0, 3, 0, 1, 2.
        ASSERT_EQ(sends->Of(716).size(), 1u) << c.what;
        EXPECT_EQ(sends->Of(716)[0].args,
                  (std::vector<Value>{Value(0), Value(3), Value(0), Value(1), Value((double)c.held)}))
            << c.what;
        std::vector<double> held = Inventory(0);
        EXPECT_EQ(held.size(), c.after) << c.what;
        // The ramps held before stay in front, so slot k has the crate's part k - held: in the
        // first case slot 3 has parts[1]. The inventory stores the object found in trackpart, not
        // the part number.
        for (size_t k = c.held; k < held.size(); ++k)
            EXPECT_EQ(Value(held[k]), global[g::trackpart][2][c.parts[k - c.held]]) << c.what;
        EXPECT_EQ(global[g::cratescollected][0], Value(c.p)) << "one per part taken: " << c.what;
        EXPECT_EQ(Exists(crate), !c.gone) << c.what;
        if (!c.gone) {
            EXPECT_EQ(Value(at(crate)[v::p]), Value(c.p)) << c.what;
        }
    }
}

TEST_F(Opening, TheSawAndTheReadyHelicopter) {
    game.WaitForAudioGroups();
    Value heli = Copter(0, 1);
    auto h = at(heli);
    // Carrying the saw without cutting opens the crate.
    h[v::saw] = 1;
    // With saw at 1, use decides the outcome: -1 lets the part be taken, 1 breaks the crate.
    h[v::use] = -1;
    Value crate = MakeCrate(1000, 500, 0, 2, {4});
    Touch(crate, heli);
    EXPECT_FALSE(Exists(crate));
    EXPECT_EQ(Inventory(0).size(), 2u);
    // Cutting breaks it on every peer: the light explosion and the breaking sound, nothing taken.
    h[v::use] = 1;
    crate = MakeCrate(1000, 500, 1, 2, {4});
    // The recorder starts after MakeCrate, which creates an instance itself, so the single
    // creation counted below is the explosion at the crate's x.
    CallRecorder calls({"audio_play_sound", "instance_create_layer"});
    Touch(crate, heli);
    EXPECT_FALSE(Exists(crate));
    EXPECT_EQ(Inventory(0).size(), 2u);
    bool broke = false;
    for (const RecordedCall& c : calls.Of("audio_play_sound")) broke = broke || c.Arg(0) == 194;
    EXPECT_TRUE(broke);
    ASSERT_EQ(calls.Of("instance_create_layer").size(), 1u);
    EXPECT_EQ(calls.Of("instance_create_layer")[0].Arg(3), o::obj_lightexplosion.index);
    EXPECT_EQ(calls.Of("instance_create_layer")[0].Arg(0), 1000);
    // A full inventory still breaks a crate with the saw.
    Copter(1, 4);
    Value full = global[g::player][1];
    at(full)[v::saw] = 1;
    at(full)[v::use] = 1;
    crate = MakeCrate(1000, 500, 2, 2, {4});
    Touch(crate, full);
    EXPECT_FALSE(Exists(crate));
    // A ready helicopter overlapping the crate opens nothing, and the warning clears.
    h[v::saw] = -1;
    h[v::iamready] = 1;
    crate = MakeCrate(1000, 500, 3, 2, {4});
    // Preset to 1 so that the clearing can be seen.
    at(crate)[v::invfull] = 1;
    // From here the step event itself has to find the helicopter over the crate, where the cases
    // above went through Touch.
    Hover(heli, 1000, 500);
    Perform(crate, k::ev_step, 0);
    EXPECT_TRUE(Exists(crate));
    EXPECT_EQ(Value(at(crate)[v::invfull]), Value(0));
    h[v::iamready] = 0;
    // Only iamready differs from the step before, so it alone kept the crate shut. The inventory
    // holds 2 parts, so there is room for the one inside.
    Perform(crate, k::ev_step, 0);
    EXPECT_FALSE(Exists(crate)) << "once not ready, the touch opens it";
}

// Another peer's player touching a crate here sends nothing: its owner decides.
TEST_F(Opening, OnlyTheOwnersMachineDecides) {
    Value heli = Copter(0, 0);
    // Marks the helicopter as flown on another machine. If this peer sent a call as well, one
    // touch would be reported twice.
    at(heli)[v::is_remote] = 1;
    Value crate = MakeCrate(1000, 500, 0, 2, {4});
    sends->calls.clear();
    Touch(crate, heli);
    EXPECT_TRUE(sends->calls.empty());
    EXPECT_TRUE(Exists(crate));
}

// The slots come from the sender's count: a late call fills the same slots on every peer.
TEST_F(Opening, TheSendersCountNamesTheSlots) {
    Copter(0, 1);
    Value crate = MakeCrate(1000, 500, 6, 2, {4, 5});
    // The call names crate 6, player 0 and slot 2, while the list here holds one part. Slot 1
    // stays a gap, the parts go to 2 and 3, and the size becomes 4. Appending would put them in 1
    // and 2, out of step with the sender.
    CallScriptIndex(si::__lf_scr_open_crate_, 0, 6, 0, 1, 2);
    std::vector<double> held = Inventory(0);
    ASSERT_EQ(held.size(), 4u) << "slots 2 and 3, past a gap the list grew over";
    EXPECT_EQ(Value(held[2]), global[g::trackpart][2][4]);
    EXPECT_EQ(Value(held[3]), global[g::trackpart][2][5]);
    EXPECT_FALSE(Exists(crate));
    // No crate of that index: nothing.
    CallScriptIndex(si::__lf_scr_open_crate_, 0, 6, 0, 1, 0);
    EXPECT_EQ(Inventory(0).size(), 4u);
}

TEST_F(Opening, RefusedCalls) {
    Copter(0, 1);
    Value crate = MakeCrate(1000, 500, 0, 2, {4, 5});
    struct Case {
        const char* what;
        std::vector<Value> args;
        int warnings;
    };
    // Each row spoils one thing in a good call of toolbox flag, crate index, player, take flag and
    // slot. Players and slots count from 0, so 4 is one past the last of each. The last row has
    // good numbers and fails on the list alone.
    const Case cases[] = {
        {"four arguments", {Value(0), Value(0), Value(0), Value(1)}, 1},
        {"a text index", {Value(0), Value("0"), Value(0), Value(1), Value(1)}, 1},
        {"player 4", {Value(0), Value(0), Value(4), Value(1), Value(1)}, 1},
        {"player -1", {Value(0), Value(0), Value(-1), Value(1), Value(1)}, 1},
        {"player 1.5", {Value(0), Value(0), Value(1.5), Value(1), Value(1)}, 1},
        {"slot 4 for a take", {Value(0), Value(0), Value(0), Value(1), Value(4)}, 1},
        {"slot -1", {Value(0), Value(0), Value(0), Value(1), Value(-1)}, 1},
        {"toolbox flag 2", {Value(2), Value(0), Value(0), Value(1), Value(1)}, 1},
        {"take flag 7", {Value(0), Value(0), Value(0), Value(7), Value(1)}, 1},
        {"a player without an inventory", {Value(0), Value(0), Value(2), Value(1), Value(0)}, 1},
    };
    // -4 is the engine's noone, so player 2 is a valid number without a list behind it.
    global[g::partslist][2] = -4;
    for (const Case& c : cases) {
        std::string out = harness::CaptureConsole([&] {
            // The row with four arguments needs a branch of its own, as reading args[4] there
            // would run past the end of the vector.
            if (c.args.size() == 4) CallScriptIndex(si::__lf_scr_open_crate_, c.args[0], c.args[1], c.args[2], c.args[3]);
            else CallScriptIndex(si::__lf_scr_open_crate_, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]);
        });
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), c.warnings) << c.what << ": " << out;
        EXPECT_EQ(Inventory(0).size(), 1u) << c.what;
        EXPECT_TRUE(Exists(crate)) << c.what;
        // p must stay 0 too: a refused call may not use up parts of the crate on its way out.
        EXPECT_EQ(Value(at(crate)[v::p]), Value(0)) << c.what;
    }
    // Online, a call for a player the sender does not own changes nothing.
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 1;
    global[g::g_rpc_sender] = 2;
    // Player 0 belongs to 1, so this call from 2 is dropped. The same call from 1 below goes
    // through and adds both parts, 1 + 2 = 3; the sender is the only difference.
    CallScriptIndex(si::__lf_scr_open_crate_, 0, 0, 0, 1, 1);
    EXPECT_EQ(Inventory(0).size(), 1u);
    EXPECT_TRUE(Exists(crate));
    global[g::g_rpc_sender] = 1;
    CallScriptIndex(si::__lf_scr_open_crate_, 0, 0, 0, 1, 1);
    EXPECT_EQ(Inventory(0).size(), 3u) << "the owner's call";
}

}  // namespace
}  // namespace crates_test
