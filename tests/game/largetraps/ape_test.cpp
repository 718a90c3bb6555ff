// The two ape traps: the placed ape bites a car in its mouth while its jaw is nearly shut, the
// builder paid through the car's damage routine, once a second at most, and stands idle while its
// builder races; the level's ape head moves its teeth by its frame and bites a car across both;
// destroying any part of an ape takes the whole group, each once.
#include <map>

#include "large_traps_room.h"

namespace largetraps_test {
namespace {

class Ape : public LargeTraps {
protected:
    // A car of player 0 on the floor, and an ape of player 1 whose mouth, 96 deep below its
    // origin, reaches the top of the car's box while its head stays clear of the car's body.
    void SetUp() override {
        LargeTraps::SetUp();
        if (HasFatalFailure()) return;
        car = Car(0, 1500);
        Car(kBuilder, 3600);
        mouthY = Real(car, v::bbox_top) - 40;
    }
    Value PlaceApe(double builder = kBuilder) {
        Value ape = Place(o::obj_ape, 1500, mouthY, builder);
        game.Step(2);   // its teeth and background come two steps after it
        return ape;
    }
    static Value Top(const Value& ape) { return at(ape)[v::teethtop]; }
    static Value Bottom(const Value& ape) { return at(ape)[v::teethbot]; }
    static Value Back(const Value& ape) { return at(ape)[v::bck]; }

    Value car = -4;
    double mouthY = 0;
};

// A car in the mouth of the joint race's ape: bitten for 40 while the jaw's frame is below 7, its
// builder credited (15 trap points, "something between my teeth"), and again at the earliest a
// second later.
TEST_F(Ape, BitesACarInItsMouthOnceASecond) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    Value ape = Place(o::obj_ape, 1500, mouthY);
    std::vector<int> bites;
    for (int f = 1; f <= 150; ++f) {
        game.Step(1);
        if (f == 2) {
            ASSERT_TRUE(Exists(Top(ape)) && Exists(Bottom(ape)) && Exists(Back(ape)));
        }
        if (Real(car, v::criticalhp) < 100) {
            EXPECT_EQ(Real(car, v::criticalhp), 60) << "frame " << f;
            EXPECT_LT(std::floor(Real(ape, v::image_index)), 7) << "frame " << f << ": bitten with the jaw open";
            bites.push_back(f);
            Fresh(car);
        }
    }
    ASSERT_GE(bites.size(), 3u);
    for (size_t k = 1; k < bites.size(); ++k) EXPECT_GE(bites[k] - bites[k - 1], 30) << "bite " << k;
    EXPECT_EQ(Real(car, v::trapbuilder), kBuilder);
    // Each bite became the car damage routine's trap call for player 1.
    auto paid = Sent(si::__lf_scr_car_damage_2);
    ASSERT_EQ(paid.size(), bites.size());
    EXPECT_EQ(Numbers(paid[0]), (std::vector<double>{0, kBuilder}));
    EXPECT_EQ(Value(global[g::trappts][kBuilder]).Real(), 15.0 * (double)bites.size());
    EXPECT_EQ(std::string(Value(global[g::actiontxt]).Text()), "something between my teeth");
}

// One step of the ape at a frame of its jaw: the teeth stand out by the frame's offset, each from
// the ape's start, and the car in the mouth is bitten only below frame 7.
TEST_F(Ape, TheJawsFrames) {
    Value ape = PlaceApe();
    struct Case {
        double frame, offset;
        bool bites;
    };
    const Case cases[] = {{0, 0, true}, {5.5, 0, true}, {6, 12, true}, {6.9, 12, true}, {7, 24, false}, {8, 48, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        auto a = at(ape);
        a[v::image_speed] = 0;
        a[v::image_index] = c.frame;
        a[v::candamage] = 1;
        a[v::alarm][0] = -1;
        Fresh(car);
        Step(ape);
        EXPECT_NEAR(Real(Top(ape), v::phy_position_y), mouthY - c.offset, 0.01);
        EXPECT_NEAR(Real(Bottom(ape), v::phy_position_y), mouthY + c.offset, 0.01);
        EXPECT_EQ(Real(car, v::criticalhp), c.bites ? 60 : 100);
        EXPECT_EQ(Real(car, v::apeattack), c.bites ? 1 : 0);
        EXPECT_EQ(Value(a[v::alarm][0]), Value(c.bites ? 30 : -1)) << "armed again a second later";
        at(car)[v::apeattack] = 0;
    }
}

// Who the ape stands idle for: outside the joint race and the tank game, while its builder races
// or the match is paused, at frame 7 with its background stopped, biting nobody; the level's own
// ape never.
TEST_F(Ape, StandsIdleWhileItsBuilderRaces) {
    struct Case {
        const char* name;
        const char* mode;
        double builder;
        bool paused;
        bool idle;
    };
    const Case cases[] = {
        {"its builder racing", "farfaraway", kBuilder, false, true},
        {"paused", "farfaraway", kBuilder, true, true},
        {"the joint race", "alltogether", kBuilder, false, false},
        {"the level's own, paused", "farfaraway", -4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Race(c.mode);
        Value ape = PlaceApe(c.builder);
        auto a = at(ape);
        a[v::image_index] = 2;
        a[v::candamage] = 1;
        Fresh(car);
        global[g::pause] = c.paused ? 1 : 0;
        Step(ape);
        global[g::pause] = 0;
        EXPECT_EQ(Real(ape, v::idle), c.idle ? 1 : 0);
        if (c.idle) {
            EXPECT_EQ(Real(ape, v::image_index), 7);
            EXPECT_EQ(Real(ape, v::image_speed), 0);
            EXPECT_EQ(Real(Back(ape), v::image_index), 0);
            EXPECT_EQ(Real(Back(ape), v::image_speed), 0);
        } else {
            EXPECT_EQ(Real(ape, v::image_speed), 1);
        }
        EXPECT_EQ(Real(car, v::criticalhp), c.idle ? 100 : 60);
        // The level's own ape credits nobody.
        if (!c.idle && c.builder < 0) {
            EXPECT_EQ(Real(car, v::apeattack), 0);
        }
        at(car)[v::apeattack] = 0;
        b::instance_destroy(ape);
    }
}

// Destroying any one part of an ape takes the ape and the other parts with it, each once; the
// lower bar's and the ape's emitters are freed once each.
TEST_F(Ape, OnePartGoneTakesTheGroup) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        Value ape = PlaceApe();
        std::vector<Value> group = {ape, Top(ape), Bottom(ape), Back(ape)};
        const Value emitters[] = {at(ape)[v::emitter], at(Bottom(ape))[v::emitter]};
        CallRecorder freed({"audio_emitter_free"});
        b::instance_destroy(which == 0 ? Top(ape) : which == 1 ? Bottom(ape) : ape);
        for (const Value& id : group) EXPECT_FALSE(Exists(id));
        std::map<double, int> times;
        for (const RecordedCall& c : freed.calls) times[c.Arg(0)] += 1;
        for (const Value& e : emitters) EXPECT_EQ(times[e.Real()], 1);
    }
    // The background alone takes nothing with it.
    Value ape = PlaceApe();
    b::instance_destroy(Back(ape));
    EXPECT_TRUE(Exists(ape) && Exists(Top(ape)) && Exists(Bottom(ape)));
}

class ApeHead : public Ape {
protected:
    // The level's own ape head, at (x, y).
    static Value Head(double x, double y) {
        Value head = b::instance_create_layer(x, y, "instances", o::obj_ape_o);
        return head;
    }
};

// Its body: the six points of the head, taken from the sprite's origin; its teeth 96 and 192
// below its origin, made with it.
TEST_F(ApeHead, BuildsItsHeadAndTeethAtOnce) {
    Value head = Head(2000, 300);
    const double xo = Real(head, v::xoff), yo = Real(head, v::yoff);
    ASSERT_EQ(Fixtures(head).size(), 1u);
    auto* shape = static_cast<const b2PolygonShape*>(Fixtures(head)[0]->GetShape());
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < shape->m_count; ++k)
        points.push_back({std::round(shape->m_vertices[k].x / kScale), std::round(shape->m_vertices[k].y / kScale)});
    std::sort(points.begin(), points.end());
    std::vector<std::pair<double, double>> expected;
    for (auto [px, py] : {std::pair{48, 96}, {72, 48}, {144, 48}, {192, 72}, {192, 216}, {48, 216}})
        expected.push_back({px - xo, py - yo});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(points, expected);
    EXPECT_EQ(Body(head)->GetType(), b2_staticBody);
    EXPECT_EQ(Real(Top(head), v::ystart), 396);
    EXPECT_EQ(Real(Bottom(head), v::ystart), 492);
    EXPECT_EQ(Real(Top(head), v::xstart), 2000);
    for (const Value& part : {Top(head), Bottom(head), Back(head)})
        EXPECT_EQ(Value(at(part)[v::creator]), head);
}

