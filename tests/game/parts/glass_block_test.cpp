// The glass block at room speed 60: hits through its collision events and its call body, the two
// cracks with their fixtures and splinters, ramming, lightning and the shattering.
#include <algorithm>
#include <cmath>

#include "parts_fixture.h"

namespace parts_test {
namespace {

// Events and scripts are run directly on the block, so one call is one hit and no game step passes
// in between. Sound calls are answered by a spy, which lets the tests count what was played on
// which emitter.
class GlassBlock : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        // With this at 1 a destroyed block makes no splinters, as the rebuilding test shows, so
        // the other tests need it at 0.
        global[g::reloading_level] = 0;
        sounds = std::make_unique<Spy>(
            std::vector<std::string>{"audio_play_sound_on", "audio_sound_gain"},
            std::map<std::string, Spy::StandIn>{
                {"audio_play_sound_on", [this](const std::vector<Value>&) { return Value(++lastSound); }},
                {"audio_sound_gain", [](const std::vector<Value>&) { return Value(0); }}});
    }
    void TearDown() override {
        // The spy goes before the base fixture is torn down, the reverse of the order in SetUp.
        sounds.reset();
        PartsTest::TearDown();
    }

    Value Block() {
        Value id = Make(o::obj_glassblock, kX, kY);
        // A builder other than 0, so that finding 2 on a splinter shows it was handed over.
        at(id)[v::builder] = 2;
        return id;
    }
    // Only the partner's object index is given; no second instance has to touch the block.
    static void Hit(const Value& block, double partner) { Perform(block, k::ev_collision, partner); }
    // The splinters made so far, as offsets from the block's origin.
    static std::vector<std::pair<double, double>> Splinters() {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < b::instance_number(o::obj_glass_debris).Int(); ++i) {
            Value d = b::instance_find(o::obj_glass_debris, i);
            out.push_back({Var(d, v::x).Real() - kX, Var(d, v::y).Real() - kY});
        }
        // Sorted so that the result does not depend on the order of creation. Duplicates stay,
        // which the shattering test relies on.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Gives -1 unless the body has exactly one polygon fixture. A crack that added its new shape
    // without removing the old one would leave two, and so fail any comparison with 3 or 4.
    static int Corners(const Value& block) {
        std::vector<b2Fixture*> fixtures = Fixtures(block);
        if (fixtures.size() != 1 || fixtures[0]->GetShape()->GetType() != b2Shape::e_polygon) return -1;
        return static_cast<const b2PolygonShape*>(fixtures[0]->GetShape())->m_count;
    }

    static constexpr double kX = 900, kY = 500;
    // bbox_top is 48 px below the sprite's top in every look: the splinter rows' heights.
    static constexpr double kFirstRow = -96 + 48 + 80, kSecondRow = -96 + 48 + 40;
    std::unique_ptr<Spy> sounds;
    double lastSound = 500;
};

using Rows = std::vector<std::pair<double, double>>;

TEST_F(GlassBlock, AFreshBlock) {
    Value block = Block();
    EXPECT_EQ((std::vector<Value>{Var(block, v::hp), Var(block, v::state), Var(block, v::w), Var(block, v::h),
                                  Var(block, v::cat), Var(block, v::part), Var(block, v::car), Var(block, v::deb)}),
              (std::vector<Value>{120, 1, 2, 2, 0, 5, -4, -4}));
    EXPECT_TRUE(b::audio_emitter_exists(Var(block, v::emitter)));
    // Must be an ASSERT, because the lines after it dereference the body.
    ASSERT_NE(Body(block), nullptr);
    EXPECT_EQ(Body(block)->GetType(), b2_staticBody);
    EXPECT_EQ(Corners(block), 4);
    b2Fixture* f = Fixtures(block)[0];
    EXPECT_NEAR(f->GetRestitution(), 0.01f, 1e-6);
    EXPECT_NEAR(f->GetFriction(), 0.1f, 1e-6);
    EXPECT_EQ(f->GetFilterData().groupIndex, 1);
    // The intact square spans sprite pixels 48 to 144 around the origin at 96.
    EXPECT_TRUE(Covers(block, kX - 40, kY + 40));
    // The square reaches 48 pixels either side of the origin (144 - 96), so 40 lies inside it and
    // 56 outside.
    EXPECT_FALSE(Covers(block, kX - 56, kY));
}

