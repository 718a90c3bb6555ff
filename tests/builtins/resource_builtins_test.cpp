// The resource group on a small game: asset lookup by name, sprites added from the save area, the
// neutral results of missing resources and their reports, paths, time lines, objects, rooms and
// script_execute.
#include <cstdio>
#include <string>
#include <vector>

#include "assets/background.h"
#include "assets/sprite.h"
#include "assets/tiles.h"
#include "core/object.h"
#include "core/room.h"
#include "core/timeline.h"
#include "graphics/image_codecs.h"
#include "builtins/builtin_test_support.h"
#include "instances/game_builtins_support.h"
#include "script/variables.h"

using namespace game_builtins_test;
using namespace builtin_test;

namespace {

// A null text becomes an empty string, because a std::string must not be built from a null
// pointer. A comparison with "" therefore cannot tell an empty text from a value that has none.
std::string Str(const tsl::Value& v) {
    const char* t = v.Text();
    return t ? t : "";
}

// Answers with the count in the shared Variable_Arguments, not with its own unnamed count
// parameter, so a caller sees how many arguments were really set up for the running script.
RValue& ScriptCountsArguments(CInstance*, CInstance*, RValue& result, int, RValue**) {
    RValue_SetReal(&result, Variable_Arguments.argc);
    return result;
}

// These are positions in the object list that ResourceGame builds, so reordering that list means
// changing them too.
constexpr int kObjA = 0, kShared = 1, kChild = 2;

// Starts the whole game in its constructor, so a test can call builtins at once with self, the one
// placed instance of obj_a, as the caller. The literal indices in the tests count on what is built
// here: sprites 0 and 1, objects 0 to 2, and one each of background, path, script and room at
// index 0.
struct ResourceGame {
    GameHarness harness{std::vector<CodeScriptEntry>{{"tsl_Script_scr_count", ScriptCountsArguments, nullptr}}};
    CInstance* self = nullptr;
    ResourceGame() {
        // The name "shared" is given to both a sprite and an object on purpose, for the lookup
        // test. Only obj_child has a parent, obj_a, which the ancestor and cycle checks rely on.
        datafile::GameDesc game = OneRoom({Object("obj_a"), Object("shared"), Object("obj_child", -1, false, kObjA)},
                                          {At(kObjA, 10, 10)}, {BoxSprite("spr_a", 4, 4), BoxSprite("shared", 8, 6)});
        datafile::BackgroundDesc bg;
        bg.name = "bg_a";
        bg.width = bg.height = 4;
        // One value for each pixel: 4 x 4 = 16, so this count has to follow the width and height.
        bg.picture.assign(16, 0xFF0000FFu);
        game.backgrounds.push_back(bg);
        datafile::PathDesc path;
        path.name = "pth_a";
        path.points = {{0, 0, 100}, {10, 0, 100}};
        game.paths.push_back(path);
        // The script is tied to its native function by the row that the harness finds under the
        // same name as in its table above.
        game.scripts = {{true, "scr_count", harness.Row("tsl_Script_scr_count")}};
        // An ASSERT macro returns from its function and so cannot be used in a constructor. If the
        // start fails and no instance exists, at(0) below throws instead of leaving self null.
        EXPECT_TRUE(harness.Start(game)) << harness.Error();
        self = Instances(kObjA).at(0);
    }
};

}  // namespace

TEST(ResourceBuiltins, AssetLookupAsksTheKindsInTheirOrders) {
    ResourceGame g;
    // A name of both a sprite and an object: the sprite's index, the object's kind.
    EXPECT_EQ(CallReal(g.self, "asset_get_index", {"shared"}), 1);
    // Kind 0 stands for an object and kind 1 for a sprite, as the obj_child and spr_a rows below
    // show.
    EXPECT_EQ(CallReal(g.self, "asset_get_type", {"shared"}), 0);
    struct Case { const char* name; double index, type; };
    // Each row gives a name, its index within its own kind, and the number of that kind. An empty
    // name and an unknown one both give -1 for each.
    const Case cases[] = {
        {"spr_a", 0, 1}, {"obj_child", 2, 0}, {"bg_a", 0, 4}, {"pth_a", 0, 5}, {"scr_count", 0, 6},
        {"r0", 0, 3}, {"", -1, -1}, {"nothing", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallReal(g.self, "asset_get_index", {c.name}), c.index) << c.name;
        EXPECT_EQ(CallReal(g.self, "asset_get_type", {c.name}), c.type) << c.name;
    }
    g.harness.Finish();
}

