// What pack makes of the description's keys, read back by the running game: object physics, room
// gravity and scale, placed instances' looks and pre-create code, header bits, the option mask,
// options and constants; and bad values refused by file, entry and key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/game_data.h"
#include "core/language.h"
#include "core/object.h"
#include "core/options.h"
#include "core/room.h"
#include "pack_code_names.h"
#include "pack_reader.h"
#include "pack_test_support.h"
#include "script/instance.h"

namespace {
// Filled by the three callbacks below in the order the engine calls them. It is global and
// outlives a test, so a test that reads it must clear it first.
std::vector<std::string> g_log;
void Create(CInstance*, CInstance*) { g_log.push_back("Create"); }
void PreCreateEvent(CInstance*, CInstance*) { g_log.push_back("PreCreate event"); }
void PreCreateCode(CInstance* self, CInstance*) {
    // The pre-create code sees the placed values and may change them before Create.
    g_log.push_back("pre-create code");
    // The room description gives only xscale, so a yscale of 3 can come from nowhere but this
    // line.
    self->image_yscale = 3;
}

// The order of the rows matters: Names copies it, so row 2 is the pre-create code both in the
// names pack looks up and in the table the harness runs.
std::vector<CodeScriptEntry> Scripts() {
    return {{"tsl_Object_obj_body_Create_0", nullptr, Create},
            {"tsl_Object_obj_body_PreCreate_0", nullptr, PreCreateEvent},
            {"tsl_RoomPCC_rm_a_0_PreCreate", nullptr, PreCreateCode}};
}

// Fills only the code rows; the script and object lists of PackCodeNames stay empty, which is
// enough for these descriptions.
PackCodeNames Names(const std::vector<CodeScriptEntry>& scripts) {
    PackCodeNames names;
    for (const CodeScriptEntry& s : scripts) names.rows.push_back(s.name);
    return names;
}

// The pieces are spliced in as raw text. gameExtra follows the roomOrder value, so it must be
// empty or begin with a comma; object is one whole object and gets its list brackets here; room is
// the whole room file. The room's file name has to match the rm_a of roomOrder.
void WriteGame(const DataDir& dir, const std::string& gameExtra, const std::string& object, const std::string& room) {
    WriteText(dir.File("game.json"), R"({"name": "packcases", "roomOrder": ["rm_a"])" + gameExtra + "}");
    WriteText(dir.File("objects.json"), "[" + object + "]");
    WriteText(dir.File("rooms/rm_a.json"), room);
}

// The fractions (2.5, 0.25, 0.5, 0.75, 0.125) are exact in binary, so reading them as float loses
// nothing.
const char* kObject = R"({"name": "obj_body", "physics": true, "shape": "polygon", "density": 2.5,
    "restitution": 0.25, "group": -3, "linearDamping": 0.5, "angularDamping": 0.75, "friction": 0.125,
    "points": [[0, 0], [32, 0], [16, 24]], "awake": false, "kinematic": true, "sensor": true})";
// yscale is left out on purpose of the check on the pre-create code, which sets it. The instance
// has its own id so that the test can find it in the running room.
const char* kRoom = R"({"index": 0, "name": "rm_a", "physics": true, "gravityX": 0, "gravityY": 10,
    "pixelsToMetres": 0.1, "instances": [{"object": "obj_body", "x": 40, "y": 50, "id": 100005,
    "xscale": 2, "angle": 45, "alpha": 0.5, "colour": 255, "imageIndex": 3, "imageSpeed": 0.5,
    "preCreateCode": "tsl_RoomPCC_rm_a_0_PreCreate"}]})";
}  // namespace

