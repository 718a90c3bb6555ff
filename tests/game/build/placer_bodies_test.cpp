// The call bodies of the placer and the hand, as every peer runs them: turning and mirroring the
// held part with its sound, taking a placed part back, and refusing calls that do not fit.
#include "game/gui/drawn_boxes.h"
#include "harness/console_capture.h"
#include "placer_room.h"

namespace build_test {
namespace {

class PlacerBodies : public PlacerRoom {
protected:
    void SetUp() override {
        PlacerRoom::SetUp();
        Ready(0, 1000, 500, 1, 1);
        hud = global[g::gui][0];
        placer = PlacerOf(hud);
        Frames(1);
        game.WaitForAudioGroups();
    }
    // The placed parts and course pieces in the room.
    static Value Parts() {
        return b::instance_number(o::obj_static_parent) + b::instance_number(o::obj_dynamic_parent) +
               b::instance_number(o::obj_special_parent);
    }
    Value hud, placer;
};

// Each turn sets the sent rotation and cuts the last turn's sound off before starting 170 again.
TEST_F(PlacerBodies, RotateSetsTheTurnAndRestartsItsSound) {
    CallRecorder sound({"audio_play_sound", "audio_stop_sound"});
    std::vector<double> rots;
    Value last = -4;
    for (int rot : {90, 180, 270, 0}) {
        s::__lf_obj_trackpart_placer_step_do_rotate(0, rot);
        rots.push_back(Value(at(placer)[v::rot]).Real());
        Value now = at(placer)[v::rotsound];
        EXPECT_NE(now, last);
        if (last != -4) {
            ASSERT_FALSE(sound.Of("audio_stop_sound").empty());
            EXPECT_EQ(sound.Of("audio_stop_sound").back().args[0], last) << rot;
        }
        EXPECT_TRUE(b::audio_is_playing(now)) << rot;
        last = now;
    }
    EXPECT_EQ(rots, (std::vector<double>{90, 180, 270, 0}));
    ASSERT_EQ(sound.Of("audio_play_sound").size(), 4u);
    for (const RecordedCall& c : sound.Of("audio_play_sound")) EXPECT_EQ(c.Arg(0), 170);
    EXPECT_EQ(sound.Of("audio_stop_sound").size(), 3u);
}

// A flip sets the sent mirror state and the mirrored tables; a second one puts back the plain.
TEST_F(PlacerBodies, FlipTwiceRestoresThePlainTables) {
    CallRecorder sound({"audio_play_sound"});
    s::__lf_obj_trackpart_placer_step_do_flip(0, 1);
    EXPECT_EQ(Value(at(placer)[v::flip]), Value(1));
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][0][6]), Value(290));
    EXPECT_EQ(Value(at(placer)[v::trackpart_mask][0][6]), Value(290));
    struct Row {
        int cat, part;
        ObjectId plain, mirrored;
    };
    const Row rows[] = {{1, 1, o::obj_ramp_3x2, o::obj_ramp_3x2_flip}, {1, 7, o::obj_apple, o::obj_apple},
                        {1, 2, o::obj_ramp_3x3, o::obj_ramp_3x3_flip}, {2, 12, o::obj_hammer, o::obj_hammer_flip},
                        {3, 7, o::obj_speedcam, o::obj_speedcam_flip}, {0, 6, o::obj_hedge_down_place, o::obj_hedge_up_place}};
    for (const Row& r : rows)
        EXPECT_EQ(Value(at(hud)[v::trackpart_build][r.cat][r.part]), Value(r.mirrored.index)) << r.cat << "," << r.part;
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][2][12]), Value(293));
    s::__lf_obj_trackpart_placer_step_do_flip(0, -1);
    EXPECT_EQ(Value(at(placer)[v::flip]), Value(-1));
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][0][6]), Value(289));
    for (const Row& r : rows)
        EXPECT_EQ(Value(at(hud)[v::trackpart_build][r.cat][r.part]), Value(r.plain.index)) << r.cat << "," << r.part;
    ASSERT_EQ(sound.Of("audio_play_sound").size(), 2u);
    EXPECT_EQ(sound.Of("audio_play_sound")[1].Arg(0), 170);
}

