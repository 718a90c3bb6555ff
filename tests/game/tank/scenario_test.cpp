// One shot of a tank battle from the aim to the wreck, as players give it: player 0 on the
// keyboard mounts its cannon, turns it level with the mouse wheel, charges a bomb on the shoot key
// and lets go; the bomb strikes player 1's tank, which is wrecked: its cannon is torn off once and
// goes with it, and its shell flies apart in player 1's colour.
#include "tank_room.h"

namespace tank_test {
namespace {

class Scenario : public TankRoom {};

constexpr double kStep = 38;   // player 0 stands this much above the floor
constexpr double kLedge = 1800;

TEST_F(Scenario, FromTheAimToTheWreck) {
    // A level barrel holds within a few degrees of level: from a step 38 px up, the bomb's arc
    // clears the other tank's upright barrel from far enough away and comes down on the side of
    // the tank 950 px away.
    Make(o::obj_platform_6x1, 1000, kFloorTop - kStep + 24);
    // The wreck's blast breaks the floor under it: a ledge below catches the fragments.
    for (double x = 1600; x < 3000; x += 288) Make(o::obj_platform_6x1, x, kLedge);
    Value t0 = Tank(0, 1000, kRest - kStep), t1 = Tank(1, 1950);

    // The first end step mounts the cannon and sends nothing.
    Frames(1);
    Value c0 = Cannon(t0), c1 = Cannon(t1);
    ASSERT_TRUE(Exists(c0) && Exists(c1));
    EXPECT_EQ(Value(at(c0)[v::creator]), t0);
    EXPECT_EQ(Value(at(c0)[v::col]), global[g::playercolour][0]);
    b2RevoluteJoint* joint = Joint(c0);
    ASSERT_NE(joint, nullptr);
    EXPECT_NE(Real(c0, v::tankjoint), -1);
    EXPECT_EQ(Real(c0, v::adjust), 0);
    EXPECT_NEAR(Degrees(joint->GetLowerLimit()), -90, 1e-3);
    EXPECT_NEAR(Degrees(joint->GetUpperLimit()), 90, 1e-3);
    EXPECT_TRUE(joint->IsLimitEnabled() && joint->IsMotorEnabled());
    EXPECT_EQ(joint->GetMotorSpeed(), 0);
    EXPECT_EQ(joint->GetMaxMotorTorque(), 4) << "a small share of what the tank's weight holds";
    EXPECT_FALSE(joint->GetCollideConnected());
    EXPECT_EQ(joint->GetBodyB(), Body(t0));
    EXPECT_TRUE(Sent(si::__lf_obj_tankcanon_step_end_).empty());
    // From the second, one angle call a cannon a step.
    Frames(1);
    auto angles = Sent(si::__lf_obj_tankcanon_step_end_);
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_EQ(Numbers(angles[0]), (std::vector<double>{0, 0, 0, 0, 0}));

    // Thirty-five notches of the wheel up, one a step: six fine ones of half a degree, then 3
    // degrees each down to -90; the end-of-range sound once, in the call that starts at -87.
    std::vector<double> seen;
    int endAt = -1, ends = 0;
    {
        CallRecorder sounds({"audio_play_sound"});
        for (int k = 0; k < 35; ++k) {
            sends->calls.clear();
            sounds.Clear();
            const double before = Real(c0, v::adjust);
            game.Wheel(1);
            Frames(1);
            seen.push_back(Real(c0, v::adjust));
            EXPECT_EQ(Numbers(Sent(si::__lf_obj_tankcanon_step_end_)[0]), (std::vector<double>{0, 1, 0, 0, 0}));
            for (const RecordedCall& c : sounds.Of("audio_play_sound"))
                if (c.Arg(0) == 349) ++ends, endAt = (int)before;
        }
    }
    EXPECT_EQ(seen.front(), -0.5);
    EXPECT_EQ(seen.back(), -90);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endAt, -87);
    // Let go: one release call.
    sends->calls.clear();
    Frames(1);
    EXPECT_EQ(Numbers(Sent(si::__lf_obj_tankcanon_step_end_)[0]), (std::vector<double>{0, 0, 0, 1, 0}));
    Frames(1);
    EXPECT_EQ(Numbers(Sent(si::__lf_obj_tankcanon_step_end_)[2]), (std::vector<double>{0, 0, 0, 0, 0}));