TEST(ResourceBuiltins, SpritesAddedFromTheSaveAreaAndMissingOnes) {
    ResourceGame g;
    std::vector<uint32_t> pixels(6 * 3, 0xFF00FF00u);
    ASSERT_TRUE(write_png_file("pic.png", pixels.data(), 6, 3));
    // The picture is a strip cut into 2 frames, so each is 6 / 2 = 3 wide and keeps the full
    // height of 3. The last two arguments are the origin, (1, 2).
    double added = CallReal(g.self, "sprite_add", {"pic.png", 2, 0, 0, 1, 2});
    // Indices 0 and 1 are held by the game's own sprites.
    ASSERT_GE(added, 2);
    EXPECT_EQ(CallReal(g.self, "sprite_get_number", {added}), 2);
    EXPECT_EQ(CallReal(g.self, "sprite_get_width", {added}), 3);
    EXPECT_EQ(CallReal(g.self, "sprite_get_height", {added}), 3);
    EXPECT_EQ(CallReal(g.self, "sprite_get_xoffset", {added}), 1);
    EXPECT_EQ(CallReal(g.self, "sprite_get_yoffset", {added}), 2);
    // A missing file gives -1 and its slot back: the next sprite takes the same index.
    EXPECT_EQ(CallReal(g.self, "sprite_add", {"missing.png", 1, 0, 0, 0, 0}), -1);
    double duplicate = CallReal(g.self, "sprite_duplicate", {added});
    EXPECT_EQ(duplicate, added + 1);

    // The first delete gives 1. After it the index reads as missing in each query, and a second
    // delete gives -1 rather than 1.
    EXPECT_EQ(CallReal(g.self, "sprite_delete", {added}), 1);
    EXPECT_EQ(CallReal(g.self, "sprite_get_width", {added}), -1);
    EXPECT_EQ(Str(Call(g.self, "sprite_get_name", {added})), "<undefined>");
    EXPECT_EQ(CallReal(g.self, "sprite_exists", {added}), 0);
    EXPECT_EQ(CallReal(g.self, "sprite_delete", {added}), -1);

    // The flag of sprite_set_precise is its second argument.
    Call(g.self, "sprite_set_precise", {1, 0});
    EXPECT_EQ(CallReal(g.self, "sprite_get_precise", {1}), 0);
    // Setting the flag both ways and reading it after each call shows the change whatever state
    // sprite 1 began in.
    Call(g.self, "sprite_set_precise", {1, 1});
    EXPECT_EQ(CallReal(g.self, "sprite_get_precise", {1}), 1);
    g.harness.Finish();
}

TEST(ResourceBuiltins, CreatorsFromMissingSurfacesAndUnsupportedForms) {
    ResourceGame g;
    // A missing surface still yields a sprite with a valid index, and its name is made from that
    // index: index 2 would read "__newsprite2".
    double empty = CallReal(g.self, "sprite_create_from_surface", {999, 0, 0, 4, 4, 0, 0, 0, 0});
    ASSERT_GE(empty, 0);
    EXPECT_EQ(Str(Call(g.self, "sprite_get_name", {empty})), "__newsprite" + std::to_string((int)empty));
    double b1 = CallReal(g.self, "background_create_gradient", {8, 8, 0, 0xFFFFFF, 0});
    double b2 = CallReal(g.self, "background_create_gradient", {8, 8, 0, 0xFFFFFF, 1});
    EXPECT_EQ(b2, b1 + 1);
    EXPECT_EQ(CallReal(g.self, "background_get_width", {b1}), 8);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallReal(g.self, "sprite_add_sprite", {0}), -1);
    EXPECT_EQ(CallReal(g.self, "background_replace_background", {0, 0}), -1);
    // Neither message ends in a newline, so the two calls leave their texts joined. Reading the
    // capture also ends it, which has to happen before another one starts.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unsupported functionunsupported function");
    {
        ExpectReports(g.harness, {"Trying to delete non-existing background."},
            [&] { EXPECT_EQ(CallReal(g.self, "background_delete", {77}), 0); });
    }
    {
        // A failed duplicate gives -1, since 0 would be a valid index, while the failed delete
        // above gives 0.
        ExpectReports(g.harness, {"Trying to duplicate non-existing background."},
            [&] { EXPECT_EQ(CallReal(g.self, "background_duplicate", {77}), -1); });
    }
    {
        // The game has no fonts and no sprite 77. Both faults are reported by the one call, in
        // this order, so the first does not end the checking.
        ExpectReports(g.harness,
                      {"Trying to replace non-existing font.", "Trying to replace font from non-existing sprite."},
                      [&] { EXPECT_EQ(CallReal(g.self, "font_replace_sprite", {0, 77, 32, true, 0}), 0); });
    }
    g.harness.Finish();
}

