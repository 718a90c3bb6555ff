// Collision queries, their builtins and the contact moves, in a running game.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "collision_game.h"
#include "core/collision.h"
#include "core/instance_iterator.h"
#include "data/data.h"
#include "data/ds_list.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/variables.h"

using namespace collision_test;

namespace {

RValue Call(const char* name, CInstance* self, std::vector<double> args) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name;
    std::vector<RValue> values;
    for (double a : args) values.push_back(RValue_Real(a));
    std::vector<RValue*> argv;
    for (RValue& v : values) argv.push_back(&v);
    RValue result = RValue_Undefined();
    Code_CallBuiltin(self, self, result, (int)argv.size(), id, argv.data());
    return result;
}
double Real(const RValue& v) { return v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL ? v.real : NAN; }

std::vector<double> ListValues(int32_t list) {
    std::vector<double> out;
    CDS_List* l = DsList_Get(list);
    for (int i = 0; l && i < l->Size(); ++i) out.push_back(l->Get(i)->real);
    return out;
}

// Objects: 0 wall (solid), 1 crate (not solid), 2 mover, 3 child of crate. Sprites: 0 a 16 x 16
// block, 1 a 4 x 4 block.
datafile::GameDesc Yard(std::vector<datafile::InstanceDesc> instances) {
    return Game({Sprite("spr_block", 16, 16, false), Sprite("spr_small", 4, 4, false)},
                {Object("wall", 0, true), Object("crate", 0), Object("mover", 1), Object("child", 0, false, 1)},
                std::move(instances));
}

class Queries : public ::testing::Test {
protected:
    GameHarness h{{}};
    bool Start(std::vector<datafile::InstanceDesc> instances) {
        datafile::GameDesc game = Yard(std::move(instances));
        h.BindEvents(game);
        return h.Start(game);
    }
};


TEST_F(Queries, CollisionLineLeavesOutTheCaller) {
    ASSERT_TRUE(Start({At(1, 100, 100), At(1, 200, 100)})) << h.Error();
    CInstance* first = Instances(1)[0];
    CInstance* second = Instances(1)[1];
    struct Case { double target, notme; CInstance* expected; };
    const Case cases[] = {
        {TARGET_ALL, 1, second},     // through the index, the caller on the line skipped
        {TARGET_ALL, 0, first},
        {1, 1, second},              // an object target
        {(double)first->id, 1, nullptr},
        {(double)first->id, 0, first},
        {TARGET_SELF, 0, nullptr},   // self names no instance here
    };
    for (const Case& c : cases) {
        double got = Real(Call("collision_line", first, {50, 108, 300, 108, c.target, 0, c.notme}));
        EXPECT_EQ(got, c.expected ? c.expected->id : TARGET_NOONE) << "target " << c.target << " notme " << c.notme;
    }
    // The same through the point, rectangle, circle and ellipse forms.
    EXPECT_EQ(Real(Call("collision_point", first, {205, 105, TARGET_ALL, 1, 1})), second->id);
    EXPECT_EQ(Real(Call("collision_point", first, {105, 105, (double)first->id, 1, 1})), TARGET_NOONE);
    EXPECT_EQ(Real(Call("collision_rectangle", first, {190, 90, 201, 101, 1, 0, 1})), second->id);
    EXPECT_EQ(Real(Call("collision_circle", first, {208, 108, 3, 1, 1, 1})), second->id);
    EXPECT_EQ(Real(Call("collision_ellipse", first, {300, 300, 320, 320, 1, 1, 0})), TARGET_NOONE);
}