// Goes the whole way: description to GameDesc by Pack_ReadGame, then GameDesc to a running game by
// the harness. The checks read the engine's own objects, so a value lost in either half shows up.
TEST(PackCases, KeysReachTheRunningGame) {
    DataDir dir;
    // The lists name bits: [3] stands for the mask 0x8 and [57] for 1 << 57. The constants are
    // given as texts, "4" and "7", and must arrive as numbers.
    WriteGame(dir, R"(, "headerFlags": [3], "optionMask": [57], "options": {"abortOnAllErrors": true, "showCursor": false},
        "constants": {"@@SleepMargin": "4", "VersionMajor": "7"})", kObject, kRoom);
    // One vector serves both sides: its names go to pack and its functions to the harness, which
    // keeps the rows in step.
    std::vector<CodeScriptEntry> scripts = Scripts();
    datafile::GameDesc game;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, Names(scripts), &game, &error)) << error;

    // Must come before Start, which creates the room's instances and so runs the logged events. No
    // step is run afterwards.
    g_log.clear();
    GameHarness harness(scripts);
    ASSERT_TRUE(harness.Start(game)) << harness.Error();

    CObject* obj = Object_FindByIndex(0);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->usesPhysics);
    EXPECT_TRUE(obj->physicsSensor);
    // The shape is a word in the description and a number in the engine; polygon comes out as 2.
    EXPECT_EQ(obj->physicsShape, 2);
    EXPECT_FLOAT_EQ(obj->physicsDensity, 2.5f);
    EXPECT_FLOAT_EQ(obj->physicsRestitution, 0.25f);
    EXPECT_EQ(obj->physicsGroup, -3);
    EXPECT_FLOAT_EQ(obj->physicsLinearDamping, 0.5f);
    EXPECT_FLOAT_EQ(obj->physicsAngularDamping, 0.75f);
    EXPECT_FLOAT_EQ(obj->physicsFriction, 0.125f);
    EXPECT_FALSE(obj->physicsAwake);
    EXPECT_TRUE(obj->physicsKinematic);
    // An assertion, not an expectation: the next check reads six floats, two per point, through a
    // raw pointer and must not run with fewer points.
    ASSERT_EQ(obj->physicsPointCount, 3);
    // The pairs lie flat as x, y, x, y, so [32, 0] is floats 2 and 3.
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
    // One step of a byte is allowed: 0.5 is 127.5 of 255, so both 127 (0.498) and 128 (0.502)
    // pass.
    EXPECT_NEAR(inst->image_alpha, 0.5, 1.0 / 255);
    // The whole word is compared, so the blend must hold the colour alone, with nothing of the
    // alpha in its top byte.
    EXPECT_EQ(inst->image_blend, 255u);
    EXPECT_FLOAT_EQ(inst->image_index, 3);
    EXPECT_FLOAT_EQ(inst->image_speed, 0.5f);
    // The object's PreCreate event runs first, then the instance's own pre-create code, then
    // Create, which therefore already sees the yscale of 3.
    EXPECT_EQ(g_log, (std::vector<std::string>{"PreCreate event", "pre-create code", "Create"}));

    // Tests bit 3 alone; other bits of the header word are not looked at.
    EXPECT_TRUE(g_Header.flags & 0x8);
    // The shift is done in 64 bits because bit 57 does not fit an int. A mask cut to 32 bits on
    // the way would arrive as 0 and fail here.
    EXPECT_EQ(g_Header.optionMask, (int64_t)((uint64_t)1 << 57));
    EXPECT_TRUE(g_Options.abortOnAllErrors);
    EXPECT_FALSE(g_Options.showCursor);
    EXPECT_EQ(g_Options.sleepMargin, 4);
    EXPECT_EQ(g_Options.versionMajor, 7);
    harness.Finish();
}