TEST_F(GlassBlock, FortyPlayerReportsCrackIt) {
    Value block = Block();
    // Each report costs 1.5: 39 of them take 120 down to 61.5, still above the first threshold,
    // and the fortieth lands on 60 exactly.
    for (int i = 0; i < 39; ++i) Hit(block, o::obj_player.index);
    EXPECT_EQ(Var(block, v::state), Value(1));
    EXPECT_NEAR(Var(block, v::hp).Real(), 61.5, 1e-9);
    Hit(block, o::obj_player.index);
    EXPECT_EQ(Var(block, v::state), Value(2));
    EXPECT_EQ(Var(block, v::sprite_index), Value(251));
    EXPECT_EQ(Corners(block), 4);
    // The row's offset works out as -96 + 48 + 80 = 32, so the three splinters lie 32 pixels below
    // the block's origin.
    EXPECT_EQ(Splinters(), (Rows{{0, kFirstRow}, {16, kFirstRow}, {32, kFirstRow}}));
    EXPECT_EQ(Var(Var(block, v::deb), v::builder), Value(2)) << "a crack's splinters carry the builder";
    // The cracked look's lower edge slopes from 88 to 104 sprite px.
    EXPECT_TRUE(Covers(block, kX + 40, kY - 16));
    // This point is sprite pixel 116, below the whole of the sloping edge, though the intact
    // square reached down to 144. It shows that the fixture was replaced along with the sprite.
    EXPECT_FALSE(Covers(block, kX + 40, kY + 20));
    // Wheels wear it down at the same pace.
    for (int i = 0; i < 27; ++i) Hit(block, o::obj_wheel_parent.index);
    EXPECT_EQ(Var(block, v::state), Value(3));
    EXPECT_TRUE(b::instance_exists(block));
}

TEST_F(GlassBlock, HitsOfFixedSize) {
    Value bullet = Block();
    Hit(bullet, o::obj_tankbullet.index);
    // A bullet costs 25, too little to reach the first crack.
    EXPECT_EQ(Var(bullet, v::hp), Value(95));
    EXPECT_EQ(Var(bullet, v::state), Value(1));
    EXPECT_EQ(Var(bullet, v::sprite_index), Value(250));
    EXPECT_TRUE(Splinters().empty());
    b::instance_destroy(bullet);
    sounds->calls.clear();
    // The index never advances: each pass destroys the first splinter left, and the count shrinks
    // until none remain. Counting up while destroying would skip some.
    for (int i = 0; i < b::instance_number(o::obj_glass_debris).Int();) b::instance_destroy(b::instance_find(o::obj_glass_debris, 0));

    Value ball = Block();
    Hit(ball, o::obj_kogel.index);
    EXPECT_EQ(Var(ball, v::hp), Value(60));
    EXPECT_EQ(Var(ball, v::state), Value(2)) << "60 counts as 60 or less";
    EXPECT_EQ(Splinters().size(), 3u);
}

TEST_F(GlassBlock, AHitPastBothThresholdsMakesOnlyTheSecondCrack) {
    Value block = Block();
    at(block)[v::hp] = 61;
    // The script acts on the instance it runs in, hence the TSL_WITH. 61 less 41 leaves 20, which
    // is past 60 and on the second threshold in one hit.
    TSL_WITH(block) { s::scr_glassblock_collide(41); }
    EXPECT_EQ(Var(block, v::hp), Value(20));
    EXPECT_EQ(Var(block, v::state), Value(3));
    EXPECT_EQ(Var(block, v::sprite_index), Value(252));
    EXPECT_EQ(Corners(block), 3);
    // Three splinters only, at -96 + 48 + 40 = -8. A first crack made on the way would have added
    // three more at 32.
    EXPECT_EQ(Splinters(), (Rows{{0, kSecondRow}, {16, kSecondRow}, {32, kSecondRow}}));
    EXPECT_TRUE(b::instance_exists(block));
}

