// A room that ends takes the traps in it without their destroy events: their Clean Up events give
// back the sound emitters they made and the fish's path, or every race on a course with traps would
// leave them behind.
#include "traps_room.h"

namespace traps_test {
namespace {

class RoomEnd : public Traps {
protected:
    static int Emitters() {
        int n = 0;
        for (int id = 0; id < 4096; ++id) n += b::audio_emitter_exists(id) == Value(1);
        return n;
    }
    static int Paths() {
        int n = 0;
        for (int id = 0; id < 4096; ++id) n += b::path_exists(id) == Value(1);
        return n;
    }
};

// Every trap that makes an emitter (the pool makes its fish, and the fish its path), put down at
// once, then the room restarted.
TEST_F(RoomEnd, ARestartedRoomLeavesNoTrapsEmittersOrPaths) {
    const int emitters = Emitters(), paths = Paths();
    const ObjectId kinds[] = {o::obj_glitch,  o::obj_grinder, o::obj_electric_fence, o::obj_spike, o::obj_crow_foot,
                              o::obj_boxglove, o::obj_landmine, o::obj_flash,         o::obj_pool};
    double x = 300;
    for (ObjectId kind : kinds) {
        Place(kind, x, kFloorTop - 200);
        x += 380;
    }
    game.Step(2);
    ASSERT_GE(Emitters(), emitters + (int)std::size(kinds)) << "each trap (and the pool's fish) has an emitter";
    ASSERT_GT(Paths(), paths) << "the fish has its path";
    b::room_restart();
    game.Step(2);
    ASSERT_EQ(game.Global(g::room), Value(7));
    EXPECT_LE(Emitters(), emitters) << "emitters left by the room's traps";
    EXPECT_LE(Paths(), paths) << "paths left by the room's fish";
}

}  // namespace
}  // namespace traps_test