// Gives only the keys a small game needs and looks at the GameDesc itself; no game is started.
TEST(PackCases, DefaultsKeepTheWritersDefaults) {
    DataDir dir;
    WriteGame(dir, "", R"({"name": "obj_body"})", R"({"index": 0, "name": "rm_a", "instances": [{"object": "obj_body"}]})");
    datafile::GameDesc game;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error)) << error;
    EXPECT_EQ(game.flags, 0u);
    EXPECT_EQ(game.optionMask, 0u);
    // The two bits make 0x210. Show cursor is on without being asked for, so the showCursor false
    // of the test above has to clear a bit, not merely leave it unset.
    EXPECT_EQ(game.optionFlags, 0x10u | 0x200u);   // show cursor, full-screen key
    const datafile::InstanceDesc& in = game.rooms[0].instances[0];
    // All four bytes are full, while the colour key reaches only 16777215, which is 0xffffff.
    EXPECT_EQ(in.colour, 0xffffffffu);
    // No code is -1 and not 0, since 0 is a real row: the Create event in Scripts().
    EXPECT_EQ(in.preCreateCode, -1);
    EXPECT_EQ(game.objects[0].points.size(), 0u);
}

TEST(PackCases, BadValuesAreRefusedByFileEntryAndKey) {
    // Each case fills one of the four fragments and leaves the others empty, so only that fragment
    // can cause the refusal. A fragment starts with a comma because it follows existing keys.
    struct Case {
        const char* game;     // appended to game.json
        const char* object;
        const char* instance; // appended to the instance
        const char* roomKeys; // appended to the room
        const char* expected;
    };
    // Several values sit just past their limit: bit 32 of a 32-bit mask, bit 64 of a 64-bit one,
    // colour 16777216 where 16777215 is the highest, and a pixelsToMetres of 0 where it must be
    // above 0.
    const Case cases[] = {
        {R"(, "headerFlags": [32])", "", "", "", "game.json: game: headerFlags lists bits from 0 to 31"},
        {R"(, "headerFlags": "3")", "", "", "", "game.json: game: headerFlags must be a mask"},
        {R"(, "optionMask": [64])", "", "", "", "game.json: game: optionMask lists bits from 0 to 63"},
        {R"(, "options": {"abortOnErrors": true})", "", "", "", "game.json: game: options: no option is named abortOnErrors"},
        {R"(, "options": {"showCursor": 1})", "", "", "", "game.json: game: options: showCursor must be true or false"},
        {R"(, "constants": {"VersionMajor": 7})", "", "", "", "game.json: game: constants: VersionMajor must be a text"},
        // Splash mode 4 (bits 9 and 10) and no splash bit both leave the display name out of the file.
        {R"(, "displayName": "Packed")", "", "", "", "game.json: game: displayName needs bit 10 or bit 11 of headerFlags"},
        {R"(, "displayName": "Packed", "headerFlags": [9, 10])", "", "", "",
         "game.json: game: displayName needs bit 10 or bit 11 of headerFlags"},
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
    // A new folder for each case, so no file of the case before is read again.
    for (const Case& c : cases) {
        DataDir dir;
        // The instance fragment goes in before its closing brace and the room keys after the
        // closed instance list, so the gravityY case ends as "instances": [...], "gravityY":
        // "down"}.
        WriteGame(dir, c.game, std::string(R"({"name": "obj_body")") + c.object + "}",
                  std::string(R"({"index": 0, "name": "rm_a", "instances": [{"object": "obj_body")") + c.instance + "}]" +
                      c.roomKeys + "}");
        datafile::GameDesc game;
        std::string error;
        // The expected message names the case, as all of them fail on this same line.
        EXPECT_FALSE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error)) << c.expected;
        // rfind from position 0 can match only at the start, which makes this a prefix test: the
        // message may go on after the expected text, but must begin with file, entry and key.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "expected " << c.expected << "\n     got " << error;
    }
}

namespace {
// The body of the file's EXTN chunk.
std::vector<uint8_t> ExtensionChunk(const std::vector<uint8_t>& file) {
    // Starts at 8 to step over the file's outer tag and length. Each chunk is a 4-byte name, a
    // 4-byte body length and the body; the loop condition keeps the name and length inside the
    // file.
    for (size_t pos = 8; pos + 8 <= file.size();) {
        uint32_t length;
        // Copied with memcpy because a chunk may start at an address not aligned for a uint32_t.
        memcpy(&length, &file[pos + 4], 4);
        if (!memcmp(&file[pos], "EXTN", 4)) return std::vector<uint8_t>(&file[pos + 8], &file[pos + 8] + length);
        // The length counts the body only, so a body of 20 bytes moves the position by 28.
        pos += 8 + length;
    }
    // Empty stands for no such chunk, so a caller that compares two results has to rule out empty
    // first.
    return {};
}
}  // namespace

