// The shop cursor's repeat at 30 steps a second, with a stick held on a game controller: the panel's
// alarm 0 opens the gate ten steps after a move, and a move in the step the alarm fired cannot
// arm it again, so a held stick moves at t, t + 10, t + 21, t + 32. A stick at 0.75 is not held.
#include <SDL2/SDL_gamecontroller.h>

#include "shop_room.h"

namespace shop_test {
namespace {

class ShopTiming : public ShopRoom {
protected:
    // A virtual controller in pad slot 0 without a dead zone, player 0's device; false when this
    // machine has no pads.
    bool Pad() {
        pad = game.AttachController();
        if (pad < 0) return false;
        Frames(2);
        if (!b::gamepad_is_connected(0)) return false;
        Player(0, 120, 0);
        b::gamepad_set_axis_deadzone(0, 0);   // after the player's set-up, which sets its own
        Open(0);
        Frames(1);
        return true;
    }
    // The steps, counted from the first, at which the cursor moved while the stick was held.
    std::vector<int> MovesWhileHeld(int raw, int steps) {
        std::vector<int> moves;
        Value last = Hud(0)[v::selected];
        game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, raw);
        for (int step = 0; step < steps; ++step) {
            Frames(1);
            Value now = Hud(0)[v::selected];
            if (now != last) moves.push_back(step);
            last = now;
        }
        game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
        Frames(12);
        return moves;
    }
    int pad = -1;
};

TEST_F(ShopTiming, AHeldStickRepeatsAfterTenStepsThenElevenEach) {
    if (!Pad()) FAIL() << "no pad could be attached (SDL's virtual pads)";
    EXPECT_EQ(MovesWhileHeld(24576, 40), (std::vector<int>{})) << "0.75 is not past the threshold";
    EXPECT_EQ(MovesWhileHeld(26214, 40), (std::vector<int>{0, 10, 21, 32})) << "0.8";
    EXPECT_EQ(Value(Hud(0)[v::selected]), Value(0)) << "four moves to the right wrap to place 0";
}

}  // namespace
}  // namespace shop_test