    // The shoot control held 25 steps: two charge ticks of 12; released, the bomb goes at 40.
    const int key = Value(global[g::kb_key_tankshoot]).Int();
    game.KeyDown(key);
    Frames(25);
    EXPECT_EQ(Real(c0, v::force), 2);
    EXPECT_EQ(Real(c0, v::shooting), 1);
    game.KeyUp(key);
    sends->calls.clear();
    Frames(1);
    auto shots = Sent(si::__lf_obj_tankcanon_step_end_1);
    ASSERT_EQ(shots.size(), 1u);
    std::vector<double> shot = Numbers(shots[0]);
    ASSERT_EQ(shot.size(), 8u);
    EXPECT_EQ((std::vector<double>{shot[2], shot[4], shot[5], shot[6], shot[7]}), (std::vector<double>{0, 0, 40, 0, 15}));
    EXPECT_NEAR(std::hypot(shot[0] - Real(c0, v::x), shot[1] - Real(c0, v::y)), 112, 0.5) << "112 px along the barrel";
    ASSERT_EQ(Count(o::obj_tankbomb), 1);
    Value bomb = All(o::obj_tankbomb)[0];
    EXPECT_EQ(Value(at(bomb)[v::builder]), Value(0));
    EXPECT_EQ(Value(at(bomb)[v::index]), Value(0));
    EXPECT_EQ(Value(at(bomb)[v::creator]), c0);
    EXPECT_NEAR(Real(bomb, v::xstart), shot[0], 1e-3);
    EXPECT_NEAR(Real(bomb, v::phy_speed), 40, 0.5);
    EXPECT_EQ(VoiceOf(at(c0)[v::snd_shoot]).sound, 344);
    EXPECT_EQ(Value(global[g::ammo][0][0]), Value(2));
    EXPECT_EQ(Value(global[g::g_tankbomb_id]), Value(1));
    EXPECT_EQ(Real(c0, v::canshoot), 0);

    // The bomb strikes player 1's tank: its health is gone, the kill and the death are counted,
    // its cannon torn off once.
    CallRecorder tear({"physics_joint_delete", "physics_apply_impulse"});
    int frames = 0;
    while (Exists(t1) && Real(t1, v::criticalhp) > 0 && frames++ < 40) Frames(1);
    ASSERT_TRUE(Exists(t1));
    EXPECT_EQ(Real(t1, v::criticalhp), 0);
    EXPECT_EQ(Value(global[g::kills][0]), Value(1));
    EXPECT_EQ(Value(global[g::deaths][1]), Value(1));
    EXPECT_FALSE(Exists(bomb));
    for (int k = 0; k < 3; ++k) Frames(1);
    std::vector<RecordedCall> pushes;
    for (const RecordedCall& c : tear.Of("physics_apply_impulse"))
        if (c.self == c1.Real()) pushes.push_back(c);
    ASSERT_EQ(tear.Of("physics_joint_delete").size(), 1u);
    EXPECT_EQ(tear.Of("physics_joint_delete")[0].self, c1.Real());
    ASSERT_EQ(pushes.size(), 1u) << "one push of the cannon";
    EXPECT_LE(std::abs(pushes[0].Arg(2)), 2);
    EXPECT_LE(std::abs(pushes[0].Arg(3)), 3);
    EXPECT_EQ(Joint(c1), nullptr);
    EXPECT_EQ(Real(c1, v::tankjoint), -1);
    EXPECT_EQ(Real(c1, v::death), 1);
    EXPECT_TRUE(Exists(c0) && Joint(c0)) << "the shooter keeps its cannon";

    // The wreck's shell: the three fragments in player 1's colour.
    std::vector<Value> pieces;
    for (ObjectId piece : {o::obj_tankdebris11, o::obj_tankdebris21, o::obj_tankdebris31}) {
        ASSERT_EQ(Count(piece), 1) << piece.index;
        pieces.push_back(All(piece)[0]);
        EXPECT_EQ(Value(at(pieces.back())[v::coll]), global[g::playercolour][1]);
    }
    EXPECT_EQ(Count(o::obj_tankdebris1), 0) << "no shield was lost";

    // Each knock ends before the next step (the test stops it), so a fragment sliding on the floor
    // knocks in step after step: it goes the step after its fourth.
    std::vector<int> fourthAt(pieces.size(), -1), goneAt(pieces.size(), -1);
    bool cannonWithTank = true;
    for (int k = 0; k < 300; ++k) {
        b::audio_stop_sound(60);
        b::audio_stop_sound(61);
        const bool tankBefore = Exists(t1);
        Frames(1);
        if (tankBefore && !Exists(t1)) cannonWithTank = !Exists(c1);
        if (Exists(t1) && !Exists(c1)) cannonWithTank = false;
        for (size_t p = 0; p < pieces.size(); ++p) {
            if (goneAt[p] < 0 && !Exists(pieces[p])) goneAt[p] = k;
            if (fourthAt[p] < 0 && Exists(pieces[p]) && Real(pieces[p], v::soundcount) == 4) fourthAt[p] = k;
        }
    }
    EXPECT_FALSE(Exists(t1)) << "the wreck is gone";
    EXPECT_TRUE(cannonWithTank) << "the loose cannon went with its tank";
    int gone = 0;
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (goneAt[p] < 0) continue;
        ++gone;
        EXPECT_EQ(goneAt[p], fourthAt[p] + 1) << "fragment " << p;
    }
    EXPECT_EQ(gone, 3) << "every fragment knocked four times";
}

}  // namespace
}  // namespace tank_test
