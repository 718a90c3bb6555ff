// The game's own lists and link record, and the worked example of docs/game-code.md compiled and
// run against them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "code_fixture.h"
#include "core/room.h"
#include "game_code.h"
#include "game_link.h"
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

TEST(GameLists, ScriptTableHasNoGapsAndOneScriptWithoutCode) {
    CompiledCodeTables tables{};
    Game_LinkCode(&tables);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    ASSERT_GT(count, 848);
    int withoutCode = 0;
    for (int i = 0; i < count; ++i) {
        if (scripts[i].codeRow < 0) {
            ++withoutCode;
            EXPECT_STREQ(scripts[i].name, "macros");
            continue;
        }
        ASSERT_LT(scripts[i].codeRow, tables.functionCount) << i;
        ASSERT_NE(tables.scripts[scripts[i].codeRow].script, nullptr) << i;
        EXPECT_EQ(tables.scripts[scripts[i].codeRow].event, nullptr) << i;
    }
    EXPECT_EQ(withoutCode, 1);
    // A body's row in the compiled table: its number up to 776, its number - 1 from 780.
    EXPECT_EQ(scripts[763].codeRow, 763);
    EXPECT_EQ(scripts[846].codeRow, 845);
    EXPECT_STREQ(tables.scripts[scripts[846].codeRow].name, "tsl_Script___lf_ufo_transport");
}

// Builtins the example needs, for the ones the runtime does not have yet.
void T_InstanceNumber(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    RValue_SetReal(&r, Command_InstanceNumber(Arg_GetInt32(a, 0)));
}
void T_InstanceFind(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    int object = Arg_GetInt32(a, 0), n = Arg_GetInt32(a, 1);
    RValue_SetReal(&r, -4);
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->IsActive() && i->object_index == object && n-- == 0) {
            RValue_SetReal(&r, i->id);
            return;
        }
}
void T_InstanceDestroy(RValue&, CInstance* self, CInstance*, int argc, RValue* a) {
    Command_DestroyInstance(argc > 0 ? Instance_FindById(Arg_GetInt32(a, 0)) : self, true);
}
void T_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
void T_GameSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* a) { g_GameSpeed.SetFPS(Arg_GetReal(a, 0)); }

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

    datafile::AssignInstanceIds(g);
    TempDir dir;
    ASSERT_TRUE(datafile::WriteFileAtomic(dir.File("data.win"), datafile::WriteGame(g), nullptr));
    Code_SetLinkFunction(Game_LinkCode);
    std::string error;
    ASSERT_TRUE(Runner_BeginRun({"-game", dir.File("data.win")}, &error)) << error;
    const struct {
        const char* name;
        BuiltinFunction fn;
    } stand[] = {{"instance_number", T_InstanceNumber}, {"instance_find", T_InstanceFind},
                 {"instance_destroy", T_InstanceDestroy}, {"draw_texture_flush", T_Nothing},
                 {"sprite_prefetch", T_Nothing}, {"game_set_speed", T_GameSetSpeed}};
    for (const auto& s : stand) {
        int id = -1;
        ASSERT_TRUE(Code_FindFunctionId(s.name, &id)) << s.name;
        if (Function_Get(id)->standIn) Function_Replace(s.name, s.fn);
    }

    CInstance* older = Run_Room->active.first;
    CInstance* newer = older->next;
    ASSERT_LT(older->id, newer->id);
    {
        ErrorCapture errors;   // the two initialisation scripts are not written yet
        example_obj_control_Create_0(newer, newer);
    }
    EXPECT_TRUE(newer->flags & INST_DESTROYING);   // the newer controller removed itself
    EXPECT_FALSE(older->flags & INST_DESTROYING);
    Frame frame("check", newer, newer);
    EXPECT_EQ(Value(frame.self[v::creating]), Value(1));
    EXPECT_EQ(Value(frame.self[v::reveal]), Value(100));
    EXPECT_EQ(Value(frame.self[v::gamespeed]), Value(30));
    EXPECT_EQ(Value(global[g::flipping]), Value(-1));
    EXPECT_EQ(Value(global[g::buildversion]), Value(1.18));
    EXPECT_EQ(g_GameSpeed.GetFPS(), 30);
    Runner_EndRun();
}

}  // namespace
