// The magic wand: aimed at a platform and put down, its explosion makes the platform vanish in
// stars half a second later and counts the player's use of the round; the second use brings one
// pigeon or heart above the explosion, the same one on a run with the same seed, and the count
// starts again.
#include "tools_room.h"

namespace tools_test {
namespace {

class Wand : public ToolsRoom {
protected:
    // Player 0 aims the wand at `platform` from its placer and puts it down with the place action;
    // the explosion it made.
    Value UseOn(const Value& platform) {
        Hover(heli, Real(platform, v::x) - 144, Real(platform, v::y));
        Take(0, 5, 1);
        Frames(1);
        EXPECT_EQ(at(PlacerOf(global[g::gui][0]))[v::prt], platform) << "the wand's placer aims at it";
        const int before = Count(o::obj_magicexplosion);
        Tap(kKeyE);
        EXPECT_EQ(Count(o::obj_magicexplosion), before + 1);
        Value made = All(o::obj_magicexplosion).back();
        EXPECT_EQ(at(made)[v::prt], platform);
        return made;
    }
    // The whole story on a fresh game: two uses, the collectible's object.
    double TwoUses() {
        game.WaitForAudioGroups();
        heli = Copter(0, 400, 400);
        Copter(1, 3000, 300);
        Value first = UseOn(leftPlatform);
        CallRecorder rec({"part_particles_create"});
        Frames(13);   // the tap's two frames, the first of which put the wand down   // the tap took two frames
        EXPECT_TRUE(Exists(leftPlatform));
        Frames(1);
        EXPECT_FALSE(Exists(leftPlatform)) << "15 steps after it was put down";
        EXPECT_EQ(global[g::roundmagic][0], Value(1));
        auto stars = rec.Of("part_particles_create");
        EXPECT_EQ(stars.size(), 1u);
        if (!stars.empty()) {
            EXPECT_EQ(stars[0].Arg(1), Real(first, v::x));
            EXPECT_EQ(stars[0].args[3], global[g::magicstar]);
            EXPECT_EQ(stars[0].Arg(4), 20);
        }
        EXPECT_TRUE(Sent(si::__lf_obj_magicexplosion_alarm0_).empty()) << "the first use brings nothing";
        Frames(30);
        EXPECT_FALSE(Exists(first)) << "a second after its stars";

        Value second = UseOn(rightPlatform);
        Frames(14);
        EXPECT_FALSE(Exists(rightPlatform));
        EXPECT_EQ(Sent(si::__lf_obj_magicexplosion_alarm0_).size(), 1u);
        EXPECT_EQ(global[g::roundmagic][0], Value(0)) << "counting afresh";
        const int pigeons = Count(o::obj_pigeon), hearts = Count(o::obj_love);
        EXPECT_EQ(pigeons + hearts, 1);
        Value got = pigeons ? All(o::obj_pigeon)[0] : All(o::obj_love)[0];
        EXPECT_EQ(Real(got, v::x), Real(second, v::x) + 144);
        EXPECT_EQ(Real(got, v::y), Real(second, v::y) - 168);
        return Real(got, v::object_index);
    }
    Value heli;
};

TEST_F(Wand, TheSecondUseBringsAPigeonOrAHeartAlikeOnARerun) {
    const double first = TwoUses();
    Restart(57);
    EXPECT_EQ(TwoUses(), first);
}

// A use by a player whose helicopter has gone is not counted.
TEST_F(Wand, AUseWithoutItsPlayerIsNotCounted) {
    heli = Copter(0, 400, 400);
    Value made = UseOn(leftPlatform);
    b::instance_destroy(heli);
    Frames(14);
    EXPECT_FALSE(Exists(leftPlatform));
    EXPECT_EQ(global[g::roundmagic][0], Value(0));
    EXPECT_TRUE(Exists(made));
}

}  // namespace
}  // namespace tools_test