// One step of the head at a frame: the bars close on each other by the frame's offset; a car is
// bitten only when its shape covers both bars' points (a car's shape is its hull, some 35 pixels
// high, so only a jaw nearly shut meets that).
TEST_F(ApeHead, ClosesByFrameAndBitesACarAcrossBothBars) {
    Value head = Head(1500, 800);
    struct Case {
        double frame, offset;
        double carDy;   // the car's origin below the head's
        bool bites;
    };
    const Case cases[] = {
        {0, 0, 144, false},    // the bars 96 apart, the car between them
        {6, 12, 144, false},   {6.9, 12, 144, false},
        {7, 24, 125, false},   // the upper point covered, the lower not
        {7, 24, 163, false},   // the lower point covered, the upper not
        {8, 48, 144, true},    // the bars met in the car
        {8, 48, 150, true},    {8, 48, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " at " + std::to_string(c.carDy));
        auto h = at(head);
        h[v::image_speed] = 0;
        h[v::image_index] = c.frame;
        h[v::candamage] = 0;
        // A frame for the bars to stand where the frame puts them, the car still on the floor.
        game.Step(1);
        // The car put across the bars' points at once, its box with it, before any world step
        // could push it off them.
        MoveCar(car, 1500, 800 + c.carDy);
        at(car)[v::x] = 1500;
        at(car)[v::y] = 800 + c.carDy;
        h[v::candamage] = 1;
        h[v::alarm][0] = -1;
        Fresh(car);
        Step(head);
        EXPECT_NEAR(Real(Top(head), v::phy_position_y), 896 + c.offset, 0.01);
        EXPECT_NEAR(Real(Bottom(head), v::phy_position_y), 992 - c.offset, 0.01);
        EXPECT_EQ(Real(car, v::criticalhp), c.bites ? 60 : 100);
        MoveCar(car, 1500, kCarY);
        game.Step(1);
    }
}

}  // namespace
}  // namespace largetraps_test