TEST_F(Queries, ListFormsAppendIdsAndCountNewHits) {
    ASSERT_TRUE(Start({At(1, 100, 100), At(3, 140, 100), At(1, 180, 100), At(1, 600, 600), At(2, 0, 0)})) << h.Error();
    std::vector<CInstance*> crates = Instances(1);
    CInstance* child = Instances(3)[0];
    CInstance* mover = Instances(2)[0];
    int32_t list = DsList_Create();
    RValue seven = RValue_Real(7);
    DsList_Get(list)->Add(&seven);

    // Unordered: visiting order; ordered: nearest to the line's first point first.
    double n = Real(Call("collision_line_list", mover, {250, 108, 90, 108, 1, 0, 1, (double)list, 1}));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ListValues(list), (std::vector<double>{7, (double)crates[1]->id, (double)child->id, (double)crates[0]->id}));

    // instance_place_list: the object and its descendants that the caller would meet.
    DsList_ClearByIndex(list);
    n = Real(Call("instance_place_list", mover, {150, 105, 1, (double)list, 1}));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ListValues(list), (std::vector<double>{(double)child->id}));
    mover->image_xscale = 20;   // 80 pixels wide
    mover->flags |= INST_BBOX_DIRTY;
    DsList_ClearByIndex(list);
    n = Real(Call("instance_place_list", mover, {101, 105, 1, (double)list, 1}));   // box 101..180
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ListValues(list), (std::vector<double>{(double)crates[0]->id, (double)child->id, (double)crates[1]->id}));

    // instance_position_list registered with four arguments reads the fifth only when given.
    DsList_ClearByIndex(list);
    EXPECT_EQ(Real(Call("instance_position_list", mover, {605, 605, TARGET_ALL, (double)list})), 1);
    EXPECT_EQ(ListValues(list), (std::vector<double>{(double)crates[2]->id}));

    // A list that does not exist: reported, and no result value.
    std::string reported;
    static std::string* sink;
    sink = &reported;
    DsReportHook saved = Ds_ReportHook;
    Ds_ReportHook = [](const char* m) { *sink = m; };
    RValue r = Call("collision_rectangle_list", mover, {0, 0, 999, 999, TARGET_ALL, 0, 0, 555, 0});
    Ds_ReportHook = saved;
    EXPECT_EQ(reported, "Data structure with index does not exist.");
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(Queries, PlaceFreeIgnoresWhatIsNotSolid) {
    ASSERT_TRUE(Start({At(0, 100, 100), At(1, 200, 100), At(2, 0, 0)})) << h.Error();
    CInstance* mover = Instances(2)[0];
    struct Case { const char* fn; double x, y, expected; };
    const Case cases[] = {
        {"place_free", 105, 105, 0},  {"place_empty", 105, 105, 0},   // the wall
        {"place_free", 205, 105, 1},  {"place_empty", 205, 105, 0},   // the crate
        {"place_free", 300, 300, 1},  {"place_empty", 300, 300, 1},
        {"place_free", 96, 104, 1},     // the 4 x 4 box ends at 99
        {"place_free", 96.5, 104, 1},   // 96.5 rounds to even
        {"place_free", 97.5, 104, 0},   // 97.5 rounds onto the wall's first column
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real(Call(c.fn, mover, {c.x, c.y})), c.expected) << c.fn << " " << c.x << "," << c.y;
    EXPECT_EQ(Real(Call("place_meeting", mover, {205, 105, 1})), 1);
    EXPECT_EQ(Real(Call("place_meeting", mover, {205, 105, TARGET_NOONE})), 0);
    EXPECT_EQ(Real(Call("instance_place", mover, {205, 105, TARGET_ALL})), Instances(1)[0]->id);
    EXPECT_EQ(Real(Call("place_empty", mover, {205, 105, 0})), 1);   // a target given: only walls count
    // The caller went back where it was, box and all.
    EXPECT_EQ(mover->x, 0);
    EXPECT_EQ(mover->bbox_right, 3);
}

TEST_F(Queries, ContactAndOutsideMoves) {
    ASSERT_TRUE(Start({At(0, 100, 0), At(2, 50, 4), At(2, 104, 4)})) << h.Error();
    CInstance* loose = Instances(2)[0];
    CInstance* inside = Instances(2)[1];
    Command_MoveContact(loose, 0, 0, false);        // right until touching the wall
    EXPECT_FLOAT_EQ(loose->x, 96);
    Command_MoveContact(inside, 0, 0, false);      // already overlapping: no move
    EXPECT_FLOAT_EQ(inside->x, 104);
    Command_MoveOutside(inside, 90, 0, false);     // up until clear of the wall's top row
    EXPECT_FLOAT_EQ(inside->y, -4);
    Command_MoveOutside(inside, 90, 0, false);     // already outside: no move
    EXPECT_FLOAT_EQ(inside->y, -4);
    loose->SetPosition(500, 500);
    Command_MoveContact(loose, 90, 0, true);        // nothing in the way: the full 1000 steps
    EXPECT_NEAR(loose->y, -500, 0.01);
    EXPECT_NEAR(loose->x, 500, 0.01);
    Command_MoveContact(loose, 180, 10.5f, true);   // 10.5 rounds to 10 steps
    EXPECT_NEAR(loose->x, 490, 0.01);
}