TEST(ResourceBuiltins, PrefetchConsoleLinesAndGroupLists) {
    ResourceGame g;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallReal(g.self, "sprite_flush", {55}), 0);
    tsl::Value list;
    RValue_SetNewArray(&list.v);
    // One good entry, one of the wrong type and one missing sprite. A bad entry gets its line and
    // the walk goes on to the next, and the call still gives 0. Only an argument that is no array
    // gives -1.
    tsl::Value items[3] = {tsl::Value(0), tsl::Value("text"), tsl::Value(40)};
    for (int i = 0; i < 3; ++i) RefArray_SetValue(&list.v, &items[i].v, i);
    EXPECT_EQ(CallReal(g.self, "sprite_prefetch_multi", {list}), 0);
    EXPECT_EQ(CallReal(g.self, "sprite_prefetch_multi", {5}), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "sprite_flush: Sprite id 55 not found\n"
              "sprite_prefetch_multi: array entry 1 has wrong type\n"
              "sprite_prefetch_multi: Sprite id 40 not found\n"
              "sprite_prefetch_multi: parameter should be array of sprite indices\n");
    // An unknown group gives an empty array, so a script can loop over the result without a check.
    tsl::Value none = Call(g.self, "texturegroup_get_sprites", {"no group"});
    EXPECT_TRUE(none.IsArray());
    EXPECT_EQ(CallReal(g.self, "array_length_1d", {none}), 0);
    g.harness.Finish();
}

TEST(ResourceBuiltins, PathsAndTheirReports) {
    ResourceGame g;
    // Path 0 has points 0 and 1. A point past the end reads 0, while a missing path reads -1.
    EXPECT_EQ(CallReal(g.self, "path_get_point_x", {0, 1}), 10);
    EXPECT_EQ(CallReal(g.self, "path_get_point_x", {0, 5}), 0);
    EXPECT_EQ(CallReal(g.self, "path_get_point_x", {9, 0}), -1);
    {
        ExpectReports(g.harness, {"Trying to duplicate non-existing path."},
            [&] { EXPECT_EQ(CallReal(g.self, "path_duplicate", {9}), -1); });
    }
    {
        ExpectReports(g.harness, {"Trying to delete non-existing path."},
            [&] { EXPECT_EQ(CallReal(g.self, "path_delete", {9}), 0); });
    }
    {
        // A missing destination brings two reports from one call, even though the source, path 0,
        // exists.
        ExpectReports(g.harness, {"Appending to non-existing path.", "Appending a non-existing path."},
            [&] { Call(g.self, "path_append", {9, 0}); });
    }
    Call(g.self, "path_append", {0, 9});   // a missing source: silent, unchanged
    EXPECT_EQ(CallReal(g.self, "path_get_number", {0}), 2);
    {
        ExpectReports(g.harness, {"ERROR: Can not assign a path to itself!", "Error assigning a path."},
            [&] { Call(g.self, "path_assign", {0, 0}); });
    }
    double p = CallReal(g.self, "path_add");
    Call(g.self, "path_add_point", {p, 1, 2, 50});
    Call(g.self, "path_append", {p, 0});
    // The one point added by hand plus the two of path 0 make 3. Point 0 still has speed 50, so
    // the appended points go behind the existing ones.
    EXPECT_EQ(CallReal(g.self, "path_get_number", {p}), 3);
    EXPECT_EQ(CallReal(g.self, "path_get_point_speed", {p, 0}), 50);
    g.harness.Finish();
}

