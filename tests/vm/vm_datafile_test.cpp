// Bytecode in a game data file: CODE, FUNC, VARI, STRG and LANG written by the writer, linked and
// run with compiled code; refused blocks and names; debug_get_callstack; the headless crash filter.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/language.h"
#include "harness/game_harness.h"
#include "script/facade.h"
#include "script/scripts.h"
#include "vm_fixture.h"

namespace {

double g_eventResult = 0;

RValue& scr_comp(CInstance*, CInstance*, RValue& result, int argc, RValue** argv) {
    StackFrameScope frame("tsl_Script_scr_comp");
    RValue_SetReal(&result, 100 + (argc > 0 ? argv[0]->real : 0));
    return result;
}

// The runner's create event calls the bytecode script scr_bc (script 1) with -5.
void runner_create(CInstance* self, CInstance* other) {
    StackFrameScope frame("tsl_Object_obj_runner_Create_0");
    RValue argument = RValue_Real(-5);
    RValue* argv[] = {&argument};
    RValue result = RValue_Undefined();
    Code_CallScript(self, other, result, 1, 1, argv);
    g_eventResult = result.real;
    RValue_Free(&result);
}

std::vector<CodeScriptEntry> Rows() {
    return {{"tsl_Script_scr_comp", scr_comp, nullptr}, {"tsl_Object_obj_runner_Create_0", nullptr, runner_create}};
}

// scr_bc(n): bc_result = scr_comp(abs(n)); g_greeting = "hello"; return bc_result.
// One object, obj_runner, its events bound to the harness's rows, and one room holding it.
datafile::GameDesc RunnerGame(const GameHarness& harness) {
    datafile::GameDesc g;
    g.objects.resize(1);
    g.objects[0].name = "obj_runner";
    harness.BindEvents(g);
    datafile::RoomDesc room;
    room.name = "rm_run";
    room.instances.push_back({});
    g.rooms.push_back(room);
    return g;
}

datafile::GameDesc BytecodeGame(const GameHarness& harness) {
    datafile::GameDesc g = RunnerGame(harness);
    g.scripts = {{true, "scr_comp", 0}, {true, "scr_bc", 2}};
    g.code.resize(4);
    g.code[0].present = g.code[1].present = false;

    Asm bc;
    bc.PushVar(ARGUMENT, 0);
    bc.CallNamed("abs", 1);
    bc.CallNamed("scr_comp", 1);
    bc.Dup(V, 0);
    bc.PopNamed(SELF, "bc_result");
    bc.PushString("hello");
    bc.Conv(S, V);
    bc.PopNamed(GLOBAL, "g_greeting");
    bc.Ret(V);
    g.code[2].name = "gml_Script_scr_bc";
    g.code[2].code = bc.Finish();
    g.code[2].argCount = 1;
    bc.AddOccurrences(2, g);

    Asm init;
    init.PushReal(7);
    init.PopNamed(GLOBAL, "g_total", D);
    g.code[3].name = "gml_GlobalScript_0";
    g.code[3].code = init.Finish();
    init.AddOccurrences(3, g);
    g.globalCode = {3};

    g.strings = bc.Strings();
    for (datafile::VariableDesc& v : g.variables) {
        if (v.name == "bc_result") v.kind = -1, v.id = 0;
        if (v.name == "g_greeting") v.kind = -5, v.id = 1;
        if (v.name == "g_total") v.kind = -5, v.id = 2;
    }
    g.variableGlobals = g.variableInstances = 3;
    g.variableLocals = 1;
    g.languageEntries = {"greeting"};
    g.languages = {{"English", "en", {"Hello"}}, {"Dutch", "nl", {"Hallo"}}};
    return g;
}

std::string GlobalText(const char* name) {
    RValue v = RValue_Undefined();
    Variable_GetGlobal(Variable_Lookup(name, 0), ARRAY_INDEX_NONE, &v);
    std::string text = v.Kind() == VALUE_STRING ? v.str->text : (v.Kind() == VALUE_REAL ? std::to_string((int)v.real) : "?");
    RValue_Free(&v);
    return text;
}

TEST(VmDataFile, BytecodeRunsWithCompiledCode) {
    GameHarness harness(Rows());
    datafile::GameDesc g = BytecodeGame(harness);
    TempDir dir;
    g_eventResult = 0;
    ASSERT_TRUE(harness.Start(g, {"-vmtrace", "-debugoutput", dir.File("debug.txt")})) << harness.Error();
    // The create event's call ran the bytecode, which called the builtin and the compiled script.
    EXPECT_EQ(g_eventResult, 105);
    CInstance* runner = Run_Room->active.first;
    ASSERT_NE(runner, nullptr);
    RValue v = RValue_Undefined();
    ASSERT_TRUE(Variable_GetValue_Direct(runner, Variable_Lookup("bc_result", 1), ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(v.real, 105);
    RValue_Free(&v);
    EXPECT_EQ(GlobalText("g_greeting"), "hello");
    EXPECT_EQ(GlobalText("g_total"), "7");   // the global initialisation code is bytecode too
    // The language table.
    EXPECT_EQ(Language_Count(), 2);
    EXPECT_EQ(Language_Current(), 0);
    EXPECT_STREQ(Language_EntryName(0), "greeting");
    EXPECT_STREQ(Language_Text(1, 0), "Hallo");
    EXPECT_STREQ(Language_Region(0), "en");
    harness.Finish();
    // -vmtrace names every run and every script call.
    std::ifstream f(dir.File("debug.txt"));
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("script = gml_GlobalScript_0\n"), std::string::npos);
    EXPECT_NE(text.str().find("script = gml_Script_scr_bc\n"), std::string::npos);
}

TEST(VmDataFile, OldFormatConvertsItsOpcodes) {
    // Bytecode version 14: old opcodes (push 0xC0, old compare 0x16 for greater than, ret 0x9D).
    GameHarness harness(Rows());
    datafile::GameDesc g = RunnerGame(harness);
    g.bytecodeVersion = 14;
    g.scripts = {{true, "scr_comp", 0}, {true, "scr_bc", 2}};
    g.code.resize(3);
    g.code[0].present = g.code[1].present = false;
    Asm old;
    old.PushReal(3);
    old.PushReal(2);
    old.Op(0x16, D, D, 0);   // old compare: greater than (kind 0x16 - 16 = 6)
    old.Op(0x03, B, V, 0);   // old conv
    old.Op(0x9D, V, 0, 0);   // old ret
    g.code[2].name = "gml_Script_scr_bc";
    g.code[2].code = old.Finish();
    g_eventResult = 0;
    ASSERT_TRUE(harness.Start(g)) << harness.Error();
    EXPECT_EQ(g_eventResult, 1);
}

TEST(VmDataFile, BadBlocksAreRefusedAtLoad) {
    GameHarness harness(Rows());
    datafile::GameDesc g = BytecodeGame(harness);
    Asm bad;
    bad.BranchTo(0xB6, 5);
    g.code[2].code = bad.Finish();
    g.functions.clear();
    g.variables.clear();
    EXPECT_FALSE(harness.Start(g));
    EXPECT_EQ(harness.Error(), "Bad code block gml_Script_scr_bc: at offset 0: a jump past the block (to 20)");
}

// A data file's block whose arithmetic would trap the machine (an int32 rem a real that is a
// multiple of 2^32, the divisor's low 32 bits 0): each run of it ends with the execution error and
// the game goes on, its events and frames with it.
int g_steps = 0;

void runner_step(CInstance*, CInstance*) {
    StackFrameScope frame("tsl_Object_obj_runner_Step_0");
    ++g_steps;
}

TEST(VmDataFile, ArithmeticFaultIsAnExecutionErrorAndTheGameGoesOn) {
    std::vector<CodeScriptEntry> rows = Rows();
    rows.push_back({"tsl_Object_obj_runner_Step_0", nullptr, runner_step});
    GameHarness harness(rows);
    datafile::GameDesc g = RunnerGame(harness);
    // Code entries 0 to 2 are the compiled rows; the bytecode comes after them.
    g.scripts = {{true, "scr_comp", 0}, {true, "scr_bc", 3}};
    g.code.resize(4);
    g.code[0].present = g.code[1].present = g.code[2].present = false;
    Asm bc;   // scr_bc: return 5 rem (2^32 * 3); return 1
    bc.PushInt(5);
    bc.PushReal(3 * 4294967296.0);
    bc.Binary(0x0A, I, D);
    bc.Popz(D);
    bc.PushReal(1);
    bc.Conv(D, V);
    bc.Ret(V);
    g.code[3].name = "gml_Script_scr_bc";
    g.code[3].code = bc.Finish();
    g_eventResult = -1;
    g_steps = 0;
    harness.ExpectError("DoRem :: Divide by zero");
    ASSERT_TRUE(harness.Start(g)) << harness.Error();
    // The run stopped at the error: the block's return after it never came.
    EXPECT_NE(g_eventResult, 1);
    EXPECT_EQ(harness.Step(3), 3);
    EXPECT_EQ(g_steps, 3);
    // The block runs again from the start, and stops at the same error again.
    CInstance* runner = Run_Room->active.first;
    ASSERT_NE(runner, nullptr);
    harness.ExpectError("DoRem :: Divide by zero");
    runner_create(runner, runner);
    EXPECT_NE(g_eventResult, 1);
    EXPECT_EQ(harness.Step(2), 2);
    EXPECT_EQ(g_steps, 5);
    harness.Finish();
}

// ---- debug_get_callstack ----

std::vector<std::string> CallStack() {
    RValue result = RValue_Undefined();
    Code_CallBuiltin(nullptr, nullptr, result, 0, Code_FindFunctionId("debug_get_callstack"), nullptr);
    std::vector<std::string> out;
    for (int32_t i = 0; result.Kind() == VALUE_ARRAY && i < result.arr->rows[0].length; ++i) {
        const RValue& e = result.arr->rows[0].items[i];
        out.push_back(e.Kind() == VALUE_STRING ? e.str->text : std::to_string((int)e.real));
    }
    RValue_Free(&result);
    return out;
}

std::vector<std::string> g_seen;

RValue& scr_inner(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
    tsl::ScriptFrame frame("tsl_Script_scr_inner", self, other, argc, argv);
    tsl::Line(2);
    g_seen = CallStack();
    RValue_SetReal(&result, 0);
    return result;
}

void outer_create(CInstance* self, CInstance* other) {
    tsl::Frame frame("tsl_Object_obj_runner_Create_0", self, other);
    tsl::Line(4);
    RValue result = RValue_Real(0);
    scr_inner(self, other, result, 0, nullptr);
}

TEST(VmDataFile, DebugGetCallstack) {
    GameHarness harness({{"tsl_Script_scr_inner", scr_inner, nullptr}, {"tsl_Object_obj_runner_Create_0", nullptr, outer_create}});
    datafile::GameDesc g;
    g.objects.resize(1);
    g.objects[0].name = "obj_runner";
    harness.BindEvents(g);
    datafile::RoomDesc room;
    room.name = "rm_run";
    room.instances.push_back({});
    g.rooms.push_back(room);
    g_seen.clear();
    ASSERT_TRUE(harness.Start(g)) << harness.Error();
    // Innermost first, lines counted from 1, ending with 0.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"tsl_Script_scr_inner:3", "tsl_Object_obj_runner_Create_0:5", "0"}));
    // With no frame at all there is only the 0.
    StackTraceFrame* saved = StackTrace_Top;
    StackTrace_Top = nullptr;
    EXPECT_EQ(CallStack(), (std::vector<std::string>{"0"}));
    StackTrace_Top = saved;
}

// ---- The process: load errors and the crash filter ----

struct Process {
    std::string output;
    int code = -1;
    bool exited = false;
};

std::string WriteGameFile(const TempDir& dir, const datafile::GameDesc& g) {
    std::string path = dir.File("game.win");
    std::string error;
    datafile::WriteFileAtomic(path, datafile::WriteGame(g), &error);
    return path;
}

datafile::GameDesc QuietGame() {
    datafile::GameDesc g;
    datafile::RoomDesc room;
    room.name = "rm_quiet";
    g.rooms.push_back(room);
    return g;
}

TEST(VmProcess, UnknownFunctionEndsTheLoad) {
    datafile::GameDesc g = QuietGame();
    g.code.resize(1);
    Asm a;
    a.CallNamed("no_such_function", 0);
    a.Popz(V);
    g.code[0].name = "gml_Script_broken";
    g.code[0].code = a.Finish();
    a.AddOccurrences(0, g);
    TempDir dir;
    std::string path = WriteGameFile(dir, g);
    std::string cmd = "'" SCRIVLET_BINARY "' -headless -game '" + path + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    Process r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(r.output.find("Unable to find function no_such_function"), std::string::npos) << r.output;
}

TEST(VmProcess, HeadlessCrashFilterReportsAndExitsWithOne) {
    TempDir dir;
    std::string path = WriteGameFile(dir, QuietGame());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        execl(SCRIVLET_BINARY, SCRIVLET_BINARY, "-headless", "-game", path.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    // The game runs its room forever; once it is in the main loop it is sent the fault.
    std::string text;
    char buf[4096];
    bool signalled = false;
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, (size_t)n);
        if (!signalled && text.find("Entering main loop.") != std::string::npos) {
            kill(pid, SIGSEGV);
            signalled = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(signalled) << text;
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(text.find("\nException detected during headless!\nTSL stack frame is!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exception happened code=0000000b address="), std::string::npos) << text;
}

}  // namespace