TEST_F(Queries, PlainBounceReversesWhatIsBlocked) {
    // A wall block to the lower right: both axes free alone, the diagonal blocked.
    ASSERT_TRUE(Start({At(0, 104, 104), At(2, 100, 100)})) << h.Error();
    CInstance* m = Instances(2)[0];
    struct Case { float hs, vs, x, y; float hs2, vs2; };
    const Case cases[] = {
        {4, 4, 98, 98, -4, -4},    // diagonal blocked only: both reversed
        {4, 0, 98, 110, -4, 0},    // wall to the right: hspeed reversed
        {0, 4, 110, 98, 0, -4},    // wall below: vspeed reversed
        {4, 4, 50, 50, 4, 4},      // nothing near: no change
    };
    for (const Case& c : cases) {
        m->SetPosition(c.x, c.y);
        m->xprevious = c.x;
        m->yprevious = c.y;
        m->SetHspeed(c.hs);
        m->SetVspeed(c.vs);
        Command_Bounce(m, false, false);
        EXPECT_EQ(m->hspeed, c.hs2) << c.x << "," << c.y;
        EXPECT_EQ(m->vspeed, c.vs2) << c.x << "," << c.y;
    }
}

TEST_F(Queries, SnapWrapAndTowards) {
    ASSERT_TRUE(Start({At(2, 0, 0)})) << h.Error();
    CInstance* m = Instances(2)[0];
    struct Snap { float x, y, h, v, ex, ey; };
    const Snap snaps[] = {
        {24, 5, 16, 0, 32, 5},   // 1.5 rounds to 2
        {8, 5, 16, 0, 0, 5},     // 0.5 rounds to 0
        {24, 5, 0, 16, 24, 0},   // only y
        {7, 9, -4, 4, 7, 8},
    };
    for (const Snap& s : snaps) {
        m->SetPosition(s.x, s.y);
        Command_MoveSnap(m, s.h, s.v);
        EXPECT_EQ(m->x, s.ex) << s.x << " by " << s.h;
        EXPECT_EQ(m->y, s.ey) << s.y << " by " << s.v;
    }
    // The wrap action uses the sprite's width as margin (4 here); the room is 1000 wide.
    m->SetPosition(-1, 10);
    m->SetHspeed(-2);
    Command_Wrap(m, true, false);
    EXPECT_EQ(m->x, 1003);
    Command_MoveTowardsPoint(m, 1003 + 30, 10 + 40, 10);
    EXPECT_NEAR(m->hspeed, 6, 1e-5);
    EXPECT_NEAR(m->vspeed, 8, 1e-5);
}

