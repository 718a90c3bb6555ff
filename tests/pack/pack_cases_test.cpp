// What pack makes of the description's keys, read back by the running game: object physics, room
// gravity and scale, placed instances' looks and pre-create code, header bits, the option mask,
// options and constants; and bad values refused by file, entry and key.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_data.h"
#include "core/object.h"
#include "core/options.h"
#include "core/room.h"
#include "pack_code_names.h"
#include "pack_reader.h"
#include "pack_test_support.h"
#include "script/instance.h"

namespace {
std::vector<std::string> g_log;
void Create(CInstance*, CInstance*) { g_log.push_back("Create"); }
void PreCreateEvent(CInstance*, CInstance*) { g_log.push_back("PreCreate event"); }
void PreCreateCode(CInstance* self, CInstance*) {
    // The pre-create code sees the placed values and may change them before Create.
    g_log.push_back("pre-create code");
    self->image_yscale = 3;
}

std::vector<CodeScriptEntry> Scripts() {
    return {{"tsl_Object_obj_body_Create_0", nullptr, Create},
            {"tsl_Object_obj_body_PreCreate_0", nullptr, PreCreateEvent},
            {"tsl_RoomPCC_rm_a_0_PreCreate", nullptr, PreCreateCode}};
}

PackCodeNames Names(const std::vector<CodeScriptEntry>& scripts) {
    PackCodeNames names;
    for (const CodeScriptEntry& s : scripts) names.rows.push_back(s.name);
    return names;
}

void WriteGame(const DataDir& dir, const std::string& gameExtra, const std::string& object, const std::string& room) {
    WriteText(dir.File("game.json"), R"({"name": "packcases", "roomOrder": ["rm_a"])" + gameExtra + "}");
    WriteText(dir.File("objects.json"), "[" + object + "]");
    WriteText(dir.File("rooms/rm_a.json"), room);
}

const char* kObject = R"({"name": "obj_body", "physics": true, "shape": "polygon", "density": 2.5,
    "restitution": 0.25, "group": -3, "linearDamping": 0.5, "angularDamping": 0.75, "friction": 0.125,
    "points": [[0, 0], [32, 0], [16, 24]], "awake": false, "kinematic": true, "sensor": true})";
const char* kRoom = R"({"index": 0, "name": "rm_a", "physics": true, "gravityX": 0, "gravityY": 10,
    "pixelsToMetres": 0.1, "instances": [{"object": "obj_body", "x": 40, "y": 50, "id": 100005,
    "xscale": 2, "angle": 45, "alpha": 0.5, "colour": 255, "imageIndex": 3, "imageSpeed": 0.5,
    "preCreateCode": "tsl_RoomPCC_rm_a_0_PreCreate"}]})";
}  // namespace

TEST(PackCases, KeysReachTheRunningGame) {
    DataDir dir;
    WriteGame(dir, R"(, "headerFlags": [3], "optionMask": [57], "options": {"abortOnAllErrors": true, "showCursor": false},
        "constants": {"@@SleepMargin": "4", "VersionMajor": "7"})", kObject, kRoom);
    std::vector<CodeScriptEntry> scripts = Scripts();
    datafile::GameDesc game;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, Names(scripts), &game, &error)) << error;

    g_log.clear();
    GameHarness harness(scripts);
    ASSERT_TRUE(harness.Start(game)) << harness.Error();

    CObject* obj = Object_FindByIndex(0);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->usesPhysics);
    EXPECT_TRUE(obj->physicsSensor);
    EXPECT_EQ(obj->physicsShape, 2);
    EXPECT_FLOAT_EQ(obj->physicsDensity, 2.5f);
    EXPECT_FLOAT_EQ(obj->physicsRestitution, 0.25f);
    EXPECT_EQ(obj->physicsGroup, -3);
    EXPECT_FLOAT_EQ(obj->physicsLinearDamping, 0.5f);
    EXPECT_FLOAT_EQ(obj->physicsAngularDamping, 0.75f);
    EXPECT_FLOAT_EQ(obj->physicsFriction, 0.125f);
    EXPECT_FALSE(obj->physicsAwake);
    EXPECT_TRUE(obj->physicsKinematic);
    ASSERT_EQ(obj->physicsPointCount, 3);
    EXPECT_EQ((std::vector<float>(obj->physicsPoints, obj->physicsPoints + 6)),
              (std::vector<float>{0, 0, 32, 0, 16, 24}));

    CRoom* room = Room_Data(0);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->physicsEnabled);
    EXPECT_FLOAT_EQ(room->gravityX, 0);
    EXPECT_FLOAT_EQ(room->gravityY, 10);
    EXPECT_FLOAT_EQ(room->pixelsToMetres, 0.1f);

    CInstance* inst = Instance_FindById(100005);
    ASSERT_NE(inst, nullptr);
    EXPECT_FLOAT_EQ(inst->image_xscale, 2);
    EXPECT_FLOAT_EQ(inst->image_yscale, 3);   // set by the pre-create code
    EXPECT_FLOAT_EQ(inst->image_angle, 45);
    EXPECT_NEAR(inst->image_alpha, 0.5, 1.0 / 255);
    EXPECT_EQ(inst->image_blend, 255u);
    EXPECT_FLOAT_EQ(inst->image_index, 3);
    EXPECT_FLOAT_EQ(inst->image_speed, 0.5f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"PreCreate event", "pre-create code", "Create"}));

    EXPECT_TRUE(g_Header.flags & 0x8);
    EXPECT_EQ(g_Header.optionMask, (int64_t)((uint64_t)1 << 57));
    EXPECT_TRUE(g_Options.abortOnAllErrors);
    EXPECT_FALSE(g_Options.showCursor);
    EXPECT_EQ(g_Options.sleepMargin, 4);
    EXPECT_EQ(g_Options.versionMajor, 7);
    harness.Finish();
}

