// The packages' start and end functions: run before the first room at every start and restart,
// a script of the name before the package's own function, a missing name ending the game before
// it begins, and the end functions once the rooms are gone.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "extension_test_support.h"
#include "script/instance.h"

namespace {
std::vector<std::string> g_log;

void ProbeCreate(CInstance*, CInstance*) { g_log.push_back("create"); }
void ProbeGameEnd(CInstance*, CInstance*) { g_log.push_back("game end"); }

RValue& ScriptInit(CInstance* self, CInstance* other, RValue& r, int, RValue**) {
    // Self and other are one temporary instance that belongs to no object.
    g_log.push_back(self && self == other && !self->object && !Run_Room ? "init" : "init (bad self)");
    return r;
}
RValue& ScriptFinal(CInstance*, CInstance*, RValue& r, int, RValue**) {
    g_log.push_back(Run_Room ? "final (rooms still there)" : "final");
    return r;
}

std::vector<CodeScriptEntry> Scripts() {
    return {{"tsl_Object_obj_probe_Create_0", nullptr, ProbeCreate},
            {"tsl_Object_obj_probe_Other_3", nullptr, ProbeGameEnd},
            {"tsl_Script_scr_start", ScriptInit, nullptr},
            {"tsl_Script_scr_end", ScriptFinal, nullptr}};
}

int LibraryCount(const GameHarness& h, const char* counter) {
    std::string path = GameFolder(h) + "/" + kLibrary;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return -1;
    auto read = (int (*)())dlsym(module, counter);
    int n = read ? read() : -1;
    dlclose(module);
    return n;
}

datafile::ExtensionDesc Package(const std::string& init, const std::string& final) {
    datafile::ExtensionDesc p;
    p.name = "starter";
    datafile::ExtensionFileDesc scripted;
    scripted.fileName = kLibrary;
    scripted.initFunction = init;
    scripted.finalFunction = final;
    // The package's own start function of the same name loses to the script.
    scripted.functions = {PackageFunction("scr_start", "ext_final", 0, {}, 2)};
    datafile::ExtensionFileDesc library;
    library.fileName = kLibrary;
    library.initFunction = "lib_init";
    library.finalFunction = "lib_final";
    library.functions = {PackageFunction("lib_init", "ext_init", 1, {}, 2),
                         PackageFunction("lib_final", "ext_final", 2, {}, 2)};
    p.files = {scripted, library};
    return p;
}
}  // namespace

TEST(ExtensionStart, StartFunctionsRunBeforeTheFirstRoomAtEveryStart) {
    g_log.clear();
    GameHarness h(Scripts());
    datafile::GameDesc game = ProbeGame(h);
    game.scripts = {{true, "scr_start", h.Row("tsl_Script_scr_start")}, {true, "scr_end", h.Row("tsl_Script_scr_end")}};
    game.extensions = {Package("scr_start", "scr_end")};
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "create"}));
    EXPECT_EQ(LibraryCount(h, "ext_test_inits"), 1);
    EXPECT_EQ(LibraryCount(h, "ext_test_finals"), 0) << "the script won over the package function";

    h.Step(1);
    Command_RestartGame();
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "create", "game end", "final", "init", "create"}));
    EXPECT_EQ(LibraryCount(h, "ext_test_inits"), 2);
    EXPECT_EQ(LibraryCount(h, "ext_test_finals"), 1);

    h.Finish();
    EXPECT_EQ(g_log.back(), "final");
    EXPECT_EQ(LibraryCount(h, "ext_test_finals"), 2);
}

TEST(ExtensionStart, AStartFunctionFoundNowhereEndsTheGameBeforeItBegins) {
    g_log.clear();
    GameHarness h(Scripts());
    datafile::GameDesc game = ProbeGame(h);
    game.extensions = {Package("no_such_start", "")};
    CopyLibrary(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    EXPECT_EQ(New_Room, ROOM_CHANGE_ABORT);
    RefString* text = Error_LastText();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text->text).find("Could not locate initialization function no_such_start"), std::string::npos);
    EXPECT_EQ(h.Step(5), 1);
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(g_log.empty()) << "a room started";
    EXPECT_EQ(LibraryCount(h, "ext_test_inits"), 0) << "a later package's start function ran";
}