TEST_F(Queries, PositionBuiltins) {
    ASSERT_TRUE(Start({At(1, 10, 5), At(2, 500, 500)})) << h.Error();
    CInstance* crate = Instances(1)[0];
    CInstance* mover = Instances(2)[0];
    EXPECT_EQ(Real(Call("instance_position", mover, {25.9, 20.9, 1})), crate->id);
    EXPECT_EQ(Real(Call("instance_position", mover, {26, 5, 1})), TARGET_NOONE);
    EXPECT_EQ(Real(Call("position_empty", mover, {9.9, 5})), 1);
    // The index search reads whole pixels: (9.7, 5.2) is tested as (9, 5), left of the crate.
    RValue meeting = Call("position_meeting", mover, {9.7, 5.2, TARGET_ALL});
    EXPECT_EQ(meeting.Kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(meeting.real, 0);
    EXPECT_EQ(Real(Call("position_meeting", mover, {10.7, 5.2, TARGET_ALL})), 1);
    EXPECT_EQ(Real(Call("position_meeting", mover, {501, 501, TARGET_SELF})), 1);
    Call("position_destroy", mover, {12, 7});
    EXPECT_TRUE(crate->flags & INST_DEAD);
    EXPECT_FALSE(mover->flags & INST_DEAD);
}

TEST_F(Queries, DistanceBuiltins) {
    ASSERT_TRUE(Start({At(2, 100, 100), At(1, 110, 100), At(1, 200, 300)})) << h.Error();
    CInstance* mover = Instances(2)[0];   // box 100..103 x 100..103
    EXPECT_EQ(Real(Call("distance_to_point", mover, {100, 100})), 0);
    EXPECT_EQ(Real(Call("distance_to_point", mover, {106, 107})), 5);
    EXPECT_EQ(Real(Call("distance_to_object", mover, {1})), 7);   // 110 - 103
    EXPECT_EQ(Real(Call("distance_to_object", mover, {0})), 1000000);
    EXPECT_EQ(Real(Call("distance_to_object", mover, {TARGET_SELF})), 1000000);
    // By id: that instance's distance; the caller itself, a destroyed instance and an id of nothing
    // are out of reach.
    CInstance* far = Instances(1)[1];   // box 200..215 x 300..315
    const double farId = far->id, missing = far->id + 1000;
    EXPECT_EQ(Real(Call("distance_to_object", mover, {(double)Instances(1)[0]->id})), 7);
    EXPECT_EQ(Real(Call("distance_to_object", mover, {farId})), (double)std::sqrt(97.0f * 97.0f + 197.0f * 197.0f));
    EXPECT_EQ(Real(Call("distance_to_object", mover, {(double)mover->id})), 1000000);
    EXPECT_EQ(Real(Call("distance_to_object", mover, {missing})), 1000000);
    Call("instance_destroy", far, {});
    EXPECT_EQ(Real(Call("distance_to_object", mover, {farId})), 1000000);
}

TEST(ShapeBuiltins, PointsAndRectanglesAgainstShapes) {
    GameHarness h({});
    datafile::GameDesc game = Game({}, {Object("o", -1)}, {At(0, 0, 0)});
    ASSERT_TRUE(h.Start(game)) << h.Error();
    struct Case { const char* fn; std::vector<double> args; double expected; };
    const Case cases[] = {
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {5, 5, 10, 0, 0, 10}, 0},        // corners are not reordered
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
        {"point_in_triangle", {1, 1, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},   // on the first edge
        {"point_in_triangle", {0, 5, 0, 0, 10, 0, 0, 10}, 1},   // on the third edge
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},   // on the edge from p2 to p3
        {"point_in_triangle", {1, 1, 0, 0, 1, 1, 2, 2}, 0},     // a flat triangle holds nothing
        {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}, 2},   // sharing an edge
        {"rectangle_in_rectangle", {4, 4, 2, 2, 10, 10, 0, 0}, 1},      // either corner order
        {"rectangle_in_rectangle", {11, 0, 20, 10, 0, 0, 10, 10}, 0},
        {"rectangle_in_rectangle", {-5, 4, 15, 6, 4, -5, 6, 15}, 2},    // a cross, no corner inside
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 2}, 1},
        {"rectangle_in_circle", {1, 1, 5, 5, 0, 0, 2}, 2},
        {"rectangle_in_circle", {2, 2, 5, 5, 0, 0, 2}, 0},
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {-2, 3, 12, 4, 0, 0, 10, 0, 0, 10}, 2},   // crossing, no corner inside
        {"rectangle_in_triangle", {8, 8, 9, 9, 0, 0, 10, 0, 0, 10}, 0},
    };
    for (const Case& c : cases) {
        std::string args;
        for (double a : c.args) args += std::to_string(a) + " ";
        EXPECT_EQ(Real(Call(c.fn, Instances(0)[0], c.args)), c.expected) << c.fn << " " << args;
    }
}

