// The build phase's hand over the collectibles that stand among the special parts: none of them is
// a catalogue part, so the hand stays closed over each and takes none of them.
#include "placer_room.h"

namespace tutorials_hand_test {
namespace {

using namespace tsl;
constexpr int kPlaceKey = 69;   // E

class HandOverCollectibles : public build_test::PlacerRoom {};

TEST_F(HandOverCollectibles, TheHandStaysClosedOverEach) {
    Ready(0, 1000, 500, 0, 0);
    Value hud = global[g::gui][0];
    Value placer = PlacerOf(hud);
    Frames(1);   // the placer at (1128, 480)
    at(hud)[v::cat] = 5;
    at(hud)[v::part] = 2;
    Frames(1);
    for (ObjectId kind : {o::obj_map, o::obj_key, o::obj_pigeon, o::obj_love}) {
        SCOPED_TRACE(Value(b::object_get_name(kind.index)).Text());
        Value made = b::instance_create_layer(1128, 480, "instances", kind);
        Frames(1);
        EXPECT_EQ(Value(at(placer)[v::trackpart_sprite][5][2]), Value(376));
        sends->calls.clear();
        game.KeyDown(kPlaceKey);
        Frames(1);
        game.KeyUp(kPlaceKey);
        EXPECT_TRUE(sends->Of(580).empty());
        EXPECT_TRUE(Exists(made));
        b::instance_destroy(made);
        Frames(1);
    }
}

}  // namespace
}  // namespace tutorials_hand_test
