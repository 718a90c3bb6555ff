// Rooms made and changed at run time, records, parents, the sprite and screen commands, and the
// room flow's handling of carried instances.
#include <string>
#include <vector>

#include "assets/tiles.h"
#include "core/collision.h"
#include "core/object.h"
#include "core/run.h"
#include "game_builtins_support.h"

using namespace game_builtins_test;

namespace {

// Two objects (obj_a, obj_p persistent); room0 holds an obj_a and an obj_p, room1 an obj_a.
datafile::GameDesc TwoRooms() {
    datafile::GameDesc game;
    game.sprites = {BoxSprite("spr_box", 10, 10)};
    game.objects = {Object("obj_a", 0), Object("obj_p", 0)};
    game.objects[1].persistent = true;
    datafile::RoomDesc r0, r1;
    r0.name = "room0";
    r0.instances = {At(0, 5, 5), At(1, 50, 50)};
    r1.name = "room1";
    r1.width = 300;
    r1.instances = {At(0, 7, 7)};
    datafile::RoomTileDesc tile;
    tile.x = 3;
    tile.y = 4;
    tile.width = tile.height = 8;
    r1.tiles = {tile};
    game.rooms = {r0, r1};
    return game;
}

}  // namespace

TEST(RoomCores, RoomsAddedDuplicatedAndAssignedAtRunTime) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(TwoRooms())) << h.Error();
    int added = Room_Add();
    EXPECT_EQ(added, 2);
    EXPECT_STREQ(Room_Name(added), "__newroom2");
    EXPECT_EQ(Room_Data(added)->speed, 30);
    EXPECT_EQ(Room_Data(added)->instanceRecordCount, 0);
    EXPECT_EQ(Room_Next(1), -1) << "rooms made at run time stay out of the room order";

    EXPECT_EQ(Room_Duplicate(9), -1);
    int copy = Room_Duplicate(1);
    EXPECT_EQ(copy, 3);
    EXPECT_STREQ(Room_Name(copy), "__newroom3");
    EXPECT_EQ(Room_Data(copy)->width, 300);
    EXPECT_EQ(Room_Data(copy)->instanceRecordCount, 1);
    EXPECT_EQ(Room_Data(copy)->tileRecordCount, 1);

    // Records added to the duplicate belong to it alone and take the next ids.
    int32_t nextId = g_LastInstanceId + 1;
    EXPECT_EQ(Room_Data(copy)->AddInstanceRecord(40.7f, 41, 0), nextId);
    int32_t nextTile = g_LastTileId + 1;
    EXPECT_EQ(Room_Data(copy)->AddTile(-1, 0, 0, 4, 4, 10, 11, 5, 1, 1, 0x80FFFFFFu), nextTile);
    EXPECT_EQ(Room_Data(1)->instanceRecordCount, 1);
    EXPECT_EQ(Room_Data(1)->tileRecordCount, 1);

    EXPECT_FALSE(Room_Assign(0, 9));
    EXPECT_TRUE(Room_Assign(added, copy));
    EXPECT_STREQ(Room_Name(added), "__newroom2");
    EXPECT_EQ(Room_Data(added)->width, 300);
    EXPECT_EQ(Room_Data(added)->instanceRecordCount, 2);
    EXPECT_EQ(Room_Data(added)->active.count, 0) << "a template holds records, not instances";
    int before = InstanceIdMap_Count();
    EXPECT_EQ(InstanceIdMap_Count(), before);

    // Entering the assigned room makes its instances from the records, with their ids.
    Command_RoomGoto(added);
    h.Step(1);
    ASSERT_EQ(Run_RoomIndex, added);
    CInstance* fromRecord = Instance_FindById(nextId);
    ASSERT_NE(fromRecord, nullptr);
    EXPECT_EQ(fromRecord->x, 40);
    EXPECT_EQ(fromRecord->y, 41);
    EXPECT_EQ(Run_Room->tileCount, 2);
    EXPECT_EQ(Run_Room->tiles[1].id, nextTile);
    EXPECT_FLOAT_EQ(Run_Room->tiles[1].alpha, 128 / 255.0f);
    Room_Data(copy)->ClearTileRecords();
    EXPECT_EQ(Room_Data(copy)->tileRecordCount, 0);
    h.Finish();
}

TEST(RoomCores, CarriedPersistentInstanceJoinsTheNewRoomsIndexThroughItsBox) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(TwoRooms())) << h.Error();
    CInstance* p = Instances(1).at(0);
    int32_t id = p->id;
    // A query enters obj_p into the index.
    EXPECT_EQ(Command_CollisionPoint(nullptr, 52, 52, 1, true, false, nullptr), p);
    Command_RoomGoto(1);
    h.Step(1);
    ASSERT_EQ(Run_RoomIndex, 1);
    CInstance* arrived = Instance_FindById(id);
    ASSERT_NE(arrived, nullptr);
    // Found by an indexed query at its place in this room, and nowhere else.
    EXPECT_EQ(Command_CollisionPoint(nullptr, 52, 52, 1, true, false, nullptr), arrived);
    EXPECT_EQ(Command_CollisionPoint(nullptr, 8, 8, -3, true, false, nullptr), Instances(0).at(0));
    arrived->SetPosition(100, 100);
    EXPECT_EQ(Command_CollisionPoint(nullptr, 52, 52, 1, true, false, nullptr), nullptr);
    EXPECT_EQ(Command_CollisionPoint(nullptr, 102, 102, 1, true, false, nullptr), arrived);
    h.Finish();
}

TEST(RoomCores, ParentsSpritesMessagesAndScreenSaves) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(TwoRooms())) << h.Error();
    CObject* a = Object_FindByIndex(0);
    CObject* p = Object_FindByIndex(1);
    a->SetParent(1);
    EXPECT_EQ(a->parent, p);
    EXPECT_EQ(p->children.Get(0), a);
    EXPECT_TRUE(a->HasAncestor(1));
    a->SetParent(1000000);   // outside the object indexes: no parent object
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(a->parentIndex, 1000000);
    EXPECT_EQ(p->children.Get(0), nullptr);
    a->SetParent(-1);

    EXPECT_STREQ(Command_FormatMessage("Unexisting room number: ", -12), "Unexisting room number: -12");
    CInstance* inst = Instances(0).at(0);
    h.ExpectError("Setting instance to non-existing sprite: 7");
    Command_SetSprite(inst, 7);
    EXPECT_EQ(inst->sprite_index, 0);
    EXPECT_NE(LastErrorText().find("Setting instance to non-existing sprite: 7"), std::string::npos);
    inst->SetSpriteIndex(-1);
    Command_SetSprite(inst, 0);
    EXPECT_EQ(inst->sprite_index, 0);
    h.ExpectError("Trying to save screen to empty image file name.");
    Command_ScreenSave("");
    EXPECT_NE(LastErrorText().find("Trying to save screen to empty image file name."), std::string::npos);
    h.Finish();
}

TEST(RoomCores, DestroyAllEmptiesTheIdMap) {
    CInstance* loose = new CInstance(0, 0, 777777, -1, false);
    InstanceIdMap_Insert(loose->id, loose);
    Instance_DestroyAll();
    EXPECT_EQ(Instance_FindById(777777), nullptr);
    EXPECT_EQ(InstanceIdMap_Count(), 0);
}
