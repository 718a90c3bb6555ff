// The game's own lists and link record, and the worked example of docs/game-code.md compiled and
// run against them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "code_fixture.h"
#include "core/room.h"
#include "core/run.h"
#include "game_code.h"
#include "game_link.h"
#include "harness/game_harness.h"
#include "script/builtins.h"

using namespace tsl;

// The example defines the controller's create event; here it gets a name of its own so that it
// sits beside the game's.
#undef TSL_EVENT
#define TSL_EVENT(object, event, number) TSL_DEFINE_EVENT(example_##object##_##event##_##number)
#include "game_code_example.inc"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameLists, NumbersComeFromTheLists) {
    EXPECT_EQ(o::obj_zero.index, 0);
    EXPECT_EQ(o::obj_control.index, 1);
    EXPECT_EQ(o::obj_menu.index, 103);
    EXPECT_EQ(o::obj_ps.index, 193);
    EXPECT_EQ(o::obj_fake_platform_6x6.index, 429);
    EXPECT_EQ(si::__lf_obj_player_destroy_1, 776);
    EXPECT_EQ(si::__lf_scr_start_game_mp_, 763);
    EXPECT_EQ(si::__lf_ufo_transport, 846);
    EXPECT_EQ(v::onlineload.id, VARIABLE_USER_BASE);
    EXPECT_EQ(v::depth.id, BV_depth);
    int objects = 0;
    const char* const* names = Game_ObjectNames(&objects);
    EXPECT_EQ(objects, 430);
    EXPECT_EQ(names[158], nullptr);
    EXPECT_STREQ(names[191], "obj_action_text");
}

TEST(GameLists, BlocksFollowTheLastBodyAndGlobalsAreTheirOwnNames) {
    // The blocks' scripts follow the last remote-call body, in the order blocks.def gives.
    EXPECT_EQ(si::scr_init_graphics_options, 849);
    EXPECT_EQ(si::scr_init_unused_vars, 850);
    static_assert(std::is_same_v<std::decay_t<decltype(g::flipping)>, GlobalId>);
    static_assert(std::is_same_v<std::decay_t<decltype(g::room)>, GlobalId>);
    static_assert(std::is_same_v<std::decay_t<decltype(g::current_time)>, GlobalReadOnlyId>);
    static_assert(std::is_same_v<std::decay_t<decltype(g::depth)>, InstanceOnlyId>);
    EXPECT_EQ(g::flipping.id, v::flipping.id);
    EXPECT_EQ(g::room.id, BV_room);
}

// Pre-create code of an instance in a room: the event signature, under the name pack binds.
std::string g_preCreateName;
TSL_ROOM_INSTANCE_PRECREATE(rm_probe, 2) { g_preCreateName = StackTrace_Top->name; }

TEST(GameLists, InstancePreCreateCodeIsNamedForItsRoomAndNumber) {
    EventFunction fn = &tsl_RoomPCC_rm_probe_2_PreCreate;
    fn(nullptr, nullptr);
    EXPECT_EQ(g_preCreateName, "tsl_RoomPCC_rm_probe_2_PreCreate");
}

TEST(GameLists, ScriptTableHasNoGapsAndOnlyTheEmptyScriptsWithoutCode) {
    CompiledCodeTables tables{};
    Game_LinkCode(&tables);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    ASSERT_GT(count, 848);
    int withoutCode = 0;
    for (int i = 0; i < count; ++i) {
        if (scripts[i].codeRow < 0) {
            ++withoutCode;
            // The scripts without statements: the macro sheet and the utilities' documentation.
            EXPECT_TRUE(strcmp(scripts[i].name, "macros") == 0 || strcmp(scripts[i].name, "Documentation") == 0)
                << scripts[i].name;
            continue;
        }
        ASSERT_LT(scripts[i].codeRow, tables.functionCount) << i;
        ASSERT_NE(tables.scripts[scripts[i].codeRow].script, nullptr) << i;
        EXPECT_EQ(tables.scripts[scripts[i].codeRow].event, nullptr) << i;
    }
    EXPECT_EQ(withoutCode, 2);
    // A body's row in the compiled table: its number up to 776, its number - 1 from 780.
    EXPECT_EQ(scripts[763].codeRow, 763);
    EXPECT_EQ(scripts[846].codeRow, 845);
    EXPECT_STREQ(tables.scripts[scripts[846].codeRow].name, "tsl_Script___lf_ufo_transport");
}

