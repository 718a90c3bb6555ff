// The pool's and the fish's call bodies as a peer may send them: a call whose start, contact point,
// impulse or position is not a finite number, or whose fish number is not whole, is ignored with
// one warning; so is every call in a room without a physics world; a call that names no pool or
// fish does nothing at all.
#include <limits>

#include "core/room.h"
#include "traps_room.h"

namespace traps_test {
namespace {

class TrapBodies : public Traps {
protected:
    void SetUp() override {
        Traps::SetUp();
        if (HasFatalFailure()) return;
        pool = Place(o::obj_pool, kX, kY, -4);
        fish = at(pool)[v::fish];
        fx = Real(fish, v::xstart);
        fy = Real(fish, v::ystart);
        dead = b::instance_create_layer(600, 900, "instances", o::obj_deathfish);
    }
    // What the calls may change: the pool's fish and number, the fish's state, the dead fish.
    std::vector<double> State() const {
        return {Real(pool, v::index), Value(at(pool)[v::fish]).Real(), Real(fish, v::pathkill),
                (double)Count(o::obj_fish), (double)Count(o::obj_deathfish), Real(dead, v::hp),
                (double)Count(o::obj_fishbone)};
    }
    static constexpr double kX = 1800, kY = kFloorTop - 72;
    Value pool = -4, fish = -4, dead = -4;
    double fx = 0, fy = 0;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST_F(TrapBodies, MisfitsAreIgnoredWithOneWarning) {
    struct Case {
        const char* name;
        std::function<void()> call;
        int warnings;
    };
    const double x = fx, y = fy;
    const Case cases[] = {
        {"order, no such pool", [] { s::__lf_obj_pool_alarm0_(10, 10, 1); }, 0},
        {"order, too few", [] { s::__lf_obj_pool_alarm0_(kX, kY); }, 1},
        {"order, NaN start", [] { s::__lf_obj_pool_alarm0_(kNaN, kY, 1); }, 1},
        {"order, number 1.5", [] { s::__lf_obj_pool_alarm0_(kX, kY, 1.5); }, 1},
        {"order, number a text", [] { s::__lf_obj_pool_alarm0_(kX, kY, "1"); }, 1},
        {"slap, no such fish", [] { s::__lf_obj_fish_collision_obj_player_(10, 10, 0, 0, 1, 1); }, 0},
        {"slap, too few", [x, y] { s::__lf_obj_fish_collision_obj_player_(x, y, 0, 0, 1); }, 1},
        {"slap, infinite impulse", [x, y] { s::__lf_obj_fish_collision_obj_player_(x, y, 0, 0, kInf, 1); }, 1},
        {"slap, contact a text", [x, y] { s::__lf_obj_fish_collision_obj_player_(x, y, "0", 0, 1, 1); }, 1},
        {"death, no such number", [x, y] { s::__lf_obj_fish_alarm1_(x, y, 100, 100, 7); }, 0},
        {"death, number 0.5", [x, y] { s::__lf_obj_fish_alarm1_(x, y, 100, 100, 0.5); }, 1},
        {"death, NaN place", [x, y] { s::__lf_obj_fish_alarm1_(x, y, kNaN, 100, -1); }, 1},
        {"death, too few", [x, y] { s::__lf_obj_fish_alarm1_(x, y, 100, 100); }, 1},
        {"dead fish, elsewhere", [] { s::__lf_obj_deathfish_collision_obj_player_(601, 900, 0, 0); }, 0},
        {"dead fish, infinite", [] { s::__lf_obj_deathfish_collision_obj_player_(600, kInf, 0, 0); }, 1},
        {"dead fish, an array", [] { s::__lf_obj_deathfish_collision_obj_player_(Value::Array(600), 900, 0, 0); }, 1},
        {"dead fish, bones far off", [] { s::__lf_obj_deathfish_collision_obj_player_(600, 900, 3.5e78, 0); }, 1},
        {"death, far off", [x, y] { s::__lf_obj_fish_alarm1_(x, y, 100, -2e6, -1); }, 1},
        {"slap, a push no body takes", [x, y] { s::__lf_obj_fish_collision_obj_player_(x, y, 0, 0, 1e30, 1); }, 1},
    };
    const std::vector<double> before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string console;
        EXPECT_EQ(Warnings(c.call, &console), c.warnings) << console;
        EXPECT_EQ(State(), before);
    }
}

// A room without a physics world (a menu between two levels) gets a call of each body, each well
// formed: one warning each, and nothing is made or changed.
TEST_F(TrapBodies, EveryCallWarnsOnceInARoomWithoutAWorld) {
    const double x = fx, y = fy;
    const std::function<void()> calls[] = {
        [] { s::__lf_obj_pool_alarm0_(kX, kY, 1); },
        [x, y] { s::__lf_obj_fish_collision_obj_player_(x, y, x, y, 1, 1); },
        [x, y] { s::__lf_obj_fish_alarm1_(x, y, 100, 100, -1); },
        [] { s::__lf_obj_deathfish_collision_obj_player_(600, 900, 600, 900); },
    };
    const std::vector<double> before = State();
    CPhysicsWorld* world = Run_Room->physicsWorld;
    Run_Room->physicsWorld = nullptr;
    for (const auto& call : calls) {
        std::string console;
        EXPECT_EQ(Warnings(call, &console), 1) << console;
        EXPECT_NE(console.find("without a physics world"), std::string::npos) << console;
    }
    Run_Room->physicsWorld = world;
    EXPECT_EQ(State(), before);
}

// Well formed, each body acts: the order makes the next fish of that number on the pool, the
// death replaces the fish of that number, the slap finds the leaping fish of a start an earlier,
// loose fish shares.
TEST_F(TrapBodies, WellFormedCallsAct) {
    s::__lf_obj_pool_alarm0_(kX, kY, 4);
    Value second = at(pool)[v::fish];
    ASSERT_NE(second, fish);
    EXPECT_EQ(Real(pool, v::index), 4);
    EXPECT_EQ(Real(second, v::index), 4);
    s::__lf_obj_pool_alarm0_(kX, kY, 5);
    Value third = at(pool)[v::fish];
    // The second and the third share a start; the second knocked loose, the slap takes the third.
    at(second)[v::pathkill] = 1;
    s::__lf_obj_fish_collision_obj_player_(Real(third, v::xstart), Real(third, v::ystart), Real(third, v::x),
                                           Real(third, v::y), 1, 1);
    EXPECT_EQ(Real(third, v::out), 1);
    EXPECT_EQ(Real(second, v::out), 0) << "the loose one is not slapped again";
    // The death names its fish by number.
    s::__lf_obj_fish_alarm1_(Real(third, v::xstart), Real(third, v::ystart), 700, 800, 4);
    EXPECT_FALSE(Exists(second));
    EXPECT_TRUE(Exists(third));
    ASSERT_EQ(Count(o::obj_deathfish), 2);
    EXPECT_EQ(Real(All(o::obj_deathfish).back(), v::xstart), 700);
}

}  // namespace
}  // namespace traps_test