// Builds the same extensions twice, once through pack and once by hand, and compares the bytes the
// writer makes of them. A field added to the descriptions must be given on both sides to be
// covered.
TEST(PackCases, ExtensionsAndTheSteamIdAsTheWriterWritesThem) {
    DataDir dir;
    WriteGame(dir, R"(, "steamId": 480)", R"({"name": "obj_body"})", R"({"index": 0, "name": "rm_a"})");
    WriteText(dir.File("extensions.json"), R"([
        null,
        {"name": "pkg", "secondName": "second", "files": [
            {"fileName": "first.so", "kind": 1, "initFunction": "pkg_init", "finalFunction": "pkg_final"},
            {"fileName": "sub/second.so", "functions": [
                {"name": "wide", "externalName": "wide_export", "id": 7, "kind": 11, "resultType": 1,
                 "argTypes": [1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2]},
                {"name": "next"}]}]}])");
    datafile::GameDesc packed;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, Names(Scripts()), &packed, &error)) << error;
    EXPECT_EQ(packed.steamId, 480);

    // The same description given to the writer directly.
    datafile::ExtensionDesc empty;
    // The counterpart of the null in the list: the package at index 0 is absent, yet keeps its
    // place, so pkg stays at index 1.
    empty.present = false;
    datafile::ExtensionDesc package;
    package.name = "pkg";
    package.secondName = "second";
    datafile::ExtensionFileDesc first;
    first.fileName = "first.so";
    first.kind = 1;
    first.initFunction = "pkg_init";
    first.finalFunction = "pkg_final";
    // Its kind is not set here or in the description, so pack must leave the default of
    // ExtensionFileDesc alone.
    datafile::ExtensionFileDesc second;
    second.fileName = "sub/second.so";
    datafile::ExtensionFunctionDesc wide;
    wide.name = "wide";
    wide.externalName = "wide_export";
    wide.id = 7;
    wide.kind = 11;
    wide.resultType = 1;
    // Gives 1, 2, 2, 1, 2, 2 and so on: indexes 0, 3, up to 15 are 1, and the last, 16, is 2, as
    // in the list above.
    for (int i = 0; i < 17; ++i) wide.argTypes.push_back(i % 3 == 0 ? 1 : 2);
    datafile::ExtensionFunctionDesc next;   // the id after the one before it; the export of its own name
    next.name = next.externalName = "next";
    next.id = 8;
    second.functions = {wide, next};
    package.files = {first, second};
    datafile::GameDesc direct;
    direct.extensions = {empty, package};
    datafile::GameDesc fromPack;
    // Only the extensions are taken over, so the two written games differ in nothing but where
    // their extensions came from.
    fromPack.extensions = packed.extensions;
    const std::vector<uint8_t> chunk = ExtensionChunk(datafile::WriteGame(direct));
    // Without this, two files that both lack the chunk would compare as equal.
    ASSERT_FALSE(chunk.empty());
    EXPECT_EQ(ExtensionChunk(datafile::WriteGame(fromPack)), chunk);

    // The header carries the Steam id in word 30.
    const std::vector<uint8_t> file = datafile::WriteGame(packed);
    int32_t steamId = 0;
    // Two headers of 8 bytes, the file's and the first chunk's, come before word 0, so word 30 is
    // at byte 16 + 120 = 136.
    memcpy(&steamId, &file[16 + 30 * 4], 4);
    EXPECT_EQ(steamId, 480);
}

