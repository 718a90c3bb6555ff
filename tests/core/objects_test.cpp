// Objects: inherited events, widened collision events and the event map itself.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/object.h"
#include "core/run.h"
#include "harness/game_harness.h"

namespace {
void Nop(CInstance*, CInstance*) {}
}

TEST(EventMap, InsertFindEraseAcrossGrowth) {
    EventMap map(8);
    std::vector<CEvent> events(200);
    for (int i = 0; i < 200; ++i) map.Insert(Event_Key(i % 15, i - 100), &events[(size_t)i]);
    EXPECT_EQ(map.count, 200);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(map.Get(Event_Key(i % 15, i - 100)), &events[(size_t)i]) << i;
    // A negative subtype gives an all-ones high word whatever the type, so the type is lost.
    EXPECT_EQ(Event_Key(3, -1), Event_Key(9, -1));
    EXPECT_EQ(map.Get(Event_Key(3, -1)), &events[99]);
    for (int i = 0; i < 200; i += 2) map.Erase(map.Find(Event_Key(i % 15, i - 100)));
    for (int i = 0; i < 200; ++i) {
        CEvent* found = map.Get(Event_Key(i % 15, i - 100));
        EXPECT_EQ(found, i % 2 ? &events[(size_t)i] : nullptr) << i;
    }
}

// The events held by place answer as the map itself does, through inserts (new and replacing),
// erases, growth and clears, for keys held by place, keys next to them and keys the map alone holds.
TEST(EventMap, EventsHeldByPlaceAnswerAsTheMapDoes) {
    std::vector<int64_t> keys;
    for (int type : {2, 3, 8, 7, 4, 0}) {
        for (int sub : {0, 1, 2, 3, 11, 12, 63, 64, 65, 71, 72, 75, 77, 78, 255}) keys.push_back(Event_Key(type, sub));
    }
    keys.push_back(Event_Key(3, -1));
    keys.push_back(Event_Key(2, -5));
    std::vector<CEvent> events(64);
    std::mt19937 rng(1407);
    EventMap map(8);
    std::map<int64_t, CEvent*> plain;
    for (int step = 0; step < 20000; ++step) {
        int64_t key = keys[rng() % keys.size()];
        int what = (int)(rng() % 100);
        if (what < 55) {
            CEvent* ev = &events[rng() % events.size()];
            map.Insert(key, ev);
            plain[key] = ev;
        } else if (what < 98) {
            int slot = map.Find(key);
            if (slot >= 0) map.Erase(slot);
            plain.erase(key);
        } else {
            map.Clear();
            plain.clear();
        }
        for (int64_t k : keys) {
            auto it = plain.find(k);
            CEvent* want = it == plain.end() ? nullptr : it->second;
            ASSERT_EQ(map.Get(k), want) << "step " << step << " key " << k;
            ASSERT_EQ(map.Has(k), it != plain.end()) << "step " << step << " key " << k;
            ASSERT_EQ(map.Find(k) >= 0, it != plain.end()) << "step " << step << " key " << k;
        }
    }
}

TEST(Objects, InheritanceAndCollisionWidening) {
    // 0 grandparent: Step 0 and Step 1; 1 parent (of 2): Step 0; 2 child.
    // 3 X with children 4 Y and 5 Z; 6 Y's child W. Object 7 collides with X and with Y.
    std::vector<CodeScriptEntry> scripts = {
        {"tsl_Object_gp_Step_0", nullptr, Nop}, {"tsl_Object_gp_Step_1", nullptr, Nop},
        {"tsl_Object_par_Step_0", nullptr, Nop},
        {"tsl_Object_hitter_Collision_3", nullptr, Nop}, {"tsl_Object_hitter_Collision_4", nullptr, Nop},
    };
    GameHarness harness(scripts);
    datafile::GameDesc game;
    const char* names[] = {"gp", "par", "child", "X", "Y", "Z", "W", "hitter"};
    game.objects.resize(8);
    for (int i = 0; i < 8; ++i) game.objects[(size_t)i].name = names[i];
    game.objects[1].parent = 0;
    game.objects[2].parent = 1;
    game.objects[4].parent = 3;
    game.objects[5].parent = 3;
    game.objects[6].parent = 4;
    harness.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "r";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();

    CObject* child = Object_FindByIndex(2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetEvent(3, 0)->owner, 1) << "the nearest ancestor wins";
    EXPECT_EQ(child->GetEvent(3, 1)->owner, 0);
    EXPECT_EQ(child->GetOwnEvent(3, 0), nullptr);
    EXPECT_TRUE(child->HasAncestor(0));
    EXPECT_FALSE(child->HasAncestor(2));

    CObject* hitter = Object_FindByIndex(7);
    CEvent* withX = hitter->GetEvent(4, 3);
    CEvent* withY = hitter->GetEvent(4, 4);
    ASSERT_NE(withX, nullptr);
    ASSERT_NE(withY, nullptr);
    EXPECT_EQ(hitter->GetEvent(4, 5), withX) << "Z has no own event: X's governs";
    EXPECT_EQ(hitter->GetEvent(4, 6), withY) << "W is under Y: Y's governs";
    // The stage lists name every object with the event, inherited or its own, in index order; the
    // collision pairs follow the colliding object's order of its other objects.
    auto list = [](int type, int subtype) {
        int count = 0;
        const int32_t* objects = Event_ObjectList(type, subtype, &count);
        return std::vector<int32_t>(objects, objects + count);
    };
    EXPECT_EQ(list(EV_STEP, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(list(EV_STEP, 1), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(list(EV_STEP, 2).empty());
    int pairCount = 0;
    const int32_t* pairs = Event_CollisionPairs(&pairCount);
    EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 2 * pairCount), (std::vector<int32_t>{7, 3, 7, 4, 7, 5, 7, 6}));
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ((Object_FindByIndex(o)->flags & OBJ_HAS_COLLISION_EVENTS) != 0, o >= 3) << o;
    EXPECT_EQ(Object_Find("Z"), 5);
    EXPECT_STREQ(Object_Name(99), "<undefined>");
    EXPECT_EQ(Object_Add(), 8);
    EXPECT_STREQ(Object_Name(8), "__newobject8");
}

TEST(Objects, CollisionPairsListedOnceEitherWayRound) {
    // a collides with itself and with b, b with a, c with a; d with nothing.
    std::vector<CodeScriptEntry> scripts = {
        {"tsl_Object_a_Collision_0", nullptr, Nop}, {"tsl_Object_a_Collision_1", nullptr, Nop},
        {"tsl_Object_b_Collision_0", nullptr, Nop}, {"tsl_Object_c_Collision_0", nullptr, Nop},
    };
    GameHarness harness(scripts);
    datafile::GameDesc game;
    game.objects.resize(4);
    const char* names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) game.objects[(size_t)i].name = names[i];
    harness.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "r";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();

    // Each pair where it is first met, walking the objects in index order: a with itself and a with
    // b from a (b's event with a adds nothing), and c with a from c, as a has no event with c.
    int pairCount = 0;
    const int32_t* pairs = Event_CollisionPairs(&pairCount);
    EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 2 * pairCount), (std::vector<int32_t>{0, 0, 0, 1, 2, 0}));
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ((Object_FindByIndex(o)->flags & OBJ_HAS_COLLISION_EVENTS) != 0, o < 3) << o;
}
