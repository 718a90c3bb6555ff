// The landmine's three call bodies: armed, exploded and refunded, each on the mine found by its
// start position and at the position the sender saw.
#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class Landmine : public LevelObjects {
protected:
    // A mine as its create event leaves it (the mine's own events are later work).
    static Value Mine(double x, double y, double builder = 1) {
        Value id = Make(o::obj_landmine, x, y);
        auto m = at(id);
        m[v::builder] = builder;
        m[v::sync_player] = 0;
        m[v::on] = 0;
        return id;
    }
};

TEST_F(Landmine, StartArmsTheFirstMineAtTheSentPlace) {
    Value one = Mine(1500, 1152), two = Mine(1500, 1152);
    // The first found as a with-loop meets them.
    Value first = s::instance_find_start(o::obj_landmine, 1500, 1152);
    Value second = first == one ? two : one;
    s::scr_landmine_start(1500, 1152, 1510, 1140, 3);
    EXPECT_EQ((std::vector<double>{Real(first, v::x), Real(first, v::y), Real(first, v::sync_player),
                                   Real(first, v::on), Value(at(first)[v::alarm][0]).Real()}),
              (std::vector<double>{1510, 1140, 3, 1, 90}));
    EXPECT_EQ(Real(second, v::on), 0) << "only the first mine found";
    EXPECT_EQ(Real(second, v::x), 1500);
    // Armed again: the fuse starts over for the new player.
    at(first)[v::alarm][0] = 20;
    s::scr_landmine_start(1500, 1152, 1510, 1140, 2);
    EXPECT_EQ(Value(at(first)[v::alarm][0]), Value(90));
    EXPECT_EQ(Real(first, v::sync_player), 2);
}

TEST_F(Landmine, ImplodeLeavesTheMinesExplosionAtTheSentPoint) {
    for (double builder : {2.0, -4.0}) {
        Value mine = Mine(1500, 1152, builder);
        const int blasts = Count(o::obj_explosion);
        s::scr_landmine_implode(1500, 1152, 1620, 1100);
        EXPECT_FALSE(Exists(mine));
        ASSERT_EQ(Count(o::obj_explosion), blasts + 1);
        Value blast = All(o::obj_explosion).back();
        EXPECT_EQ((std::vector<double>{Real(blast, v::x), Real(blast, v::y), Real(blast, v::depth), Real(blast, v::builder)}),
                  (std::vector<double>{1620, 1100, -1000, builder}));
    }
}

TEST_F(Landmine, RefundHandsTheMineBackInACrate) {
    Value mine = Mine(1500, 1152);
    const int crates = Count(o::obj_crate);
    s::scr_landmine_refund(1500, 1152, 1490, 1150);
    EXPECT_FALSE(Exists(mine));
    ASSERT_EQ(Count(o::obj_crate), crates + 1);
    Value crate = All(o::obj_crate).back();
    EXPECT_EQ((std::vector<double>{Real(crate, v::x), Real(crate, v::y), Real(crate, v::index), Real(crate, v::mp),
                                   Real(crate, v::cat_id), Value(at(crate)[v::part_id][0]).Real()}),
              (std::vector<double>{1490, 1150, 20, 1, 3, 11}));
    EXPECT_EQ(Value(at(crate)[v::partincrate][0]), Value(global[g::trackpart][3][11]));
    EXPECT_EQ(Value(at(crate)[v::partincrate][0]), Value(o::obj_landmine.index));
}

// A call for a start position with no mine, or one a peer garbled, changes nothing.
TEST_F(Landmine, NoMineNothing) {
    Value mine = Mine(1500, 1152);
    const int blasts = Count(o::obj_explosion), crates = Count(o::obj_crate);
    struct Case {
        const char* name;
        std::function<void()> call;
        int warnings;
    };
    const Case cases[] = {
        {"start elsewhere", [] { s::scr_landmine_start(1400, 1152, 1400, 1152, 0); }, 0},
        {"implode elsewhere", [] { s::scr_landmine_implode(1500, 1153, 1500, 1153); }, 0},
        {"refund elsewhere", [] { s::scr_landmine_refund(0, 0, 0, 0); }, 0},
        {"player 4", [] { s::scr_landmine_start(1500, 1152, 1500, 1152, 4); }, 1},
        {"player 1.5", [] { s::scr_landmine_start(1500, 1152, 1500, 1152, 1.5); }, 1},
        {"no player", [] { s::scr_landmine_start(1500, 1152, 1500, 1152); }, 1},
        {"a position of text", [] { s::scr_landmine_implode(1500, 1152, "x", 1152); }, 1},
        {"an endless position", [] { s::scr_landmine_refund(1500, 1152, 1500, INFINITY); }, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Warnings(c.call), c.warnings) << c.name;
    EXPECT_TRUE(Exists(mine));
    EXPECT_EQ(Real(mine, v::on), 0);
    EXPECT_EQ(Count(o::obj_explosion), blasts);
    EXPECT_EQ(Count(o::obj_crate), crates);
}

}  // namespace
}  // namespace level_objects_test