TEST_F(GlassBlock, AHitBelowNothingCracksThenShatters) {
    Value block = Block();
    // Kept now, because the block and its variables are gone after the hit.
    Value emitter = Var(block, v::emitter);
    TSL_WITH(block) { s::scr_glassblock_collide(125); }
    EXPECT_FALSE(b::instance_exists(block));
    // 120 less 125 is -5. The second crack gives three splinters, and the shattering adds two more
    // at the offsets 0 and 16, which is why those appear twice.
    EXPECT_EQ(Splinters(), (Rows{{0, kSecondRow}, {0, kSecondRow}, {16, kSecondRow}, {16, kSecondRow}, {32, kSecondRow}}));
    // Splinters clink on emitters of their own; the block's sounds are those on its emitter.
    std::vector<Spy::Call> plays = sounds->Of("audio_play_sound_on");
    std::erase_if(plays, [&](const Spy::Call& c) { return c.Arg(0) != emitter.Real(); });
    ASSERT_EQ(plays.size(), 2u);
    for (const Spy::Call& c : plays) {
        EXPECT_EQ(c.Arg(0), emitter.Real());
        EXPECT_TRUE(c.Arg(1) >= 250 && c.Arg(1) <= 252) << c.Arg(1);
        EXPECT_EQ(c.Arg(2), 0);
        EXPECT_EQ(c.Arg(3), 1);
    }
    size_t gains = 0;
    bool onBlock = false;
    // A gain call names a sound handle and not an emitter, so it is credited to the play before
    // it. The calls must therefore be walked in the order they were made.
    for (const Spy::Call& c : sounds->calls) {
        if (c.name == "audio_play_sound_on") onBlock = c.Arg(0) == emitter.Real();
        else if (c.name == "audio_sound_gain" && onBlock) ++gains;
    }
    EXPECT_EQ(gains, 2u);
    EXPECT_FALSE(b::audio_emitter_exists(emitter));
}

