// Drivers in the party set-up room as the packed game holds it: from each of the four starts a
// driver who walks left, never jumping, reaches a free car body and is offered it, also past
// another player's car parked in his way (he walks through cars, and stops at the first body); one
// who pushed the bodies into a pile at the wall is offered one in every frame he stands at them.
#include <cmath>

#include "course_room.h"

namespace course_test {
namespace {

constexpr int kPartySetUpRoom = 3;
constexpr int kPlainGameRoom = 8;

class SetUpRoomWalk : public CourseRoom {
protected:
    void SetUp() override {
        CourseRoom::SetUp();
        FreshRoom("alltogether");
        global[g::playercount] = 0;
        global[g::gameroom] = kPlainGameRoom;
        global[g::room] = kPartySetUpRoom;
        ASSERT_TRUE(game.StepToRoom(kPartySetUpRoom, 5));
        game.Step(1);
        const ObjectId bodies[4] = {o::obj_cardummy_0, o::obj_cardummy_1, o::obj_cardummy_2, o::obj_cardummy_3};
        for (int i = 0; i < 4; ++i) {
            body[i] = b::instance_find(bodies[i], 0);
            ASSERT_TRUE(Exists(body[i]));
            bodyX[i] = Var(body[i], v::x).Real();
        }
        const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
        for (int k = 0; k < 4; ++k) {
            Value start = b::instance_find(starts[k], 0);
            startX[k] = Var(start, v::x).Real();
            startY[k] = Var(start, v::y).Real();
        }
    }
    static bool IsBody(const Value& id) {
        return Exists(id) && Value(b::object_is_ancestor(Var(id, v::object_index), o::obj_dummy_parent.index)) > 0.5;
    }
    Value body[4];
    double bodyX[4] = {}, startX[4] = {}, startY[4] = {};
};

// From every start, with nothing in the way and with another player's car parked between the start
// and the bodies: the left key held, never the jump, brings an offer of a body within six seconds,
// and the driver never rises a jump's height above the floor on the way.
TEST_F(SetUpRoomWalk, FromEveryStartADriverWalksToAFreeCarWithoutAJump) {
    const int left = (int)Value(global[g::kb_key_left]).Real();
    for (bool parked : {false, true}) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE((parked ? "past a parked car, start " : "start ") + std::to_string(k + 1));
            int slot = parked ? 1 : 0;
            Value car = -4;
            if (parked) {
                // Player 0's car stands still on the floor just right of the bodies, his device idle.
                car = Join(0, bodyX[3] + 130, startY[0] - 30, 1, 70);
                game.Step(30);
            }
            Value driver = Join(slot, startX[k], startY[k], 0);
            game.Step(5);
            const double floorY = Var(driver, v::y).Real();
            double highest = floorY;
            game.KeyDown(left);
            for (int f = 0; f < 300 && !IsBody(Var(driver, v::dummy)); ++f) {
                game.Step(1);
                highest = std::min(highest, Var(driver, v::y).Real());
            }
            game.KeyUp(left);
            EXPECT_TRUE(IsBody(Var(driver, v::dummy))) << "no body offered; the driver stands at x " << Var(driver, v::x).Real();
            EXPECT_GT(highest, floorY - 40) << "he walked, no jump";
            // The offer is taken: he gets in.
            const int inout = (int)Value(global[g::kb_key_carinout]).Real();
            for (int t = 0; t < 5 && Var(global[g::player][slot], v::playerstate) != 1; ++t) {
                game.KeyDown(inout);
                game.Step(1);
                game.KeyUp(inout);
                game.Step(1);
            }
            EXPECT_EQ(Var(global[g::player][slot], v::playerstate), Value(1));
            // The room as it was for the next walk.
            TSL_WITH(o::obj_player) { b::instance_destroy(); }
            for (int p = 0; p < 4; ++p) global[g::player][p] = -4;
            global[g::playercount] = 0;
            global[g::room] = kPartySetUpRoom;
            b::room_restart();
            game.Step(2);
            const ObjectId bodies[4] = {o::obj_cardummy_0, o::obj_cardummy_1, o::obj_cardummy_2, o::obj_cardummy_3};
            for (int i = 0; i < 4; ++i) body[i] = b::instance_find(bodies[i], 0);
        }
    }
}

// A driver who keeps walking left pushes the bodies before him to the wall: while he stands pressed
// at them, and once he lets go, a body is offered to him in every frame, and he gets in.
TEST_F(SetUpRoomWalk, PressedAtThePileOfBodiesHeIsOfferedOneInEveryFrame) {
    const int left = (int)Value(global[g::kb_key_left]).Real();
    Value driver = Join(0, startX[0], startY[0], 0);
    game.Step(5);
    game.KeyDown(left);
    game.Step(150);
    int offered = 0;
    for (int f = 0; f < 60; ++f) {
        game.Step(1);
        if (IsBody(Var(driver, v::dummy))) ++offered;
    }
    game.KeyUp(left);
    EXPECT_EQ(offered, 60) << "pressed at the bodies, at x " << Var(driver, v::x).Real();
    offered = 0;
    for (int f = 0; f < 30; ++f) {
        game.Step(1);
        if (IsBody(Var(driver, v::dummy))) ++offered;
    }
    EXPECT_EQ(offered, 30) << "standing at them";
    const int inout = (int)Value(global[g::kb_key_carinout]).Real();
    game.KeyDown(inout);
    game.Step(1);
    game.KeyUp(inout);
    game.Step(1);
    EXPECT_EQ(Var(global[g::player][0], v::playerstate), Value(1));
}

}  // namespace
}  // namespace course_test
