// Putting a part down: the HUD's place action, and the creation body every peer runs with the
// sender's placer values.
#include "placer_room.h"

namespace build_test {
namespace {

constexpr int kE = 69;

class PlacerPlace : public PlacerRoom {
protected:
    void SetUp() override {
        PlacerRoom::SetUp();
        heli = Ready(0, 1000, 500, 1, 1);
        hud = global[g::gui][0];
        placer = PlacerOf(hud);
        Frames(1);
    }
    // Calls the creation body as the HUD's place action would, for player 0's selected slot.
    Value Place(int cat, int part, double x, double y, double rot, double flip, double target = -4,
                double tx = -10000, double ty = -10000) {
        auto h = at(hud);
        h[v::cat] = cat;
        h[v::part] = part;
        h[v::rot] = rot;
        s::__lf_scr_place_trackpart_(cat, part, 0, h[v::selected], x, y, rot, target, tx, ty, flip);
        return h[v::placepart];
    }
    Value heli, hud, placer;
};

// The place action on a free spot sends one call, and nothing while held; on a blocked spot it
// plays the refusal sound and sends nothing.
TEST_F(PlacerPlace, OnePressSendsOneCallOrTheRefusal) {
    Give(0, 0, 0);
    at(hud)[v::partchosen] = 1;
    sends->calls.clear();
    game.KeyDown(kE);
    Frames(3);
    ASSERT_EQ(sends->Of(533).size(), 1u);
    const std::vector<Value> a = sends->Of(533)[0].args;
    ASSERT_EQ(a.size(), 11u);
    const double expected[11] = {1, 1, 0, 0, 1128, 480, 0, -4, -10000, -10000, -1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(a[i], Value(expected[i])) << i;
    game.KeyUp(kE);
    Frames(1);

    // The next part, over a platform.
    Choose(hud, 0);
    b::instance_create_layer(1128, 480, "instances", o::obj_platform_6x1);
    Frames(1);
    ASSERT_EQ(Value(at(placer)[v::free]), Value(0));
    CallRecorder sound({"audio_play_sound"});
    sends->calls.clear();
    game.KeyDown(kE);
    Frames(1);
    game.KeyUp(kE);
    EXPECT_TRUE(sends->Of(533).empty());
    ASSERT_EQ(sound.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(sound.Of("audio_play_sound")[0].Arg(0), 158);
}

// The wand's aim goes with the call as its object and start, and every peer finds it again.
TEST_F(PlacerPlace, TheWandsAimTravelsByObjectAndStart) {
    Give(0, 5, 1);
    Choose(hud, 1);
    Value aim = b::instance_create_layer(1128, 480, "instances", o::obj_platform_1x1);
    Frames(1);
    ASSERT_EQ(Value(at(placer)[v::prt]), aim);
    sends->calls.clear();
    game.KeyDown(kE);
    Frames(1);
    game.KeyUp(kE);
    ASSERT_EQ(sends->Of(533).size(), 1u);
    const std::vector<Value> a = sends->Of(533)[0].args;
    EXPECT_EQ(a[7], Value(o::obj_platform_1x1.index));
    EXPECT_EQ(a[8], Value(1128));
    EXPECT_EQ(a[9], Value(480));
    Value wand = at(hud)[v::placepart];
    ASSERT_TRUE(Exists(wand));
    EXPECT_EQ(Value(at(wand)[v::object_index]), Value(o::obj_magicexplosion.index));
    EXPECT_EQ(Value(at(wand)[v::prt]), aim);
    EXPECT_EQ(Value(at(wand)[v::selected]), Value(1));
    EXPECT_EQ(global[g::partsplaced][0], Value(0)) << "tools are not counted";
}

// The aeroplane's object follows the sent rotation, whatever this peer's catalogue entry says.
TEST_F(PlacerPlace, TheAeroplaneFollowsTheSentRotation) {
    struct Case {
        double rot, catalogue;
        ObjectId made;
    };
    const Case cases[] = {{90, o::obj_plane.index, o::obj_rocket},
                          {270, o::obj_plane.index, o::obj_rocket},
                          {0, o::obj_rocket.index, o::obj_plane},
                          {180, o::obj_rocket.index, o::obj_plane}};
    for (const Case& c : cases) {
        Give(0, 2, 0);
        global[g::trackpart][2][0] = c.catalogue;
        at(hud)[v::selected] = s::qs_list_size(global[g::partslist][0]) - 1;
        Value made = Place(2, 0, 480, 480, c.rot, -1);
        ASSERT_TRUE(Exists(made)) << c.rot;
        EXPECT_EQ(Value(at(made)[v::object_index]), Value(c.made.index)) << c.rot;
    }
}

// The two set-ups: parts aimed or placed by their target take no body rotation; the others
// take minus the rotation, and the few that are mirrored take the flip.
TEST_F(PlacerPlace, TargetAndPhysicsFormsSetUpTheirParts) {
    global[g::gamemode] = "party";
    struct Case {
        int cat, part;
        double rot, flip;
        bool flipSet;
    };
    const Case cases[] = {
        {2, 3, 90, 1, true},    // obj_flip: target form, takes the flip
        {3, 5, 90, 1, false},   // the glitch: target form, no flip
        {2, 8, 90, 1, true},    // the rotator: physics form with the flip
        {0, 3, 90, 1, false},   // a platform: physics form only
    };
    for (const Case& c : cases) {
        Give(0, c.cat, c.part);
        at(hud)[v::selected] = s::qs_list_size(global[g::partslist][0]) - 1;
        Value made = Place(c.cat, c.part, 960, 240, c.rot, c.flip);
        ASSERT_TRUE(Exists(made)) << c.cat << "," << c.part;
        auto m = at(made);
        EXPECT_EQ(Value(m[v::creator]), hud) << c.cat << "," << c.part;
        EXPECT_EQ(Value(m[v::copter]), heli) << c.cat << "," << c.part;
        EXPECT_EQ(Value(m[v::builder]), Value(0)) << c.cat << "," << c.part;
        EXPECT_EQ(Value(m[v::rot]), Value(c.rot)) << c.cat << "," << c.part;
        EXPECT_EQ(Value(m[v::cat]), Value(c.cat)) << c.cat << "," << c.part;
        EXPECT_EQ(Value(m[v::part]), Value(c.part)) << c.cat << "," << c.part;
        if (c.flipSet) {
            EXPECT_EQ(Value(m[v::flip]), Value(c.flip)) << c.cat << "," << c.part;
        }
        b::instance_destroy(made);
    }
}

// Taking a middle slot out of a three-slot inventory moves the later ones down in all three lists.
TEST_F(PlacerPlace, TheInventoryClosesUpAndTheCountGoesUp) {
    Give(0, 0, 3);
    Give(0, 4, 2);
    at(hud)[v::selected] = 1;
    at(hud)[v::partcount] = 3;
    Place(0, 3, 960, 240, 0, -1);
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(2));
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 0), Value(1));
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 1), Value(4));
    EXPECT_EQ(s::qs_list_find_value(global[g::part_info][0], 1), Value(2));
    EXPECT_EQ(s::qs_list_find_value(global[g::partslist][0], 1), global[g::trackpart][4][2]);
    EXPECT_EQ(Value(at(hud)[v::partcount]), Value(2));
    EXPECT_EQ(Value(at(hud)[v::canselect]), Value(-1));
    EXPECT_EQ(global[g::partsplaced][0], Value(1));
    // In the campaign the part keeps its own builder.
    Value mode = global[g::gamemode];
    global[g::gamemode] = "sp_campaign";
    at(hud)[v::selected] = 0;
    Value made = Place(1, 1, 480, 240, 0, -1);
    EXPECT_EQ(Value(at(made)[v::builder]), Value(-4));
    EXPECT_EQ(global[g::partsplaced][0], Value(2));
    global[g::gamemode] = mode;   // the campaign's game end needs a campaign
}

}  // namespace
}  // namespace build_test