TEST(PackCases, BadExtensionsAreRefusedByPackageAndKey) {
    struct Case {
        const char* extensions;
        const char* expected;
    };
    // A package is called by its index until its name is known, then by the name: "package 0" but
    // "pkg". Files and functions go by index even when they have a name, as the function f shows.
    const Case cases[] = {
        {R"({"name": "pkg"})", "extensions.json must be a list of packages"},
        {R"([3])", "extensions.json: package 0 must be an object or null"},
        {R"([{"files": []}])", "extensions.json: package 0: a package needs its name"},
        {R"([{"name": "pkg", "files": {}}])", "extensions.json: pkg: files must be a list"},
        {R"([{"name": "pkg", "files": [{"kind": 1}]}])", "extensions.json: pkg: file 0: a file needs its fileName"},
        {R"([{"name": "pkg", "files": [{"fileName": "a.so", "functions": [{"name": "f", "resultType": 3}]}]}])",
         "extensions.json: pkg: file 0: function 0: resultType must be from 1 to 2"},
        {R"([{"name": "pkg", "files": [{"fileName": "a.so", "functions": [{"name": "f", "argTypes": [2, "s"]}]}]}])",
         "extensions.json: pkg: file 0: function 0: argTypes must list 1 (text) or 2 (real)"},
        {R"([{"name": "pkg", "files": [{"fileName": "a.so", "functions": [{"id": 1}]}]}])",
         "extensions.json: pkg: file 0: function 0: a function needs its name"},
    };
    for (const Case& c : cases) {
        DataDir dir;
        WriteGame(dir, "", R"({"name": "obj_body"})", R"({"index": 0, "name": "rm_a"})");
        // The other files are valid, so the refusal has to come from extensions.json.
        WriteText(dir.File("extensions.json"), c.extensions);
        datafile::GameDesc game;
        std::string error;
        EXPECT_FALSE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error)) << c.expected;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "expected " << c.expected << "\n     got " << error;
    }
    DataDir dir;
    WriteGame(dir, R"(, "steamId": "480")", R"({"name": "obj_body"})", R"({"index": 0, "name": "rm_a"})");
    datafile::GameDesc game;
    std::string error;
    EXPECT_FALSE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error));
    // Compared whole, unlike the prefixes above.
    EXPECT_EQ(error, "game.json: game: steamId must be a whole number");
}

TEST(PackCases, LanguagesBecomeTheLanguageTable) {
    DataDir dir;
    WriteGame(dir, "", R"({"name": "obj_body"})", R"({"index": 0, "name": "rm_a"})");
    // Each language lists its texts in the order of entries, so text 1 belongs to quit. The first
    // text is the same in both languages; only the second tells them apart.
    WriteText(dir.File("languages.json"), R"({"entries": ["title", "quit"], "languages": [
        {"name": "English", "region": "en", "texts": ["Race", "Quit"]},
        {"name": "Dutch", "region": "nl", "texts": ["Race", "Stoppen"]}]})");
    datafile::GameDesc game;
    std::string error;
    ASSERT_TRUE(Pack_ReadGame(dir.path, Names(Scripts()), &game, &error)) << error;
    GameHarness harness(Scripts());
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    EXPECT_EQ(Language_Count(), 2);
    EXPECT_STREQ(Language_EntryName(1), "quit");
    // Dutch is language 1 and quit is entry 1, both counted from 0.
    EXPECT_STREQ(Language_Text(1, 1), "Stoppen");
    EXPECT_STREQ(Language_Region(1), "nl");
    harness.Finish();
    // A language short of a text is refused.
    WriteText(dir.File("languages.json"), R"({"entries": ["title"], "languages": [{"name": "English", "texts": []}]})");
    // A fresh description for the second read. The folder is the same one, with languages.json
    // overwritten by a language that has no text for its one entry.
    datafile::GameDesc refused;
    EXPECT_FALSE(Pack_ReadGame(dir.path, Names(Scripts()), &refused, &error));
    EXPECT_EQ(error, "languages.json: English: texts must hold one text per entry");
}
