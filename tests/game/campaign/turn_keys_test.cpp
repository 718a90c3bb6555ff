// One key, one deed in the build round: the arrow keys that turn a force field the helicopter hangs
// by turn it and leave the inventory cursor where it stands; away from the field they move the
// cursor again.
#include <string>

#include "campaign_courses.h"

namespace campaign_test {
namespace {

class TurnKeys : public CampaignDrive {
protected:
    Value Field() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_find(o::obj_forcefield, 0);
    }
    double Angle() const { return Value(game.Get(Field(), v::rot)).Real(); }
    Value Selected() const { return game.Get(Hud(), v::selected); }
};

// Level 14's force field put down at the foot of the ice face: each arrow key held by it turns it a
// degree a step, the cursor staying on its slot all the while; flown off, the same key moves the
// cursor on.
TEST_F(TurnKeys, TheArrowsTurnAForceFieldAndMoveNoCursorByIt) {
    WalkIn(14, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    ToTheBuildRound();
    if (HasFatalFailure()) return;
    CatchTheCrates();
    if (HasFatalFailure()) return;
    Place({.slot = 1, .x = 2592, .y = 1680, .cat = 2, .part = 9});
    if (HasFatalFailure()) return;
    const Value slot = Selected();
    struct Turn {
        int key, frames;
        double by;
    };
    for (const Turn& t : {Turn{kUiRight, 45, 45}, Turn{kUiLeft, 20, -20}, Turn{kUiRight, 65, 65}}) {
        SCOPED_TRACE("key " + std::to_string(t.key) + " held " + std::to_string(t.frames) + " steps");
        const double before = Angle();
        game.KeyDown(t.key);
        game.Step(t.frames);
        game.KeyUp(t.key);
        game.Step(2);
        EXPECT_EQ(Angle(), before + t.by) << "a degree a step";
        EXPECT_EQ(Selected(), slot) << "the cursor stays";
    }
    // Flown up and away from the field the arrow key moves the cursor.
    game.KeyDown(kUpKey);
    game.Step(40);
    game.KeyUp(kUpKey);
    game.Step(2);
    const double angle = Angle();
    Tap(kUiRight);
    game.Step(2);
    EXPECT_NE(Selected(), slot) << "away from the field the key is the cursor's";
    EXPECT_EQ(Angle(), angle);
}

}  // namespace
}  // namespace campaign_test