TEST(PackCases, DefaultsKeepTheWritersDefaults) {
    DataDir dir;
    WriteGame(dir, "", R"({"name": "obj_body"})", R"({"index": 0, "name": "rm_a", "instances": [{"object": "obj_body"}]})");
    datafile::GameDesc game;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error)) << error;
    EXPECT_EQ(game.flags, 0u);
    EXPECT_EQ(game.optionMask, 0u);
    EXPECT_EQ(game.optionFlags, 0x10u | 0x200u);   // show cursor, full-screen key
    const datafile::InstanceDesc& in = game.rooms[0].instances[0];
    EXPECT_EQ(in.colour, 0xffffffffu);
    EXPECT_EQ(in.preCreateCode, -1);
    EXPECT_EQ(game.objects[0].points.size(), 0u);
}

TEST(PackCases, BadValuesAreRefusedByFileEntryAndKey) {
    struct Case {
        const char* game;     // appended to game.json
        const char* object;
        const char* instance; // appended to the instance
        const char* roomKeys; // appended to the room
        const char* expected;
    };
    const Case cases[] = {
        {R"(, "headerFlags": [32])", "", "", "", "game.json: game: headerFlags lists bits from 0 to 31"},
        {R"(, "headerFlags": "3")", "", "", "", "game.json: game: headerFlags must be a mask"},
        {R"(, "optionMask": [64])", "", "", "", "game.json: game: optionMask lists bits from 0 to 63"},
        {R"(, "options": {"abortOnErrors": true})", "", "", "", "game.json: game: options: no option is named abortOnErrors"},
        {R"(, "options": {"showCursor": 1})", "", "", "", "game.json: game: options: showCursor must be true or false"},
        {R"(, "constants": {"VersionMajor": 7})", "", "", "", "game.json: game: constants: VersionMajor must be a text"},
        {"", R"(, "density": "heavy")", "", "", "objects.json: obj_body: density must be a number"},
        {"", R"(, "shape": "star")", "", "", "objects.json: obj_body: shape must be circle, box or polygon"},
        {"", R"(, "points": [[0, 0], [1]])", "", "", "objects.json: obj_body: points must be a list of [x, y]"},
        {"", R"(, "group": 1.5)", "", "", "objects.json: obj_body: group must be a whole number"},
        {"", R"(, "awake": 1)", "", "", "objects.json: obj_body: awake must be true or false"},
        {"", "", R"(, "xscale": "2")", "", "rm_a.json: instance 0: xscale must be a number"},
        {"", "", R"(, "alpha": 1.5)", "", "rm_a.json: instance 0: alpha must be from 0 to 1"},
        {"", "", R"(, "colour": 16777216)", "", "rm_a.json: instance 0: colour must be from 0 to 16777215"},
        {"", "", R"(, "imageIndex": -1)", "", "rm_a.json: instance 0: imageIndex must be from 0"},
        {"", "", R"(, "preCreateCode": "tsl_Nowhere")", "", "rm_a.json: instance 0: preCreateCode names unknown code tsl_Nowhere"},
        {"", "", "", R"(, "gravityY": "down")", "rm_a.json: rm_a: gravityY must be a number"},
        {"", "", "", R"(, "pixelsToMetres": 0)", "rm_a.json: rm_a: pixelsToMetres must be above 0"},
    };
    for (const Case& c : cases) {
        DataDir dir;
        WriteGame(dir, c.game, std::string(R"({"name": "obj_body")") + c.object + "}",
                  std::string(R"({"index": 0, "name": "rm_a", "instances": [{"object": "obj_body")") + c.instance + "}]" +
                      c.roomKeys + "}");
        datafile::GameDesc game;
        std::string error;
        EXPECT_FALSE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error)) << c.expected;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "expected " << c.expected << "\n     got " << error;
    }
}
