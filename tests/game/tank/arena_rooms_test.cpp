// The tank arenas as rooms: each holds what its rounds need (the four starts, the special-crate
// spawner whose boxes alone give the laser, the ground across its whole width, the camera and the
// view set-up), and each is seen whole in every frame a round draws in it, the build round and
// the battle alike, with a tank driven to one side: the view is the room, with no band of the
// outside at any side.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "sprite_spy.h"
#include "tank_match_start.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kArenaFirst = 23, kArenaLast = 39;
constexpr int kDriveLeft = 65;   // A: the keyboard player's left

std::string Name(int room) { return Value(b::room_get_name(room)).Text(); }

double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }

// Whether the instances of `object` cover every x across the room, their boxes side by side.
bool SpansTheWidth(ObjectId object, double width, double* gapAt) {
    std::vector<std::pair<double, double>> spans;
    const int n = Value(b::instance_number(object)).Int();
    for (int k = 0; k < n; ++k) {
        Value id = b::instance_find(object, k);
        spans.push_back({Real(id, v::bbox_left), Real(id, v::bbox_right)});
    }
    std::sort(spans.begin(), spans.end());
    double reached = 0;
    for (const auto& [left, right] : spans) {
        if (left > reached + 1) break;
        reached = std::max(reached, right);
    }
    *gapAt = reached;
    return reached >= width - 1;
}

// Something solid below (x, y) within the room: ground, or a part on it.
bool FloorBelow(double x, double y) {
    const double bottom = Value(global[g::room_height]).Real();
    for (ObjectId floor : {o::obj_destruct_parent, o::obj_static_parent})
        if (b::collision_line(x, y, x, bottom, floor, true, true) != -4) return true;
    return false;
}

TEST(ArenaRooms, EachHoldsItsStartsItsSpawnersAndItsGround) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    for (int room = kArenaFirst; room <= kArenaLast; ++room) {
        ASSERT_TRUE(EnterArena(game, room)) << room;
        Frame frame("test", nullptr, nullptr);
        SCOPED_TRACE(Name(room));
        const double width = Value(global[g::room_width]).Real(), height = Value(global[g::room_height]).Real();
        EXPECT_EQ(width, 1920);
        EXPECT_EQ(height, 1080);
        for (ObjectId start : {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4}) {
            SCOPED_TRACE(start.index);
            ASSERT_EQ(Value(b::instance_number(start)).Int(), 1) << "one of each start";
            Value id = b::instance_find(start, 0);
            const double x = Real(id, v::x), y = Real(id, v::y);
            EXPECT_TRUE(x > 0 && x < width && y > 0 && y < height) << "inside the arena";
            EXPECT_TRUE(FloorBelow(x, y)) << "ground under the start";
        }
        const int spawners = Value(b::instance_number(o::obj_spawn_specialcrates)).Int();
        EXPECT_GE(spawners, 1) << "a special-crate spawner, the laser's only source";
        for (int k = 0; k < spawners; ++k) {
            Value id = b::instance_find(o::obj_spawn_specialcrates, k);
            const double x = Real(id, v::x), y = Real(id, v::y);
            EXPECT_TRUE(x > 0 && x < width && y > 0 && y < height) << "the spawner inside the arena";
            EXPECT_TRUE(FloorBelow(x, y)) << "its boxes come down on something";
        }
        double gap = 0;
        EXPECT_TRUE(SpansTheWidth(o::obj_destruct_parent, width, &gap)) << "ground ends at x " << gap;
        EXPECT_EQ(Value(b::instance_number(o::obj_camera)).Int(), 1);
        EXPECT_EQ(Value(b::instance_number(o::obj_view_control)).Int(), 1);
    }
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

// The view the room is drawn through, read at every sprite the tanks, the helicopters and the
// parts draw. Draws under the victory celebration, which zooms onto the victor, are left out.
class ViewSpy {
public:
    struct Seen {
        float x, y, w, h;
    };
    int drawn = 0;
    std::vector<Seen> wrong;   // views that were not the whole arena, the first few

private:
    SpriteSpy spy_{[this](int, RValue*, CCamera* camera) {
        if (!camera || Value(o::obj_control[v::celebrating_victory]).Real() != 0) return;
        drawn += 1;
        const Seen s{camera->x, camera->y, camera->width, camera->height};
        if ((s.x != 0 || s.y != 0 || s.w != 1920 || s.h != 1080) && wrong.size() < 3) wrong.push_back(s);
    }};
};

class ArenaView : public ::testing::TestWithParam<int> {};

TEST_P(ArenaView, TheWholeArenaInEveryFrame) {
    const int room = GetParam();
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ViewSpy spy;
    ASSERT_TRUE(EnterArena(game, room));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    // The keyboard's tank drives to the left and the pad's to the right for four seconds: the
    // tanks' middle leaves the arena's.
    game.KeyDown(kDriveLeft);
    game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 24000);
    game.Step(120);
    game.KeyUp(kDriveLeft);
    game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_GT(spy.drawn, 300) << "sprites drawn in the room";
    for (const ViewSpy::Seen& s : spy.wrong) {
        // The band of the outside at the left, in pixels of a 1920-wide picture.
        const double band = s.x < 0 ? -s.x * 1920 / s.w : 0;
        ADD_FAILURE() << "a view of " << s.x << "," << s.y << " " << s.w << "x" << s.h << ": a band of " << band
                      << " px at the left";
    }
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, ArenaView, ::testing::Range(kArenaFirst, kArenaLast + 1));

}  // namespace
}  // namespace tank_test