namespace {

// A precise sprite, clear in the middle.
const std::vector<std::string> kRing = {"########", "#......#", "#......#", "#......#",
                                        "#......#", "#......#", "#......#", "########"};

// Starts the game in the harness, its events bound; a failure to start is reported.
bool StartGame(GameHarness& h, datafile::GameDesc& game) {
    h.BindEvents(game);
    if (h.Start(game)) return true;
    ADD_FAILURE() << h.Error();
    return false;
}

// One run of seeded probes in a fresh yard crowded with overlapping instances: each asks for the
// first of a few targets that instance_place (or, with `rectangles`, collision_rectangle over a
// rectangle from (x, y), precise or not, the caller counted or not) finds, either through
// Command_InstancePlaceFirst or Command_CollisionRectangleFirst (`together`) or by asking for each
// target in turn, now and then after an instance was moved; then plain queries whose answers
// follow the order of the index. What was found, in order.
std::vector<int> PlaceFirstProbes(bool together, bool rectangles = false) {
    // Objects: 0 wall (solid), 1 crate, 2 mover (4 x 4), 3 child of crate, 4 ring (precise, clear in
    // the middle), 5 lonely (two instances, searched by its list), 6 absent (none).
    datafile::GameDesc game = Game({Sprite("spr_block", 16, 16, false), Sprite("spr_small", 4, 4, false),
                                    Sprite("spr_ring", 8, 8, true, kRing)},
                                   {Object("wall", 0, true), Object("crate", 0), Object("mover", 1),
                                    Object("child", 0, false, 1), Object("ring", 2), Object("lonely", 0),
                                    Object("absent", 0)},
                                   {});
    std::mt19937 rng(11);
    auto pick = [&](int n) { return (int)(rng() % (uint32_t)n); };
    for (int object : {0, 1, 3, 4})
        for (int k = 0; k < 30; ++k) game.rooms[0].instances.push_back(At(object, pick(300), pick(300)));
    for (int k = 0; k < 2; ++k) game.rooms[0].instances.push_back(At(5, pick(300), pick(300)));
    for (int k = 0; k < 4; ++k) game.rooms[0].instances.push_back(At(2, pick(300), pick(300)));

    std::vector<int> found;
    GameHarness h{{}};
    if (!StartGame(h, game)) return found;
    std::vector<CInstance*> callers = Instances(2);
    for (CInstance* crate : Instances(1)) callers.push_back(crate);   // a caller among what it looks for
    std::vector<CInstance*> movable = Instances(1);
    for (CInstance* wall : Instances(0)) movable.push_back(wall);
    const int kinds[] = {0, 1, 3, 4, 5, 6, TARGET_ALL};
    auto ask = [&](CInstance* self, float x, float y, std::vector<int> targets) {
        int which = -1;
        CInstance* hit = nullptr;
        // The far corner of the rectangle, either side of (x, y) and now and then (x, y) itself.
        const float x2 = rectangles && pick(4) ? x + (float)(pick(41) - 20) : x;
        const float y2 = rectangles && pick(4) ? y + (float)(pick(41) - 20) : y;
        const bool precise = rectangles && pick(2), notme = !rectangles || pick(2);
        if (together && rectangles) {
            hit = Command_CollisionRectangleFirst(self, x, y, x2, y2, targets.data(), (int)targets.size(), precise,
                                                  notme, &which);
        } else if (together) {
            hit = Command_InstancePlaceFirst(self, x, y, targets.data(), (int)targets.size(), &which);
        } else {
            for (size_t k = 0; k < targets.size() && !hit; ++k)
                if ((hit = rectangles ? Command_CollisionRectangle(self, x, y, x2, y2, targets[k], precise, notme, nullptr)
                                      : Command_InstancePlace(self, x, y, targets[k], nullptr)))
                    which = (int)k;
        }
        found.push_back(hit ? hit->id : TARGET_NOONE);
        found.push_back(which);
    };
    // Crates are first searched for while a crate asks from far away, stood there by the search of
    // the lonely ones: entering the crates into the index must take that crate's own box. A wall
    // moved into the way must be found where it now is.
    CInstance* mover = Instances(2)[0];
    ask(Instances(1)[0], 900, 900, {5, 1});
    Instances(0)[0]->SetPosition(600, 600);
    ask(mover, 900, 900, {5, 0});
    ask(mover, 600, 600, {5, 0});
    for (int probe = 0; probe < 600; ++probe) {
        if (pick(4) == 0) {
            CInstance* moved = movable[(size_t)pick((int)movable.size())];
            moved->SetPosition((float)pick(300), (float)pick(300));
        }
        CInstance* self = callers[(size_t)pick((int)callers.size())];
        // At its own place half the time, elsewhere otherwise.
        const float x = pick(2) ? self->x : (float)pick(300), y = pick(2) ? self->y : (float)pick(300);
        std::vector<int> targets((size_t)(1 + pick(5)));
        for (int& t : targets) t = kinds[pick(7)];
        ask(self, x, y, targets);
    }
    // Every crate where it stands, and none where the first one asked from.
    for (CInstance* crate : Instances(1)) ask(mover, crate->x, crate->y, {1});
    ask(mover, 900, 900, {1});
    // Where several instances overlap, the first the index meets answers: the same index gives the
    // same answers.
    mover->image_xscale = mover->image_yscale = 10;
    mover->flags |= INST_BBOX_DIRTY;
    for (int probe = 0; probe < 100; ++probe) {
        CInstance* hit = Command_InstancePlace(mover, (float)pick(300), (float)pick(300), TARGET_ALL, nullptr);
        found.push_back(hit ? hit->id : TARGET_NOONE);
    }
    return found;
}

}  // namespace