// The mirror switch writes the placer's own tables even when the player has no HUD.
TEST_F(PlacerBodies, TheMirrorSwitchWithoutAHudWritesThePlacerOnly) {
    global[g::gui][0] = -4;
    s::__lf_obj_trackpart_placer_step_do_flip(0, 1);
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][0][6]), Value(290));
    EXPECT_EQ(Value(at(hud)[v::trackpart_build][1][1]), Value(o::obj_ramp_3x2.index));
    TSL_WITH(placer) { s::scr_trackpart_placer_set_flip(0.5, 0); }
    EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][0][6]), Value(290)) << "any other state changes nothing";
}

// The scale the ghost is drawn at: -1 only for the parts mirrored by scaling, while mirrored.
TEST_F(PlacerBodies, TheGhostScaleMirrorsOnlyTheScaledParts) {
    struct Case {
        int cat, part;
        double flip, scale;
    };
    const Case cases[] = {{1, 0, 1, -1}, {1, 8, 1, -1}, {1, 7, 1, 1},  {2, 3, 1, -1}, {2, 8, 1, -1},
                          {2, 12, 1, -1}, {3, 7, 1, -1}, {0, 6, 1, 1}, {2, 4, 1, 1},  {1, 0, -1, 1}};
    for (const Case& c : cases) {
        auto p = at(placer);
        p[v::cat] = c.cat;
        p[v::part] = c.part;
        p[v::flip] = c.flip;
        Value scale;
        TSL_WITH(placer) { scale = s::scr_trackpart_placer_xscale(); }
        EXPECT_EQ(scale, Value(c.scale)) << c.cat << "," << c.part << " flip " << c.flip;
    }
}

// A pick-up whose start matches nothing still fills the hand's slot.
TEST_F(PlacerBodies, APickUpMatchingNothingStillFillsTheSlot) {
    Give(0, 5, 2);
    at(hud)[v::selected] = 1;
    Value count = Parts();
    s::__lf_obj_trackpart_placer_step_do_place(0, 2, 8, o::obj_rotator.index, 55, 66);
    EXPECT_EQ(Parts(), count);
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 1), Value(2));
    EXPECT_EQ(s::qs_list_find_value(global[g::part_info][0], 1), Value(8));
    EXPECT_EQ(s::qs_list_find_value(global[g::partslist][0], 1), global[g::trackpart][2][8]);
    EXPECT_EQ(Value(at(placer)[v::cat]), Value(2));
    EXPECT_EQ(Value(at(placer)[v::part]), Value(8));
}

// Under the rules that take parts in hand as they come (the tank game's), a hand of god that a
// caught crate put in the player's hand is told on its strip as the crate's ("from a crate:");
// once it takes a placed part back, the hand holds that part, which no crate gave, and the strip
// says nothing of a crate.
TEST_F(PlacerBodies, APartTakenBackIsNotToldAsACratesPart) {
    global[g::draw_info] = 1;
    global[g::autoselectinv] = 1;
    Give(0, 5, 2);
    Choose(hud, 1);
    at(hud)[v::cratepart] = 1;   // as a crate that filled the selected slot leaves it
    Value platform = b::instance_create_layer(1440, 1104, "instances", o::obj_platform_6x1);
    auto told = [&] {
        gui_test::DrawnBoxes drawn;
        Frames(1);
        return !drawn.TextsWith("from a crate").empty();
    };
    ASSERT_TRUE(told()) << "the hand from the crate";
    s::__lf_obj_trackpart_placer_step_do_place(0, 0, 3, o::obj_platform_6x1.index, at(platform)[v::xstart],
                                               at(platform)[v::ystart]);
    EXPECT_FALSE(Exists(platform)) << "taken from the level";
    Frames(1);
    EXPECT_EQ(Value(at(hud)[v::cat]), Value(0));
    EXPECT_EQ(Value(at(hud)[v::partchosen]), Value(1)) << "taken in hand as it came";
    EXPECT_FALSE(told()) << "the part taken back";
}

