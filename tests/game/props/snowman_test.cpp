// The snowman: its head resting on its body, a knock of more than 4 costing hit points (through
// the hit body every contact sends), the chunks body and head break into, the head that outlives
// its body, and a snowman taken away while a level is loaded.
#include "props_room.h"

namespace props_test {
namespace {

constexpr double kSnowmanY = kFloorTop - 48;

class Snowman : public PropsRoom {
protected:
    // A knock that changes the instance's speed by `change` since its last end step.
    static void Knock(const Value& id, double change) {
        at(id)[v::spd_prev] = Num(id, v::phy_speed) + change;
        Collide(id, id, 265);
        if (Exists(id)) at(id)[v::spd_prev] = Num(id, v::phy_speed);
    }
};

TEST_F(Snowman, ItStandsWithItsHeadOnIt) {
    Value body = PutDown(kSnowman, 1000, kSnowmanY);
    Value head = Var(body, v::head);
    EXPECT_EQ(Var(head, v::object_index), Value(o::obj_snowman_head.index));
    EXPECT_EQ(Var(head, v::creator), Var(body, v::id));
    EXPECT_EQ(Var(head, v::layer), Value(b::layer_get_id("foreground")));
    for (const Value& id : {body, head}) {
        EXPECT_EQ(Var(id, v::hp), Value(30));
        EXPECT_EQ(Var(id, v::cat), Value(4));
        EXPECT_EQ(Var(id, v::part), Value(6));
        ASSERT_NE(Body(id), nullptr);
        EXPECT_EQ(Body(id)->GetType(), b2_dynamicBody);
    }
    game.Step(90);
    EXPECT_EQ(Num(body, v::hp), 30) << "at rest nothing is lost";
    EXPECT_EQ(Num(head, v::hp), 30);
    EXPECT_LT(Num(head, v::phy_position_y), Num(body, v::bbox_top)) << "the head rests on top";
    EXPECT_NEAR(Num(head, v::phy_position_x), Num(body, v::x), 4);
}

// A knock of exactly 4 costs nothing, 4.5 leaves 25.5 with a puff of snow and a crunch, 31 breaks a
// fresh one into its chunks: three for the body, four for the head, the last of them showing its
// first picture. Each breaks alone.
TEST_F(Snowman, KnocksAboveFourCostHitPoints) {
    Value body = PutDown(kSnowman, 1000, kSnowmanY);
    Value head = Var(body, v::head);
    game.Step(30);
    Knock(body, 4);
    EXPECT_EQ(Num(body, v::hp), 30);
    EXPECT_TRUE(SoundsOf(body).empty());
    Knock(body, 4.5);
    EXPECT_NEAR(Num(body, v::hp), 25.5, 1e-4);
    auto sounds = SoundsOf(body);
    ASSERT_EQ(sounds.size(), 2u) << "a crunch and a cry";
    EXPECT_TRUE(sounds[0] >= 317 && sounds[0] <= 319) << sounds[0];
    EXPECT_TRUE(sounds[1] >= 86 && sounds[1] <= 89) << sounds[1];
    auto sent = Sent(si::__lf_scr_snowman_collide_);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().args[3], Value(o::obj_snowman.index));

    Value fresh = PutDown(kSnowman, 2500, kSnowmanY);
    Knock(fresh, 31);
    EXPECT_FALSE(Exists(fresh));
    EXPECT_EQ(Count(o::obj_snowman_part_big), 3);
    EXPECT_TRUE(Exists(body)) << "another snowman";

    for (int n = 0; n < 4; ++n) {
        Value h = Var(PutDown(kSnowman, 600 + 700 * n, 400), v::head);
        CallRecorder made({"instance_create_layer"});
        Knock(h, 31);
        EXPECT_FALSE(Exists(h));
        std::vector<Value> chunks;
        for (const RecordedCall& c : made.Of("instance_create_layer"))
            if (c.Arg(3) == o::obj_snowman_part_head.index) chunks.push_back(Value(c.Arg(0)));
        ASSERT_EQ(chunks.size(), 4u);
        auto all = All(o::obj_snowman_part_head);
        ASSERT_GE(all.size(), 4u);
        EXPECT_EQ(Var(all.back(), v::image_index), Value(0)) << "the fourth chunk shows its first picture";
        for (const Value& c : all) b::instance_destroy(c, false);
    }
    EXPECT_TRUE(Exists(head));
}

// Breaking the body leaves the head, which falls to the floor; and the other way round.
TEST_F(Snowman, TheHeadOutlivesTheBody) {
    Value body = PutDown(kSnowman, 1000, kSnowmanY);
    Value head = Var(body, v::head);
    game.Step(30);
    b::instance_destroy(body);
    EXPECT_TRUE(Exists(head));
    game.Step(60);
    ASSERT_TRUE(Exists(head));
    EXPECT_NEAR(Num(head, v::phy_position_y), kFloorTop - 28, 3) << "down on the floor";

    Value other = PutDown(kSnowman, 2500, kSnowmanY);
    b::instance_destroy(Var(other, v::head));
    EXPECT_TRUE(Exists(other));
}

// Below the room each breaks in its end step; while a level is loaded a snowman goes without snow
// or chunks, its two emitters let go.
TEST_F(Snowman, FallingOutAndLevelLoads) {
    Value body = PutDown(kSnowman, 1000, kSnowmanY);
    Put(body, 1000, Value(global[g::room_height]).Real() + 1);
    EndStep(body);
    EXPECT_FALSE(Exists(body));
    EXPECT_EQ(Count(o::obj_snowman_part_big), 3);

    Value loaded = PutDown(kSnowman, 2000, kSnowmanY);
    Value emitter = Var(loaded, v::emitter), em = Var(loaded, v::em);
    CallRecorder rec({"part_emitter_destroy", "instance_create_layer"});
    global[g::loading_custom_level] = 1;
    b::instance_destroy(loaded);
    global[g::loading_custom_level] = 0;
    EXPECT_TRUE(rec.Of("instance_create_layer").empty()) << "no chunks";
    ASSERT_EQ(rec.Of("part_emitter_destroy").size(), 1u);
    EXPECT_EQ(rec.Of("part_emitter_destroy")[0].args[1], em);
    EXPECT_FALSE(b::audio_emitter_exists(emitter));
}

}  // namespace
}  // namespace props_test
