// The speed cameras: a flash once a second from 48 pixels out the way the camera faces, flying 8
// pixels a step; the first car it reaches is fined 10 points (when it has them) and marked for the
// camera's builder, with the catch sounds; a flash that has stopped catches nothing more; cameras
// rest in the build phase, while paused and for their builder where players take turns.
#include "traps_room.h"

namespace traps_test {
namespace {

class SpeedCam : public Traps {
protected:
    // The flashes alive now, oldest first.
    static std::vector<Value> Flashes() { return All(o::obj_flash); }
};

// At rotation 0 the camera fires every 30 steps from (x + 48, y), the flash moving right 8 pixels
// a step; the mirrored camera fires left from x - 48.
TEST_F(SpeedCam, FiresEverySecondFromItsFront) {
    for (ObjectId camera : {o::obj_speedcam, o::obj_speedcam_flip}) {
        const bool flip = camera.index == o::obj_speedcam_flip.index;
        SCOPED_TRACE(flip ? "mirrored" : "plain");
        Value cam = Place(camera, 1800, 600, -4);
        std::vector<int> fired;
        Value last = -4;
        for (int f = 1; f <= 95; ++f) {
            game.Step(1);
            for (const Value& flash : Flashes()) {
                if (at(flash)[v::creator] != cam || flash == last) continue;
                if (last != -4 && flash.Real() < last.Real()) continue;
                last = flash;
                fired.push_back(f);
                // Made in the alarm, moved once by its own step in the same frame.
                EXPECT_NEAR(Real(flash, v::x), 1800 + (flip ? -48 - 8 : 48 + 8), 1e-6);
                EXPECT_NEAR(Real(flash, v::y), 600, 1e-6);
                EXPECT_EQ(Real(flash, v::speed), flip ? -8 : 8);
            }
        }
        ASSERT_EQ(fired.size(), 3u);
        EXPECT_EQ(fired[1] - fired[0], 30);
        EXPECT_EQ(fired[2] - fired[1], 30);
        Value flash = last;
        const double x0 = Real(flash, v::x);
        game.Step(1);
        EXPECT_NEAR(Real(flash, v::x) - x0, flip ? -8 : 8, 1e-6);
        b::instance_destroy(cam);
        TSL_WITH(o::obj_flash) { b::instance_destroy(); }
    }
}

// A camera of player 1 in front of player 0's car: the flash fines 25 points down to 15, marks the
// car for player 1 (the damage check pays "got you on camera"), and plays the catch sounds 154
// then 20; a car with 9 points keeps them. The stopped flash bursts and goes.
TEST_F(SpeedCam, TheFirstCarItReachesIsFined) {
    Car(1, 3400);
    Value car = Car(0, 1500);
    struct Case {
        double points, left;
        double builder;
        bool marked;
    };
    for (Case c : {Case{25, 15, 1, true}, Case{9, 9, 1, true}, Case{10, 0, 1, true}, Case{25, 15, -4, false}}) {
        SCOPED_TRACE(std::to_string(c.points) + " points, builder " + std::to_string((int)c.builder));
        global[g::points][0] = c.points;
        at(car)[v::trapbuilder] = -4;
        Value cam = Place(o::obj_speedcam, 1200, Real(car, v::y), c.builder);
        SoundLog sounds;
        sends->calls.clear();
        auto stopped = [] {
            for (const Value& flash : All(o::obj_flash))
                if (Real(flash, v::hit) == 1) return true;
            return false;
        };
        const int caught = StepUntil(stopped, 80);
        ASSERT_GT(caught, 0) << "no catch";
        game.Step(2);
        EXPECT_EQ(Value(global[g::points][0]).Real(), c.left);
        EXPECT_EQ(Real(car, v::trapbuilder), c.marked ? 1 : -4);
        EXPECT_EQ(Sent(si::__lf_scr_car_damage_6).size(), c.marked ? 1u : 0u);
        std::vector<int> catches;
        for (int s : sounds.Played())
            if (s == 154 || s == 20) catches.push_back(s);
        EXPECT_EQ(catches, (std::vector<int>{154, 20}));
        b::instance_destroy(cam);
        const int gone = StepUntil([] { return Count(o::obj_flash) == 0; }, 30);
        EXPECT_GT(gone, 0) << "the burst never ended";
    }
}

// A flash that has stopped (`hit`) reaching a car takes nothing and plays nothing; one spawned over
// its own camera flies on, while any other static part stops it.
TEST_F(SpeedCam, AStoppedFlashCatchesNothing) {
    Value car = Car(0, 1500);
    global[g::points][0] = 25;
    Value cam = Place(o::obj_speedcam, 1200, Real(car, v::y), 1);
    Value flash = b::instance_create_layer(Real(car, v::x), Real(car, v::y), "foreground", o::obj_flash);
    at(flash)[v::creator] = cam;
    at(flash)[v::builder] = 1;
    at(flash)[v::hit] = 1;
    SoundLog sounds;
    Event(flash, k::ev_step, k::ev_step_normal);
    EXPECT_EQ(Value(global[g::points][0]).Real(), 25);
    EXPECT_TRUE(sounds.Played().empty());
    EXPECT_EQ(Real(flash, v::sprite_index), 344);

    Value own = b::instance_create_layer(1200, Real(car, v::y), "foreground", o::obj_flash);
    at(own)[v::creator] = cam;
    at(own)[v::direction] = 0;
    at(own)[v::speed] = 8;
    Event(own, k::ev_step, k::ev_step_normal);
    EXPECT_EQ(Real(own, v::hit), 0) << "its own camera does not stop it";
    Value wall = Place(o::obj_platform_1x1, 2400, 400, -4);
    Value stopped = b::instance_create_layer(2400, 400, "foreground", o::obj_flash);
    at(stopped)[v::creator] = cam;
    Event(stopped, k::ev_step, k::ev_step_normal);
    EXPECT_EQ(Real(stopped, v::hit), 1) << "another part stops it";
    (void)wall;
}

// The build phase and a pause schedule no shot; a shot counting down as the build phase begins
// still fires once. A pause removes flashes in flight. Where players take turns the builder's
// camera rests in the race while he is there.
TEST_F(SpeedCam, RestsInTheBuildPhaseAndForItsBuilder) {
    Value cam = Place(o::obj_speedcam, 1800, 600, -4);
    game.Step(5);
    BuildPhase();
    const int before = Count(o::obj_flash);
    game.Step(60);
    EXPECT_EQ(Count(o::obj_flash), before + 1) << "the shot counting down fires once";
    EXPECT_EQ(Alarm(cam, 0), -1);
    EXPECT_EQ(Real(cam, v::idle), 1);

    Race("alltogether");
    game.Step(35);
    ASSERT_GT(Count(o::obj_flash), 0);
    global[g::pause] = 1;
    game.Step(1);
    EXPECT_EQ(Count(o::obj_flash), 0) << "a pause takes the flashes";
    EXPECT_EQ(Real(cam, v::idle), 1);
    global[g::pause] = 0;
    b::instance_destroy(cam);

    Car(1, 3400);
    Race("farfaraway");
    Value own = Place(o::obj_speedcam, 1800, 600);
    game.Step(40);
    EXPECT_EQ(Real(own, v::idle), 1);
    EXPECT_EQ(Count(o::obj_flash), 0);
    Race("alltogether");
    game.Step(40);
    EXPECT_EQ(Real(own, v::idle), 0);
    EXPECT_GT(Count(o::obj_flash), 0) << "in the joint race it fires for its builder too";
}

}  // namespace
}  // namespace traps_test