// Calls that do not fit are dropped with one warning each and change nothing; a call for a
// player without a placer changes nothing and says nothing.
TEST_F(PlacerBodies, MisfitCallsAreIgnoredWithOneWarning) {
    const int rotate = si::__lf_obj_trackpart_placer_step_do_rotate, flip = si::__lf_obj_trackpart_placer_step_do_flip,
              pick = si::__lf_obj_trackpart_placer_step_do_place, place = si::__lf_scr_place_trackpart_,
              turn = si::__lf_obj_handofgod_step_, mirror = si::__lf_obj_handofgod_step_1;
    const double kRamp = o::obj_ramp_3x2.index;
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    };
    const std::vector<Case> cases = {
        {"rotate: player 4", rotate, {4, 90}},
        {"rotate: player -1", rotate, {-1, 90}},
        {"rotate: player 1.5", rotate, {1.5, 90}},
        {"rotate: text", rotate, {0, "90"}},
        {"rotate: one argument", rotate, {0}},
        {"flip: player 7", flip, {7, 1}},
        {"flip: infinite", flip, {0, Value(1.0 / 0.0)}},
        {"pick: player 9", pick, {9, 0, 2, kRamp, 1, 1}},
        {"pick: no catalogue part", pick, {0, 0, 40, kRamp, 1, 1}},
        {"pick: category 99", pick, {0, 99, 99, kRamp, 1, 1}},
        {"pick: no object", pick, {0, 0, 2, 5000, 1, 1}},
        {"pick: five arguments", pick, {0, 0, 2, kRamp, 1}},
        {"place: player 4", place, {1, 1, 4, 0, 480, 480, 0, -4, -10000, -10000, -1}},
        {"place: no catalogue part", place, {1, 30, 0, 0, 480, 480, 0, -4, -10000, -10000, -1}},
        {"place: slot 1 of one", place, {1, 1, 0, 1, 480, 480, 0, -4, -10000, -10000, -1}},
        {"place: slot -1", place, {1, 1, 0, -1, 480, 480, 0, -4, -10000, -10000, -1}},
        {"place: no target object", place, {1, 1, 0, 0, 480, 480, 0, 9000, 1, 1, -1}},
        {"place: text x", place, {1, 1, 0, 0, "480", 480, 0, -4, -10000, -10000, -1}},
        {"place: ten arguments", place, {1, 1, 0, 0, 480, 480, 0, -4, -10000, -10000}},
        {"turn: player 5", turn, {5, 90}},
        {"mirror: player text", mirror, {"0", 1}},
    };
    Value count = Parts();
    for (const Case& c : cases) {
        std::string said = harness::CaptureConsole([&] {
            switch (c.args.size()) {
            case 0: CallScriptIndex(c.body); break;
            case 1: CallScriptIndex(c.body, c.args[0]); break;
            case 2: CallScriptIndex(c.body, c.args[0], c.args[1]); break;
            case 5: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]); break;
            case 6: CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]); break;
            case 10:
                CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6],
                                c.args[7], c.args[8], c.args[9]);
                break;
            case 11:
                CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6],
                                c.args[7], c.args[8], c.args[9], c.args[10]);
                break;
            default: ADD_FAILURE() << c.what;
            }
        });
        EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 1) << c.what << ": " << said;
        EXPECT_EQ(Value(at(placer)[v::rot]), Value(0)) << c.what;
        EXPECT_EQ(Value(at(placer)[v::flip]), Value(-1)) << c.what;
        EXPECT_EQ(Value(at(hud)[v::cat]), Value(1)) << c.what;
        EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(1)) << c.what;
        EXPECT_EQ(Parts(), count) << c.what;
    }
    // A player with no placer on this peer: nothing, silently.
    std::string said = harness::CaptureConsole([&] { s::__lf_obj_trackpart_placer_step_do_rotate(2, 90); });
    EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 0);

    // In a session, a call from a peer that does not own player 0 changes nothing either.
    Value owner = global[g::playeruid][0];
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = owner + 7;
    s::__lf_obj_trackpart_placer_step_do_rotate(0, 90);
    s::__lf_obj_trackpart_placer_step_do_flip(0, 1);
    s::__lf_obj_trackpart_placer_step_do_place(0, 0, 2, o::obj_platform_6x1.index, 144, players_test::kFloorY);
    s::__lf_scr_place_trackpart_(1, 1, 0, 0, 480, 480, 0, -4, -10000, -10000, -1);
    global[g::g_rpc_sender] = owner;
    s::__lf_obj_trackpart_placer_step_do_rotate(0, 90);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Value(at(placer)[v::flip]), Value(-1));
    EXPECT_EQ(Value(at(hud)[v::cat]), Value(1));
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(1));
    EXPECT_EQ(Parts(), count);
    EXPECT_EQ(Value(at(placer)[v::rot]), Value(90)) << "the owner's call is obeyed";
}

