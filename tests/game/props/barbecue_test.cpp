// The barbecue and its coals: the three coals and the back it makes, its loop as loud as the
// listener's distance allows, its knocks, the player a car leaves on it and its coals; a coal's
// smoke, the fire it starts in wood for the player it carries, the build phase that clears both,
// and the sound of a coal falling out of its barbecue.
#include "props_room.h"

namespace props_test {
namespace {

// The barbecue's outline reaches 40 pixels below its origin: on the floor it stands at this y.
constexpr double kBbqY = kFloorTop - 40;

class Barbecue : public PropsRoom {
protected:
    int Knocks(const Value& part) const {
        int n = 0;
        for (double s : SoundsOf(part)) n += s == 266 || s == 267;
        return n;
    }
};

TEST_F(Barbecue, ItCarriesThreeCoalsAndABack) {
    Value bbq = PutDown(kBbq, 1000, kBbqY);
    EXPECT_EQ(Var(bbq, v::cat), Value(4));
    EXPECT_EQ(Var(bbq, v::part), Value(0));
    EXPECT_EQ(Var(bbq, v::pl), Value(-4));
    ASSERT_NE(Body(bbq), nullptr);
    EXPECT_EQ(Body(bbq)->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Body(bbq)->GetFixtureList()->GetDensity(), 0.5, 1e-6);
    EXPECT_EQ(Body(bbq)->GetFixtureList()->GetFilterData().groupIndex, 1);
    const double dx[] = {-18, -6, 6};
    for (int i = 0; i < 3; ++i) {
        Value coal = Var(bbq, v::coal)[i];
        ASSERT_TRUE(Exists(coal)) << i;
        EXPECT_EQ(Var(coal, v::object_index), Value(o::obj_coal.index));
        EXPECT_EQ(Var(coal, v::x), Value(1000 + dx[i])) << i;
        EXPECT_EQ(Var(coal, v::y), Value(kBbqY - 12)) << i;
        EXPECT_EQ(Var(coal, v::creator), Var(bbq, v::id)) << i;
        EXPECT_EQ(Var(coal, v::bbq), Value(1)) << i;
        EXPECT_EQ(Var(coal, v::pl), Value(-4)) << i;
        EXPECT_EQ(at(coal)[v::alarm][0], Value(10)) << i;
    }
    Value back = Var(bbq, v::bck);
    EXPECT_EQ(Var(back, v::object_index), Value(o::obj_bbq_back.index));
    EXPECT_EQ(Var(back, v::creator), Var(bbq, v::id));
    EXPECT_EQ(Var(back, v::layer), Value(b::layer_get_id("bg_instances")));
    game.Step(20);
    EXPECT_EQ(Var(back, v::x), Var(bbq, v::x)) << "the back keeps to the barbecue";
    EXPECT_EQ(Var(back, v::image_angle), Var(bbq, v::image_angle));
}

// Full loudness within 100 pixels of the listener, fading to nothing over the next 600; the loop is
// started once and given the gain of every step.
TEST_F(Barbecue, TheLoopFollowsTheListenersDistance) {
    Value bbq = PutDown(kBbq, 1000, kBbqY);
    const double cases[][2] = {{100, 1}, {400, 0.5}, {700, 0}, {1000, 0}, {0, 1}};
    for (const auto& c : cases) {
        ListenAt(Num(bbq, v::x) + c[0], Num(bbq, v::y));
        StepEvent(bbq);
        auto plays = PlaysOf(bbq);
        ASSERT_EQ(plays.size(), 1u) << c[0];
        EXPECT_EQ(plays[0].sound, 255);
        EXPECT_NEAR(std::max(plays[0].gain, 0.0), c[1], 1e-6) << c[0] << " pixels away";
    }
    voices->End(PlaysOf(bbq)[0].voice);
    StepEvent(bbq);
    EXPECT_EQ(SoundsOf(bbq), (std::vector<double>{255, 255})) << "started again once it has ended";
}

// At rest on a part it keeps its latch and stays silent; falling onto one it knocks once while the
// knock plays.
TEST_F(Barbecue, ItKnocksWhenItHitsSomething) {
    Value bbq = PutDown(kBbq, 1000, kBbqY);
    game.Step(150);
    EndSounds(bbq);
    const int before = Knocks(bbq);
    game.Step(30);
    EXPECT_EQ(Num(bbq, v::col), 1) << "resting on the floor";
    EXPECT_LE(Num(bbq, v::phy_speed), 0.5);
    EXPECT_EQ(Knocks(bbq), before) << "silent at rest";

    Value falling = PutDown(kBbq, 2400, 600);
    ASSERT_TRUE(StepUntil([&] { return Knocks(falling) > 0; }, 90));
    game.Step(60);
    EXPECT_EQ(Knocks(falling), 1) << "no knock while the last one plays";
}

// A car leaves its player on the barbecue and its coals; a driver on foot leaves nothing.
TEST_F(Barbecue, ACarLeavesItsPlayerOnTheBarbecueAndItsCoals) {
    Value bbq = PutDown(kBbq, 1000, kBbqY);
    Value driver = Join(1, 3000, 1100, 0);
    Value car = Join(2, 3400, 1100, 1);
    Collide(bbq, driver, 98);
    EXPECT_EQ(Var(bbq, v::pl), Value(-4)) << "a driver on foot";
    Value gone = Var(bbq, v::coal)[2];
    b::instance_destroy(gone);
    Collide(bbq, car, 98);
    EXPECT_EQ(Var(bbq, v::pl), Value(2));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Var(Var(bbq, v::coal)[i], v::pl), Value(2)) << i;
    // A coal a car touches takes its player too.
    Value coal = Var(bbq, v::coal)[0];
    Collide(coal, driver, 98);
    EXPECT_EQ(Var(coal, v::pl), Value(2));
    Value other = Join(3, 2600, 1100, 1);
    Collide(coal, other, 98);
    EXPECT_EQ(Var(coal, v::pl), Value(3));
}

// Destroyed, it stops its loop and leaves its coals; its back goes at the next end step. Taking the
// back away takes the barbecue with it.
TEST_F(Barbecue, DestroyedItsCoalsStay) {
    Value bbq = PutDown(kBbq, 1000, kBbqY);
    game.Step(1);
    Value back = Var(bbq, v::bck);
    Value coals[3];
    for (int i = 0; i < 3; ++i) coals[i] = Var(bbq, v::coal)[i];
    const double loop = PlaysOf(bbq)[0].voice;
    Value emitter = Var(bbq, v::emitter);
    b::instance_destroy(bbq);
    EXPECT_TRUE(voices->stopped.count(loop));
    EXPECT_FALSE(b::audio_emitter_exists(emitter));
    for (const Value& coal : coals) EXPECT_TRUE(Exists(coal));
    EXPECT_TRUE(Exists(back));
    game.Step(1);
    EXPECT_FALSE(Exists(back));
    for (const Value& coal : coals) EXPECT_TRUE(Exists(coal));

    Value second = PutDown(kBbq, 2000, kBbqY);
    b::instance_destroy(Var(second, v::bck));
    EXPECT_FALSE(Exists(second));
}

class Coals : public PropsRoom {
protected:
    static Value Coal(double x, double y) { return b::instance_create_layer(x, y, "instances", o::obj_coal); }
};

// The first puff comes ten steps after the coal is made: four particles of slow smoke up to 24
// pixels either side and 36 above; the next a sixth to half a second later.
TEST_F(Coals, SmokeFromTheTenthStep) {
    Value coal = Coal(1000, 1100);
    CallRecorder rec({"part_particles_create"});
    std::vector<int> puffs;
    for (int frame = 1; frame <= 60; ++frame) {
        rec.Clear();
        game.Step(1);
        int smoke = 0;
        for (const RecordedCall& c : rec.Of("part_particles_create"))
            if (c.self == Num(coal, v::id) && c.args[3] == global[g::slowsmoke]) ++smoke;
        if (smoke) {
            EXPECT_EQ(smoke, 4) << frame;
            puffs.push_back(frame);
        }
    }
    ASSERT_GE(puffs.size(), 2u);
    EXPECT_EQ(puffs[0], 10);
    for (size_t k = 1; k < puffs.size(); ++k) {
        EXPECT_GE(puffs[k] - puffs[k - 1], 5) << k;
        EXPECT_LE(puffs[k] - puffs[k - 1], 15) << k;
    }
}

// Wood under a coal makes it a fire starter; the player it carries is credited once and forgotten.
// The build phase clears both in every step.
TEST_F(Coals, TouchingWoodCreditsItsPlayerOnce) {
    Value car = Join(0, 3400, 1100, 1);
    at(car)[v::firestart] = 0;
    Value log = PutDown(kLog, 1000, kFloorTop - 24);
    Value coal = Coal(1000, kFloorTop - 48);
    at(coal)[v::pl] = 0;
    StepEvent(coal);
    EXPECT_EQ(Num(coal, v::firestart), 1);
    EXPECT_EQ(Num(car, v::firestart), 1) << "the player it carried";
    EXPECT_EQ(Num(coal, v::pl), -4);
    at(car)[v::firestart] = 0;
    StepEvent(coal);
    EXPECT_EQ(Num(car, v::firestart), 0) << "credited once";

    o::obj_control[v::build] = 1;
    at(coal)[v::pl] = 0;
    StepEvent(coal);
    EXPECT_EQ(Num(coal, v::firestart), 0);
    EXPECT_EQ(Num(coal, v::pl), -4);
    o::obj_control[v::build] = 0;
    EXPECT_TRUE(Exists(log));

    // Away from wood a coal starts nothing.
    Value cold = Coal(2000, kFloorTop - 48);
    StepEvent(cold);
    EXPECT_EQ(Num(cold, v::firestart), 0);
}

// A barbecue's coal sounds once, the first time it lies beyond 100 pixels of its barbecue; a coal
// of no barbecue never.
TEST_F(Coals, AFallenCoalSoundsOnce) {
    Value bbq = PutDown(kBbq, 1000, kBbqY);
    Value coal = Var(bbq, v::coal)[0];
    Value plain = Coal(3000, 600);
    auto out = [&](double gap) {
        Put(coal, Num(bbq, v::bbox_left) - gap - 12, Num(bbq, v::y));
        StepEvent(coal);
    };
    out(90);
    EXPECT_EQ(SoundsOf(coal), std::vector<double>{}) << "90 pixels off";
    out(150);
    EXPECT_EQ(SoundsOf(coal), std::vector<double>{256});
    EXPECT_EQ(Num(coal, v::out), 1);
    EndSounds(coal);
    out(20);
    out(300);
    EXPECT_EQ(SoundsOf(coal), std::vector<double>{256}) << "once";
    for (int k = 0; k < 3; ++k) StepEvent(plain);
    EXPECT_TRUE(SoundsOf(plain).empty());
}

// A burning coal (nothing in play lights one) flames at each puff, half a second apart, and
// burns away after 200 of them.
TEST_F(Coals, ABurningCoalBurnsAway) {
    Value coal = Coal(1000, kFloorTop - 8);
    at(coal)[v::fire] = 1;
    at(coal)[v::timer] = 2;
    CallRecorder rec({"part_particles_create"});
    Run(coal, k::ev_alarm, 0);
    std::vector<std::pair<double, double>> flames;
    for (const RecordedCall& c : rec.Of("part_particles_create"))
        if (c.args[3] != global[g::slowsmoke]) flames.push_back({c.Arg(3), c.Arg(4)});
    const double red = Value(global[g::flamered][4]).Real(), yellow = Value(global[g::flameyel][4]).Real();
    EXPECT_EQ(flames, (std::vector<std::pair<double, double>>{{red, 4}, {yellow, 5}, {red, 2}, {yellow, 1}}));
    EXPECT_EQ(Num(coal, v::timer), 1);
    EXPECT_EQ(Value(at(coal)[v::alarm][0]), Value(15)) << "half a second";
    Run(coal, k::ev_alarm, 0);
    EXPECT_FALSE(Exists(coal));
}

}  // namespace
}  // namespace props_test
