/*
 * Logs fence and box state after each of up to 80 steps, asserting nothing, so the numbers must be
 * read by eye.
 */
#include "traps_room.h"

namespace traps_test {
namespace {

class Explore : public Traps {};

TEST_F(Explore, FenceBox) {
    Value fence = Place(o::obj_electric_fence, 1800, kFloorTop - 48, 1);
    // The fence's top is 96 above the floor; the box starts 40 over that.
    Value box = Place(o::obj_boxglove_front, 1800, kFloorTop - 96 - 40, -4);
    for (int f = 0; f < 80; ++f) {
        game.Step(1);
        b2Body* body = Body(box);
        printf("f %d spark %g count %g alarm0 %g awake %d y %g exists %d\n", f, Real(fence, v::spark), Real(fence, v::sparkcount),
               Alarm(fence, 0), body ? body->IsAwake() : -1, Real(box, v::y), Exists(box));
        // Tested after the print, so the step that removes the box is logged too.
        if (!Exists(box)) break;
    }
}

}  // namespace
}  // namespace traps_test