// Trying targets in turn in one query finds what instance_place finds asked for each in turn (the
// instance and the target's place), and leaves the index as those calls leave it.
TEST(InstancePlaceFirst, FindsAndLeavesWhatTheCallsInTurnDo) {
    std::vector<int> together = PlaceFirstProbes(true);
    std::vector<int> inTurn = PlaceFirstProbes(false);
    ASSERT_EQ(together.size(), inTurn.size());
    int hits = 0;
    for (size_t i = 0; i < together.size(); ++i) {
        ASSERT_EQ(together[i], inTurn[i]) << "answer " << i;
        hits += i < 1206 && i % 2 == 0 && together[i] != TARGET_NOONE;
    }
    // The wall moved in the way: not where it was, met where it is, by the second target.
    EXPECT_EQ(inTurn[2], TARGET_NOONE);
    EXPECT_NE(inTurn[4], TARGET_NOONE);
    EXPECT_EQ(inTurn[5], 1);
    // The probes met something often enough to tell the two apart.
    EXPECT_GT(hits, 200);
}

// The same for rectangles: collision_rectangle asked of several targets at once finds and leaves
// what the calls in turn do.
TEST(CollisionRectangleFirst, FindsAndLeavesWhatTheCallsInTurnDo) {
    std::vector<int> together = PlaceFirstProbes(true, true);
    std::vector<int> inTurn = PlaceFirstProbes(false, true);
    ASSERT_EQ(together.size(), inTurn.size());
    int hits = 0, later = 0;
    for (size_t i = 0; i < together.size(); ++i) {
        ASSERT_EQ(together[i], inTurn[i]) << "answer " << i;
        hits += i < 1206 && i % 2 == 0 && together[i] != TARGET_NOONE;
        later += i < 1206 && i % 2 == 1 && together[i] > 0;
    }
    EXPECT_GT(hits, 200);
    EXPECT_GT(later, 50) << "answers found by a target after the first";
}