TEST(ResourceBuiltins, TimeLinesObjectsAndRooms) {
    ResourceGame g;
    double t = CallReal(g.self, "timeline_add");
    EXPECT_EQ(CallReal(g.self, "timeline_max_moment", {t}), 0);
    // The steps are added out of order, so the largest, 30, is not the last one added, 12. An
    // empty time line has a maximum of 0, a missing one -1.
    for (int step : {5, 30, 12}) Call(g.self, "timeline_moment_add_script", {t, step, 0});
    EXPECT_EQ(CallReal(g.self, "timeline_size", {t}), 3);
    EXPECT_EQ(CallReal(g.self, "timeline_max_moment", {t}), 30);
    EXPECT_EQ(CallReal(g.self, "timeline_max_moment", {t + 5}), -1);

    EXPECT_EQ(CallReal(g.self, "object_is_ancestor", {kChild, kObjA}), 1);
    // An object does not count as its own ancestor.
    EXPECT_EQ(CallReal(g.self, "object_is_ancestor", {kObjA, kObjA}), 0);
    {
        // obj_child already descends from obj_a, so this parent would close a loop. The call is
        // refused, and obj_a still has no parent afterwards.
        ExpectReports(g.harness, {"Creating a cycle in the parent relation."},
            [&] { Call(g.self, "object_set_parent", {kObjA, kChild}); });
    }
    EXPECT_EQ(CallReal(g.self, "object_get_parent", {kObjA}), -1);
    {
        ExpectReports(g.harness, {"Setting a non-existing parent."},
            [&] { Call(g.self, "object_set_parent", {kShared, 50}); });
    }
    Call(g.self, "object_set_parent", {kShared, kObjA});
    EXPECT_EQ(CallReal(g.self, "object_get_parent", {kShared}), kObjA);
    double added = CallReal(g.self, "object_add");
    EXPECT_EQ(Str(Call(g.self, "object_get_name", {added})), "__newobject" + std::to_string((int)added));

    struct Tile { double alpha; float stored; };
    // Alpha is held to 0..1 and kept in steps of 1/255, cut down and not rounded: 0.5 x 255 =
    // 127.5 becomes 127, so about 0.498 is stored.
    for (Tile c : {Tile{2, 1.0f}, Tile{-1, 0.0f}, Tile{0.5, 127 / 255.0f}}) {
        double id = CallReal(g.self, "room_tile_add_ext", {0, 0, 0, 0, 4, 4, 1, 2, 100, 1, 1, c.alpha});
        CRoom* room = Room_Data(0);
        ASSERT_GT(room->tileRecordCount, 0);
        // A new tile goes to the end of the room's records, so the last one is the tile just
        // added. The check above keeps the index from being -1.
        const LegacyTile& tile = room->tileRecords[room->tileRecordCount - 1];
        EXPECT_EQ(tile.id, id);
        EXPECT_FLOAT_EQ(tile.alpha, c.stored) << c.alpha;
        EXPECT_EQ(tile.blend, 0xFFFFFF);
    }
    {
        ExpectReports(g.harness, {"Background does not exist."},
            [&] { EXPECT_EQ(CallReal(g.self, "room_tile_add", {0, 9, 0, 0, 4, 4, 0, 0, 0}), -1); });
    }
    // Even for a room that does not exist the result is an array of five values, all 0, so its
    // entries can be read as usual.
    tsl::Value viewport = Call(g.self, "room_get_viewport", {42, 0});
    ASSERT_TRUE(viewport.IsArray());
    EXPECT_EQ(CallReal(g.self, "array_length_1d", {viewport}), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CallReal(g.self, "array_get", {viewport, i}), 0);
    Call(g.self, "room_set_background", {0, 8, true, false, 0, 1, 1, true, true, 0, 0, 1});   // slot 8: nothing
    g.harness.Finish();
}

// Every name an object gives is its one text, shared, and a name read before the object is renamed
// keeps what it said.
TEST(ResourceBuiltins, AnObjectsNameIsOneSharedText) {
    ResourceGame g;
    tsl::Value first = Call(g.self, "object_get_name", {kShared});
    tsl::Value again = Call(g.self, "object_get_name", {kShared});
    EXPECT_EQ(Str(first), "shared");
    // Compares the pointers, not the letters: equal copies would fail here.
    EXPECT_EQ(first.v.str, again.v.str) << "one text for both reads";

    double added = CallReal(g.self, "object_add");
    tsl::Value before = Call(g.self, "object_get_name", {added});
    // The value in before is still held during the renaming. If SetName wrote into the shared text
    // instead of replacing it, before would change as well.
    Object_FindByIndex((int)added)->SetName("obj_renamed");
    EXPECT_EQ(Str(before), "__newobject" + std::to_string((int)added));
    EXPECT_EQ(Str(Call(g.self, "object_get_name", {added})), "obj_renamed");
    // A null name reads as empty text, which differs from the "<undefined>" given for an index
    // without an object.
    Object_FindByIndex((int)added)->SetName(nullptr);
    EXPECT_EQ(Str(Call(g.self, "object_get_name", {added})), "");
    EXPECT_EQ(Str(Call(g.self, "object_get_name", {added + 1})), "<undefined>");
}

TEST(ResourceBuiltins, ScriptExecutePassesAtMostFifteenArguments) {
    ResourceGame g;
    // The script's index and 20 arguments, of which 15 reach the script.
    std::vector<tsl::Value> args(21, tsl::Value(1));
    args[0] = tsl::Value(0);
    tsl::Value result;
    // The pointers lead into args, so args must not grow once they are taken.
    std::vector<RValue*> argv;
    for (tsl::Value& v : args) argv.push_back(&v.v);
    Code_CallBuiltin(g.self, g.self, result.v, (int)argv.size(), Code_FindFunctionId("script_execute"), argv.data());
    EXPECT_EQ(result.Real(), 15);
    // The script's index is not counted among the arguments: three values passed, two received.
    EXPECT_EQ(CallReal(g.self, "script_execute", {0, 1, 2}), 2);
    {
        ExpectReports(g.harness, {"Trying to execute non-existing script."},
            [&] { Call(g.self, "script_execute", {7}); });
    }
    g.harness.Finish();
}
