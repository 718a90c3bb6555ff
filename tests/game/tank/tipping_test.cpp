// A tank as its player aims and drives it, on the cars' room's floor, on a ramp and beside a wall:
// turning the cannon through its whole range and back, from either facing, never turns the tank
// over; the tank's hint names the key that lifts a barrel pointing ahead, and that key lifts it;
// and the drive keys held for two seconds from rest carry the tank at least its own length.
#include <cstdio>
#include <string>

#include "tank_room.h"

namespace tank_test {
namespace on_its_tracks {

constexpr int kRightArrow = 39, kLeftArrow = 37;   // the keyboard layout's right-stick keys
constexpr int kLowerKey = kRightArrow, kRaiseKey = kLeftArrow;   // as a tank facing right takes them
constexpr int kRightKey = 68, kLeftKey = 65;    // D and A
constexpr double kMuzzle = 84;                  // the barrel's end from the cannon's origin

class TankOnItsTracks : public TankRoom {
protected:
    void TearDown() override {
        for (int key : {kLowerKey, kRaiseKey, kRightKey, kLeftKey}) game.KeyUp(key);
        TankRoom::TearDown();
    }
    // The tank's turn from level, -180 to 180.
    static double Tilt(const Value& tank) {
        double r = Real(tank, v::phy_rotation);
        while (r > 180) r -= 360;
        while (r <= -180) r += 360;
        return r;
    }
    static void Face(const Value& tank, bool left) {
        at(tank)[v::flipx] = left ? 1 : -1;
        TSL_WITH(tank) { s::scr_flip_car(); }
    }
    // The barrel's end in the room.
    static double MuzzleX(const Value& cannon) {
        return Real(cannon, v::x) + Value(b::lengthdir_x(kMuzzle, -Real(cannon, v::phy_rotation))).Real();
    }
    static double MuzzleY(const Value& cannon) {
        return Real(cannon, v::y) + Value(b::lengthdir_y(kMuzzle, -Real(cannon, v::phy_rotation))).Real();
    }
    // Holds `key` for `frames`; the most the tank turned away from `rest` meanwhile.
    double Hold(const Value& tank, int key, int frames, double rest) {
        game.KeyDown(key);
        double most = 0;
        for (int k = 0; k < frames; ++k) {
            Frames(1);
            most = std::max(most, std::abs(std::remainder(Tilt(tank) - rest, 360.0)));
        }
        game.KeyUp(key);
        return most;
    }
    // The text of the tank's hint box as its interface draws it (a boxed text is upper-cased; the
    // last is the one drawn, after those of the boxes it keeps clear of).
    static std::string Hint(const Value& tank) {
        CallRecorder rec({"string_upper"});
        Event(tank, k::ev_draw, 64);
        std::string hint;
        for (const RecordedCall& c : rec.calls)
            if (!c.args.empty() && is_string(c.args[0]) && c.args[0].Text()) {
                std::string t = c.args[0].Text();
                if (t.find("raise barrel") != std::string::npos) hint = t;
            }
        return hint;
    }
    // A static piece whose box's foot stands on the floor, its left side at `left`.
    static Value OnTheFloor(ObjectId piece, double left) {
        Value probe = Make(piece, 0, 0);
        const double dx = Real(probe, v::x) - Real(probe, v::bbox_left);
        const double dy = Real(probe, v::bbox_bottom) - Real(probe, v::y);
        b::instance_destroy(probe);
        return Make(piece, left + dx, kFloorTop - dy);
    }
};

// Twice down to the end, up to the other end and back, in each place and facing: the tank leans
// no more than 10 degrees from where it came to rest (a barrel forced into a wall or a slope
// levered it 23 to 26 degrees up on one track), and ends as it stood.
TEST_F(TankOnItsTracks, TheWholeRangeAgainstFlatGroundASlopeAndAWall) {
    struct Place {
        const char* what;
        ObjectId piece;
        double pieceLeft;   // from the tank's x
        double dropFrom;    // the tank's height above the floor when let go
        double otherLeft = 0;   // a second piece, when not 0
    };
    const Place places[] = {
        {"flat ground", o::obj_platform_6x1, 0, 28},
        {"a slope", o::obj_ramp_6x4, -144, 260},
        {"a gentle slope", o::obj_ramp_6x2, -144, 200},
        {"a wall ahead", o::obj_platform_6x6, 70, 28},
        {"a wall behind", o::obj_platform_6x6, -70 - 288, 28},
        {"between two walls", o::obj_platform_6x6, 60, 28, -60 - 288},
        {"a slope rising ahead", o::obj_ramp_6x4, 55, 28},
        {"a slope rising behind", o::obj_ramp_6x4_flip, -55 - 288, 28},
    };
    const double x = 2400;
    for (const Place& p : places) {
        for (bool left : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (left ? ", facing left" : ", facing right"));
            std::vector<Value> pieces;
            if (p.piece.index != o::obj_platform_6x1.index) pieces.push_back(OnTheFloor(p.piece, x + p.pieceLeft));
            if (p.otherLeft != 0) pieces.push_back(OnTheFloor(p.piece, x + p.otherLeft));
            Value tank = Tank(0, x, kFloorTop - p.dropFrom);
            Frames(2);
            Face(tank, left);
            Frames(30);
            // At rest on its track wheels the body keeps a creep of a fiftieth of a pixel a step
            // (a pixel in some 3 seconds).
            for (int k = 0; k < 300 && std::abs(Real(tank, v::phy_speed)) > 0.05; ++k) Frames(1);
            ASSERT_LT(std::abs(Real(tank, v::phy_speed)), 0.05) << "the tank came to rest";
            const double rest = Tilt(tank);
            double most = 0;
            for (int sweep = 0; sweep < 2; ++sweep) {
                most = std::max(most, Hold(tank, kLowerKey, 40, rest));
                most = std::max(most, Hold(tank, kRaiseKey, 80, rest));
                most = std::max(most, Hold(tank, kLowerKey, 40, rest));
            }
            Frames(30);
            EXPECT_LT(most, 10) << "the tank leant over";
            EXPECT_NEAR(std::remainder(Tilt(tank) - rest, 360.0), 0, 5) << "the tank ends as it stood";
            b::instance_destroy(tank);
            for (const Value& piece : pieces) b::instance_destroy(piece);
            global[g::playercount] = 0;
            Frames(1);
        }
    }
}

// The tank's hint names the control that lifts its barrel: the left arrow key on a tank facing
// right and the right one on a tank facing left (the keys turn the barrel the same way on the
// screen whichever way the tank faces), the stick's direction for a pad's tank. With the barrel
// turned ahead by the other key, the key named lifts it.
TEST_F(TankOnItsTracks, TheHintNamesTheKeyThatRaisesTheBarrel) {
    global[g::gameroom] = global[g::room];
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        Value tank = Tank(0, left ? 1400 : 2400);
        Value pads = Tank(1, left ? 2000 : 3000);
        Frames(2);
        Face(tank, left);
        Face(pads, left);
        Frames(20);
        at(tank)[v::showinfo] = 1;
        at(tank)[v::info] = 0;
        at(pads)[v::showinfo] = 1;
        at(pads)[v::info] = 0;
        EXPECT_EQ(Hint(tank), std::string("raise barrel: ") + (left ? "Right" : "Left"));
        EXPECT_EQ(Hint(pads), std::string("raise barrel: stick ") + (left ? "right" : "left"));
        const int raise = left ? kRightArrow : kLeftArrow, lower = left ? kLeftArrow : kRightArrow;
        Value cannon = Cannon(tank);
        const double upY = MuzzleY(cannon);
        Hold(tank, lower, 20, 0);
        Frames(10);
        const double aheadX = MuzzleX(cannon) - Real(cannon, v::x), aheadY = MuzzleY(cannon);
        EXPECT_GT(aheadY, upY + 20) << "turned down";
        EXPECT_GT(left ? -aheadX : aheadX, 40) << "towards the front";
        Hold(tank, raise, 10, 0);
        Frames(10);
        EXPECT_LT(MuzzleY(cannon), aheadY - 10) << "lifted by the key the hint names";
        // A hint of another kind is not covered by it.
        at(tank)[v::info] = 5;
        EXPECT_EQ(Hint(tank).find("raise barrel"), std::string::npos);
        b::instance_destroy(tank);
        b::instance_destroy(pads);
        global[g::playercount] = 0;
    }
}

// From rest on flat ground, two seconds of each drive key.
TEST_F(TankOnItsTracks, TwoSecondsOfDrivingFromRestCoverItsLength) {
    const int speed = Value(global[g::room_speed]).Int();
    for (int key : {kRightKey, kLeftKey}) {
        SCOPED_TRACE(key == kRightKey ? "right" : "left");
        Value tank = Tank(0, 1900);
        Frames(45);
        const double length = Real(tank, v::bbox_right) - Real(tank, v::bbox_left);
        const double from = Real(tank, v::x);
        game.KeyDown(key);
        Frames(2 * speed);
        game.KeyUp(key);
        const double moved = std::abs(Real(tank, v::x) - from);
        printf("moved %.0f px in 2 s, the tank %.0f px long\n", moved, length);
        EXPECT_GE(moved, length);
        b::instance_destroy(tank);
        global[g::playercount] = 0;
        Frames(2);
    }
}

}  // namespace on_its_tracks
}  // namespace tank_test