namespace {

// Seeded point and ellipse queries (the walked ones) in a yard of 160 instances of four objects, a
// parent and its children among them, now and then after an instance moved (its box out of date
// until a test brings it up), each asked through the query (`plainRule` false) or by the plain
// walk: each instance in list order asked whether it is alive, not the caller when that is asked,
// of the target, and met, its box brought up to date by the test. What was found, in order.
std::vector<int> WalkProbes(bool plainRule) {
    datafile::GameDesc game = Game({Sprite("spr_block", 16, 16, false), Sprite("spr_small", 4, 4, false),
                                    Sprite("spr_ring", 8, 8, true, kRing)},
                                   {Object("wall", 0, true), Object("crate", 0), Object("mover", 1),
                                    Object("child", 0, false, 1), Object("ring", 2, false, 1)},
                                   {});
    std::mt19937 rng(29);
    auto pick = [&](int n) { return (int)(rng() % (uint32_t)n); };
    for (int object : {0, 1, 3, 4})
        for (int k = 0; k < 40; ++k) game.rooms[0].instances.push_back(At(object, pick(400), pick(400)));
    game.rooms[0].instances.push_back(At(2, 10, 10));
    std::vector<int> found;
    GameHarness h{{}};
    if (!StartGame(h, game)) return found;
    CInstance* self = Instances(2)[0];
    std::vector<CInstance*> all;
    for (int object : {0, 1, 3, 4})
        for (CInstance* inst : Instances(object)) all.push_back(inst);
    for (int probe = 0; probe < 1500; ++probe) {
        if (pick(3) == 0) all[(size_t)pick((int)all.size())]->SetPosition((float)pick(400), (float)pick(400));
        const bool point = pick(3) == 0;
        const float x1 = (float)pick(420) - 10 + 0.25f * (float)pick(4), y1 = (float)pick(420) - 10;
        const float x2 = point ? x1 : x1 + (float)(pick(61) - 30), y2 = point ? y1 : y1 + (float)(pick(61) - 30);
        const int targets[] = {TARGET_ALL, 1, 3, 4, 0};
        const int target = targets[pick(5)];
        const bool precise = pick(2), notme = pick(2), asList = pick(4) == 0;
        CollisionHitList list;
        CInstance* hit = nullptr;
        if (!plainRule) {
            hit = point ? Command_CollisionPoint(self, x1, y1, target, precise, notme, asList ? &list : nullptr)
                        : Command_CollisionEllipse(self, x1, y1, x2, y2, target, precise, notme, asList ? &list : nullptr);
        } else {
            auto visit = [&](CInstance* inst) {   // false: the first is found
                if (inst->flags & (INST_DEAD | INST_DEACTIVATED)) return true;
                if (notme && inst == self) return true;
                if (target != TARGET_ALL && inst->object_index != target && !inst->object->HasAncestor(target))
                    return true;
                if (!(point ? inst->CollisionPoint(x1, y1, precise) : inst->CollisionEllipse(x1, y1, x2, y2, precise)))
                    return true;
                if (asList) list.Add(inst);
                else hit = inst;
                return asList;
            };
            if (target == TARGET_ALL) {
                for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next)
                    if (!visit(inst)) break;
            } else {
                for (InstListNode* n = Object_FindByIndex(target)->allInstances.first; n; n = n->next)
                    if (!visit(n->inst)) break;
            }
        }
        if (asList) {
            found.push_back(-list.count);
            for (int k = 0; k < list.count; ++k) found.push_back(list.items[k]->id);
        } else {
            found.push_back(hit ? hit->id : TARGET_NOONE);
        }
    }
    // Where the boxes ended: the tests brought the same ones up to date.
    for (CInstance* inst : all) found.push_back((inst->flags & INST_BBOX_DIRTY) ? 1 : 0);
    return found;
}

}  // namespace

// The walks over a family's list (points and ellipses always, rectangles of a small family) pass
// over an instance whose box, up to date, misses the shape before the target rule and the test:
// they find, list and leave what the plain walk does.
TEST(WalkedQueries, FindListAndLeaveWhatThePlainWalkDoes) {
    std::vector<int> walked = WalkProbes(false), plain = WalkProbes(true);
    ASSERT_EQ(walked.size(), plain.size());
    int hits = 0;
    for (size_t i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(walked[i], plain[i]) << "answer " << i;
        hits += walked[i] > 0;
    }
    EXPECT_GT(hits, 200);
}

// A place query at the caller's own place uses the box the caller already has: after any change
// made through the instance's variables (position, scales, angle, sprite, mask) a query there
// finds what it finds with the box made afresh.
TEST(PlaceQueries, AtTheCallersOwnPlaceTheBoxKeptIsTheBoxMadeAfresh) {
    datafile::GameDesc game = Game({Sprite("spr_block", 16, 16, false), Sprite("spr_small", 4, 4, false),
                                    Sprite("spr_ring", 8, 8, true, kRing)},
                                   {Object("wall", 0, true), Object("crate", 0), Object("mover", 2),
                                    Object("ring", 2, false, 1)},
                                   {});
    std::mt19937 rng(31);
    auto pick = [&](int n) { return (int)(rng() % (uint32_t)n); };
    for (int object : {0, 1, 3})
        for (int k = 0; k < 40; ++k) game.rooms[0].instances.push_back(At(object, pick(300), pick(300)));
    for (int k = 0; k < 6; ++k) game.rooms[0].instances.push_back(At(2, pick(300), pick(300)));
    GameHarness h{{}};
    ASSERT_TRUE(StartGame(h, game));
    const char* const variables[] = {"x", "y", "image_xscale", "image_yscale", "image_angle", "sprite_index",
                                     "mask_index"};
    std::vector<CInstance*> callers = Instances(2);
    for (CInstance* c : Instances(3)) callers.push_back(c);
    int hits = 0;
    for (int probe = 0; probe < 1200; ++probe) {
        CInstance* self = callers[(size_t)pick((int)callers.size())];
        const char* name = variables[pick(7)];
        double value;
        if (name[0] == 'x' || name[0] == 'y') value = pick(300) + 0.5 * pick(2);
        else if (name[6] == 'x' || name[6] == 'y') value = (pick(2) ? -1 : 1) * (0.5 + 0.25 * pick(8));
        else if (name[6] == 'a') value = pick(360) + 0.5 * pick(2);
        else value = pick(3) == 0 ? -1 : pick(3);
        RValue v = RValue_Real(value);
        Variable_SetValue_Direct(self, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &v);
        // Brought up to date by some query first half the time, as a step's earlier queries do.
        if (pick(2)) Command_InstancePlace(self, self->x + 1000, self->y, TARGET_ALL, nullptr);
        const int target = pick(2) ? TARGET_ALL : pick(4);
        CInstance* kept = Command_InstancePlace(self, self->x, self->y, target, nullptr);
        self->flags |= INST_BBOX_DIRTY;
        Collision_MarkBBoxDirty(self);
        CInstance* fresh = Command_InstancePlace(self, self->x, self->y, target, nullptr);
        ASSERT_EQ(kept, fresh) << "probe " << probe << " after " << name << " = " << value;
        hits += kept != nullptr;
    }
    EXPECT_GT(hits, 200);
}