// The builtins the example calls: every one is the product's own, none a stand-in.
const char* const kExampleBuiltins[] = {"instance_number", "instance_find",  "instance_destroy",
                                        "draw_texture_flush", "sprite_prefetch", "game_set_speed"};

TEST(GameCodeExample, DocumentedTextIsTheTestedText) {
    std::string doc = ReadFile(SCRIVLET_DOCS "/game-code.md");
    std::string tested = ReadFile(SCRIVLET_TEST_DIR "/game_code_example.inc");
    ASSERT_FALSE(tested.empty());
    EXPECT_NE(doc.find("```cpp\n" + tested + "```"), std::string::npos);
}

TEST(GameCodeExample, ControllerStartUpAgainstTheGamesTables) {
    int objects = 0;
    const char* const* names = Game_ObjectNames(&objects);
    datafile::GameDesc g;
    for (int i = 0; i < objects; ++i) {
        datafile::ObjectDesc d;
        d.present = names[i] != nullptr;
        if (names[i]) d.name = names[i];
        g.objects.push_back(d);
    }
    datafile::RoomDesc room;
    room.name = "rm_init";
    for (int k = 0; k < 2; ++k) {
        datafile::InstanceDesc inst;
        inst.object = o::obj_control.index;
        room.instances.push_back(inst);
    }
    g.rooms.push_back(room);
    g.scripts.clear();
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    for (int i = 0; i < count; ++i) g.scripts.push_back({true, scripts[i].name ? scripts[i].name : "", scripts[i].codeRow});

    GameHarness game;   // the game's own code and the product's builtins
    ASSERT_TRUE(game.Start(g)) << game.Error();
    for (const char* name : kExampleBuiltins) {
        int id = Code_FindFunctionId(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_FALSE(Function_Get(id)->standIn) << name;
    }

    CInstance* older = Run_Room->active.first;
    CInstance* newer = older->next;
    ASSERT_LT(older->id, newer->id);
    // Two controllers: the older one walks past itself, finds the newer one and removes it, then
    // goes on with the start-up, with no error.
    example_obj_control_Create_0(older, older);

    EXPECT_TRUE(newer->flags & INST_DESTROYING);
    EXPECT_FALSE(older->flags & INST_DESTROYING);
    Frame frame("check", older, older);
    EXPECT_EQ(Value(frame.self[v::onlineload]), Value(0));
    EXPECT_EQ(Value(frame.self[v::creating]), Value(1));
    EXPECT_EQ(Value(frame.self[v::reveal]), Value(100));
    EXPECT_EQ(Value(frame.self[v::gamespeed]), Value(30));
    // scr_init_unused_vars made the names other code reaches only by name exist, undefined.
    EXPECT_TRUE(is_undefined(Value(frame.self[v::continues])));
    EXPECT_TRUE(is_undefined(Value(frame.self[v::mdef_modio_login_2])));
    // scr_init_graphics_options gave the display options their first-run values.
    EXPECT_EQ(game.Global(g::font_ani), Value(1));
    EXPECT_EQ(game.Global(g::windowed), Value(0));
    EXPECT_EQ(game.Global(g::flipping), Value(-1));
    EXPECT_EQ(game.Global(g::buildversion), Value(1.18));
    EXPECT_EQ(g_GameSpeed.GetFPS(), 30.0);
    game.Finish();
}

}  // namespace