// A car sensor over the block shatters it when its car goes faster than 20; the roof sensor's car
// counts when both overlap.
TEST_F(GlassBlock, RammingCarsAndLightningShatterIt) {
    // Makes a body that moves at a given phy_speed. It is first set to 1 in Box2D's units to read
    // what phy_speed makes of that, then the wanted speed is divided by the reading. The fixture
    // must be bound before this, so that the body has a mass.
    auto car = [&](double speed) {
        Value id = Make(o::obj_dynamic_parent, 100, 100);
        Value fix = b::physics_fixture_create();
        CallBuiltin("physics_fixture_set_circle_shape", id, {fix, 10});
        b::physics_fixture_set_density(fix, 1);
        b::physics_fixture_bind(fix, id);
        b::physics_fixture_delete(fix);
        Body(id)->SetLinearVelocity(b2Vec2(1, 0));
        double unit = Var(id, v::phy_speed).Real();
        Body(id)->SetLinearVelocity(b2Vec2((float)(speed / unit), 0));
        return id;
    };
    // Sits right on the block's origin; the car, parked far away at (100, 100), is reached only
    // through `creator`.
    auto sensor = [&](ObjectId object, const Value& creator) {
        Value id = Make(object, kX, kY);
        at(id)[v::sprite_index] = 237;
        at(id)[v::creator] = creator;
        return id;
    };
    // A negative speed means no sensor of that kind. `splinters` is also the number of sounds
    // expected on the block's emitter.
    struct Case { const char* name; double frontSpeed, roofSpeed; bool cracked, shatters; int splinters; };
    const Case cases[] = {
        {"front at 20", 20, -1, false, false, 0},
        {"front at 20.01", 20.01, -1, false, true, 4},
        {"roof at 25", -1, 25, false, true, 4},
        {"slow roof wins over a fast front", 30, 5, false, false, 0},
        {"fast roof wins over a slow front", 5, 30, false, true, 4},
        {"cracked once", 30, -1, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value block = Block();
        // 60 damage brings the block to its first crack. The splinters and sounds of that are
        // cleared next, so the counts below belong to the step alone.
        if (c.cracked) TSL_WITH(block) { s::scr_glassblock_collide(60); }
        for (int i = 0; i < b::instance_number(o::obj_glass_debris).Int();) b::instance_destroy(b::instance_find(o::obj_glass_debris, 0));
        sounds->calls.clear();
        std::vector<Value> made;
        if (c.frontSpeed >= 0) made.push_back(sensor(o::obj_frontrearcol, car(c.frontSpeed)));
        if (c.roofSpeed >= 0) made.push_back(sensor(o::obj_roofcol, car(c.roofSpeed)));
        // Read before the step, which may destroy the block.
        double emitter = Var(block, v::emitter).Real();
        Perform(block, k::ev_step, 0);
        EXPECT_EQ(!b::instance_exists(block), c.shatters);
        EXPECT_EQ(Splinters().size(), (size_t)c.splinters);
        std::vector<Spy::Call> plays = sounds->Of("audio_play_sound_on");
        EXPECT_EQ(std::count_if(plays.begin(), plays.end(), [&](const Spy::Call& p) { return p.Arg(0) == emitter; }),
                  c.splinters);
        // A block that survived would still stand at the same place in the next case. The
        // splinters are cleared after this, since destroying a block can make some.
        if (!c.shatters) b::instance_destroy(block);
        for (const Value& s : made) {
            // The car goes first, while its sensor still exists to name it.
            b::instance_destroy(at(s)[v::creator]);
            b::instance_destroy(s);
        }
        for (int i = 0; i < b::instance_number(o::obj_glass_debris).Int();) b::instance_destroy(b::instance_find(o::obj_glass_debris, 0));
    }

    Value block = Block();
    // At 300 pixels the bolt misses the block; moved to 10 it overlaps, and an uncracked block
    // shatters into four splinters, as when rammed.
    Value bolt = Make(o::obj_lightning, kX + 300, kY);
    at(bolt)[v::sprite_index] = 237;
    Perform(block, k::ev_step, 0);
    EXPECT_TRUE(b::instance_exists(block));
    at(bolt)[v::x] = kX + 10;
    Perform(block, k::ev_step, 0);
    EXPECT_FALSE(b::instance_exists(block));
    EXPECT_EQ(Splinters().size(), 4u);
}

TEST_F(GlassBlock, ALevelBeingRebuiltMakesNoSplinters) {
    Value block = Block();
    Value emitter = Var(block, v::emitter);
    // Raised only once the block stands, so that it is the destruction alone that meets it.
    global[g::reloading_level] = 1;
    b::instance_destroy(block);
    EXPECT_TRUE(Splinters().empty());
    EXPECT_TRUE(sounds->Of("audio_play_sound_on").empty());
    EXPECT_FALSE(b::audio_emitter_exists(emitter)) << "the emitter is freed all the same";
}

// A hit names its block by start position; a peer without that block, or a call that does not
// carry numbers, changes nothing.
TEST_F(GlassBlock, RemoteHitsFindTheirBlockByStartPosition) {
    Value block = Block();
    // After the move both blocks stand at the same spot and differ only in where they started, so
    // a search by current position could not tell them apart.
    Value moved = Make(o::obj_glassblock, kX + 400, kY);
    at(moved)[v::x] = kX;   // where it is now does not matter, only where it started
    s::__lf_scr_glassblock_collide_(kX + 400, kY, 30);
    EXPECT_EQ(Var(moved, v::hp), Value(90));
    EXPECT_EQ(Var(block, v::hp), Value(120));
    // One pixel off finds no block. The calls after it do name the block's place or its text form,
    // but carry text, NaN or infinity, and the block must keep its full 120.
    s::__lf_scr_glassblock_collide_(kX + 1, kY, 30);
    s::__lf_scr_glassblock_collide_(kX, kY, "30");
    s::__lf_scr_glassblock_collide_("900", kY, 30);
    s::__lf_scr_glassblock_collide_(kX, kY, std::nan(""));
    s::__lf_scr_glassblock_collide_(kX, kY, INFINITY);
    EXPECT_EQ(Var(block, v::hp), Value(120));
    EXPECT_EQ(Var(block, v::state), Value(1));
    EXPECT_TRUE(b::instance_exists(block));
    // A well-formed call still gets through after the ignored ones: 120 less 70 is 50, enough for
    // the first crack.
    s::__lf_scr_glassblock_collide_(kX, kY, 70);
    EXPECT_EQ(Var(block, v::state), Value(2));
}

}  // namespace
}  // namespace parts_test