namespace {

// One ask for the first of a wall or a crate at a crate whose scale changed without its box being
// brought up to date (its entry in the index still the old box, which the place asked about lies
// in): through the several-targets query (`together`) or by asking for each target in turn, as
// instance_place (or collision_rectangle, with `rectangles`). The instance found and the target's
// place.
std::pair<int, int> AskAtABoxOutOfDate(bool together, bool rectangles) {
    datafile::GameDesc game = Yard({});
    std::mt19937 rng(5);
    // Enough of each that both are searched through the index, all of them far from the place.
    for (int object : {0, 1})
        for (int k = 0; k < 30; ++k)
            game.rooms[0].instances.push_back(At(object, 600 + (int)(rng() % 300), 600 + (int)(rng() % 300)));
    game.rooms[0].instances.push_back(At(1, 200, 200));
    game.rooms[0].instances.push_back(At(2, 0, 0));
    GameHarness h{{}};
    if (!StartGame(h, game)) return {-2, -2};
    CInstance* mover = Instances(2)[0];
    CInstance* crate = nullptr;
    for (CInstance* c : Instances(1))
        if (c->x == 200) crate = c;
    // Both objects entered into the index, every box up to date.
    Command_InstancePlace(mover, 0, 0, 0, nullptr);
    Command_InstancePlace(mover, 0, 0, 1, nullptr);
    crate->image_xscale = 2;
    crate->flags |= INST_BBOX_DIRTY;
    const int targets[] = {0, 1};
    int which = -1;
    CInstance* hit = nullptr;
    if (together) {
        hit = rectangles ? Command_CollisionRectangleFirst(mover, 203, 203, 206, 206, targets, 2, false, true, &which)
                         : Command_InstancePlaceFirst(mover, 205, 205, targets, 2, &which);
    } else {
        for (int k = 0; k < 2 && !hit; ++k)
            if ((hit = rectangles ? Command_CollisionRectangle(mover, 203, 203, 206, 206, targets[k], false, true, nullptr)
                                  : Command_InstancePlace(mover, 205, 205, targets[k], nullptr)))
                which = k;
    }
    const std::pair<int, int> answer{hit ? (hit == crate ? 1 : 0) : TARGET_NOONE, which};
    // The box the query brought up to date is the crate's new one.
    EXPECT_EQ(crate->bbox_right, 231) << (together ? "together" : "in turn");
    return answer;
}

}  // namespace

// A pass over several targets that meets an instance whose box is out of date stops, and the
// targets are then searched one by one: the crate is found as the calls in turn find it.
TEST(InstancePlaceFirst, APassThatMeetsABoxOutOfDateSearchesItsTargetsOneByOne) {
    for (bool rectangles : {false, true}) {
        SCOPED_TRACE(rectangles ? "collision_rectangle" : "instance_place");
        const std::pair<int, int> inTurn = AskAtABoxOutOfDate(false, rectangles);
        EXPECT_EQ(inTurn, std::make_pair(1, 1)) << "the crate, by the second target";
        EXPECT_EQ(AskAtABoxOutOfDate(true, rectangles), inTurn);
    }
}

}  // namespace