class CarriedParts : public PlacerBodies {
protected:
    Value Hand(const Value& owner) {
        Value hand = b::instance_create_layer(1500, 500, "foreground", o::obj_handofgod);
        auto h = at(hand);
        h[v::copter] = owner;
        h[v::rot] = 0;
        h[v::flip] = -1;
        h[v::rotsound] = -4;
        return hand;
    }
};

// Four turns bring the carried part round, each restarting sound 215; other players' hands and
// hands whose helicopter is gone stay as they were.
TEST_F(CarriedParts, FourTurnsRestartTheSoundAndLeaveOthersHands) {
    Value second = Join(2, 2000, 500, 2);
    Value mine = Hand(global[g::player][0]), mine2 = Hand(global[g::player][0]), theirs = Hand(second);
    CallRecorder sound({"audio_play_sound", "audio_stop_sound"});
    std::vector<double> rots;
    for (int rot : {90, 180, 270, 0}) {
        s::__lf_obj_handofgod_step_(0, rot);
        rots.push_back(Value(at(mine)[v::rot]).Real());
        EXPECT_EQ(Value(at(mine2)[v::rot]), Value(rot));
    }
    EXPECT_EQ(rots, (std::vector<double>{90, 180, 270, 0}));
    EXPECT_EQ(sound.Of("audio_play_sound").size(), 8u);
    for (const RecordedCall& c : sound.Of("audio_play_sound")) EXPECT_EQ(c.Arg(0), 215);
    EXPECT_EQ(sound.Of("audio_stop_sound").size(), 6u) << "each hand's turn cuts its last sound off";
    EXPECT_EQ(Value(at(theirs)[v::rot]), Value(0));
    EXPECT_EQ(Value(at(theirs)[v::rotsound]), Value(-4));

    // A mirror call sets exactly its value, even the one held, and still restarts the sound.
    s::__lf_obj_handofgod_step_1(0, 1);
    s::__lf_obj_handofgod_step_1(0, 1);
    EXPECT_EQ(Value(at(mine)[v::flip]), Value(1));
    EXPECT_EQ(Value(at(theirs)[v::flip]), Value(-1));
    EXPECT_EQ(sound.Of("audio_play_sound").size(), 12u);

    // Once the helicopter is gone its hands are left alone.
    b::instance_destroy(second);
    s::__lf_obj_handofgod_step_(2, 90);
    EXPECT_EQ(Value(at(theirs)[v::rot]), Value(0));
}

}  // namespace
}  // namespace build_test
