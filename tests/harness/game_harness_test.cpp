// The harness on the packed game: frames, variables read back by the game's own names, its save
// area, and runtime errors that fail a test unless it announced them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/run.h"
#include "core/timing.h"
#include "data/save_area.h"
#include "game_code.h"
#include "script/builtins.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"

using namespace tsl;

namespace {

TEST(GameHarness, RunsThePackedGameAndReadsItsVariables) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(game.Global(g::room), Value(0));   // rm_user_init, the first room of the room order
    EXPECT_EQ(game.Global(g::room_speed), Value(30));
    Value pointer = game.Get(o::obj_menu_mouse, v::id);
    EXPECT_GE(pointer.Real(), 100000);
    EXPECT_EQ(game.Get(pointer, v::x), Value(960));
    EXPECT_EQ(game.Get(pointer, v::depth), game.Get(o::obj_menu_mouse, v::depth));
    EXPECT_EQ(game.Step(3), 3);
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.Global(g::room), Value(1));   // rm_start, where the language check goes on to
    // What the game writes goes to a save area of the test's own.
    ASSERT_FALSE(game.SaveArea().empty());
    EXPECT_EQ(std::string(LoadSave_SaveRoot()).rfind(game.SaveArea() + "/", 0), 0u) << LoadSave_SaveRoot();
    game.Finish();
    EXPECT_FALSE(game.Running());
}

// The harness's folder (the save area and what the game wrote there) goes with the harness, after
// a game that ended normally and after one a fatal report ended.
TEST(GameHarness, NothingOfTheHarnessIsLeftOnceItGoes) {
    for (bool fatal : {false, true}) {
        SCOPED_TRACE(fatal ? "ended by a fatal report" : "ended normally");
        std::string folder;
        {
            GameHarness game;
            ASSERT_TRUE(game.Start()) << game.Error();
            folder = game.Folder();
            game.Step(2);
            EXPECT_TRUE(std::filesystem::exists(game.SaveArea()));
            if (fatal) {
                game.ExpectError("the end");
                Frame frame("test", nullptr, nullptr);
                b::show_error("the end", true);
            }
            game.Step(1);
            EXPECT_EQ(game.Running(), !fatal);
        }
        EXPECT_FALSE(folder.empty());
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
}

// A game started after one that drew in a window sees the mouse as a game started first does: the
// menu pointer, which moves when the mouse's GUI position changes, stays where it was put and
// leaves the keys in charge of the menus.
TEST(GameHarness, AGameAfterAWindowedOneSeesTheMouseAsAFirstGameDoes) {
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    auto pointer = [](GameHarness& game) {
        game.Step(3);
        Value id = game.Get(o::obj_menu_mouse, v::id);
        return std::vector<double>{game.Get(id, v::x).Real(), game.Get(id, v::y).Real(),
                                   game.Global(g::mouseactive).Real()};
    };
    std::vector<double> first;
    {
        GameHarness game;
        ASSERT_TRUE(game.Start()) << game.Error();
        first = pointer(game);
    }
    {
        GameHarness windowed;
        windowed.UseWindow(true);
        ASSERT_TRUE(windowed.Start()) << windowed.Error();
        // A window of another size than the GUI's, as the developer start option makes it.
        {
            Frame frame("test", nullptr, nullptr);
            harness::CallBuiltin("window_set_size", 853, 480);
        }
        windowed.Step(3);
    }
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(pointer(game), first) << "the pointer's place and whether the mouse took over";
    EXPECT_EQ(first[2], 0);
}

TEST(GameHarness, AnnouncedErrorsAreTakenAndTheGameGoesOn) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    game.ExpectError("first");
    game.ExpectError("second");
    Runtime_RaiseError("first");
    Runtime_RaiseError("second");
    EXPECT_EQ(game.Step(2), 2);
}

TEST(GameHarness, AnUnannouncedErrorFailsTheTestWithItsReport) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_NONFATAL_FAILURE(Runtime_RaiseError("boom %d", 7), "runtime error: boom 7\n####");
    // Announced errors come in the order announced: another one in its place fails too.
    game.ExpectError("later");
    EXPECT_NONFATAL_FAILURE(Runtime_RaiseError("sooner"), "runtime error: sooner");
    Runtime_RaiseError("later");
}

TEST(GameHarness, AnAnnouncedErrorThatNeverComesFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness game;
            game.ExpectError("never raised");
            EXPECT_TRUE(game.Start()) << game.Error();
            game.Step(1);
            game.Finish();
        },
        "the announced runtime error never came: never raised");
}

// A runtime builtin called as game code would, from a frame of the test's own.
Value CallBuiltin(const char* name, std::vector<Value> args) {
    std::vector<RValue*> argv;
    for (Value& v : args) argv.push_back(&v.v);
    Value result;
    Frame frame("test", nullptr, nullptr);
    Code_CallBuiltin(frame.self.p, frame.other.p, result.v, (int)argv.size(), Code_FindFunctionId(name), argv.data());
    return result;
}

// A report made without raising, as game code makes one: the runtime's own (a missing sprite's
// texture asked for), after which the game goes on, or show_error's fatal one, which ends it.
struct ReportProbe {
    const char* builtin;
    std::vector<Value> args;
    const char* message;
    bool endsTheGame;
};

void MakeTheReport(const ReportProbe& probe, bool announce) {
    GameHarness game;
    if (announce) game.ExpectError(probe.message);
    EXPECT_TRUE(game.Start()) << game.Error();
    game.Step(1);
    CallBuiltin(probe.builtin, probe.args);
    game.Step(2);
    EXPECT_EQ(game.Running(), !probe.endsTheGame) << probe.builtin;
    game.Finish();
}

TEST(GameHarness, AReportFailsTheTestUnlessAnnouncedFatalOrNot) {
    const ReportProbe probes[] = {
        {"sprite_get_texture", {Value(999), Value(0)}, "Trying to get texture from non-existing sprite.", false},
        {"show_error", {Value("the probe gives up"), Value(true)}, "the probe gives up", true},
    };
    for (const ReportProbe& probe : probes) {
        EXPECT_NONFATAL_FAILURE(MakeTheReport(probe, false),
                                std::string("runtime report nobody announced: ") + probe.message + "\n####");
        MakeTheReport(probe, true);
    }
}

BuiltinFunction CurrentBuiltin(const char* name) {
    const RFunction* entry = nullptr;
    BuiltinFunction function = nullptr;
    int argc = 0;
    Function_GetInfo(Code_FindFunctionId(name), &entry, &function, &argc);
    return function;
}

// A fixture's recorder and a test's own alive together, both on string_upper: each records the
// calls of what it hooked, under its name, every call still reaches the runtime's builtin, and the
// builtins are the runtime's own again once both have ended.
TEST(CallRecorder, RecordersAliveTogetherEachRecordTheirOwnAndGiveThemBack) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    const BuiltinFunction length = CurrentBuiltin("string_length"), upper = CurrentBuiltin("string_upper");
    auto names = [](const CallRecorder& r) {
        std::vector<std::string> out;
        for (const RecordedCall& c : r.calls) out.push_back(c.name + "(" + c.args[0].Text() + ")");
        return out;
    };
    auto* outer = new CallRecorder({"string_length", "string_upper"});
    {
        CallRecorder inner({"string_upper"});
        EXPECT_EQ(CallBuiltin("string_length", {Value("abc")}), Value(3));
        EXPECT_EQ(CallBuiltin("string_upper", {Value("ab")}), Value("AB"));
        EXPECT_EQ(names(inner), (std::vector<std::string>{"string_upper(ab)"}));
    }
    EXPECT_EQ(CallBuiltin("string_upper", {Value("cd")}), Value("CD"));
    EXPECT_EQ(names(*outer), (std::vector<std::string>{"string_length(abc)", "string_upper(ab)", "string_upper(cd)"}));
    delete outer;
    EXPECT_EQ(CurrentBuiltin("string_length"), length);
    EXPECT_EQ(CurrentBuiltin("string_upper"), upper);
}

// Three randomize seeds drawn by game code after the start, and what random_get_seed says of each.
std::vector<double> RandomizeSeeds(uint32_t seed) {
    GameHarness game;
    game.Seed(seed);
    EXPECT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(Random_BeginGameSeed(), seed);
    game.Step(2);
    std::vector<double> seeds;
    Frame frame("test", nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        seeds.push_back(b::randomize().Real());
        EXPECT_EQ(seeds.back(), (double)Random_GetSeed());
    }
    // A seed the game names is its own.
    Random_SetSeed(77);
    EXPECT_EQ(Random_GetSeed(), 77u);
    return seeds;
}

TEST(GameHarness, SeedModeSeedsTheGameAndEveryRandomize) {
    const std::vector<double> first = RandomizeSeeds(5);
    EXPECT_EQ(RandomizeSeeds(5), first);
    const std::vector<double> other = RandomizeSeeds(6);
    EXPECT_NE(other, first);
    EXPECT_NE(first[0], first[1]);
    // Once the game is over, games begin from 0 again.
    EXPECT_EQ(Random_BeginGameSeed(), 0u);
}

// A reseed in the middle of a game gives the numbers and randomize seeds that came after the
// last one, whatever the game drew in between.
TEST(GameHarness, ReseedStartsTheRandomNumbersAfreshMidGame) {
    GameHarness game;
    game.Seed(5);
    ASSERT_TRUE(game.Start()) << game.Error();
    game.Step(2);
    auto draws = [&] {
        Frame frame("test", nullptr, nullptr);
        game.Reseed(9);
        std::vector<double> out;
        for (int i = 0; i < 2; ++i) {
            out.push_back(b::random(1000).Real());
            out.push_back(b::randomize().Real());
        }
        return out;
    };
    const std::vector<double> first = draws();
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 5; ++i) b::randomize(), b::random(1);
    }
    game.Step(3);
    EXPECT_EQ(draws(), first);
}

TEST(GameHarness, SeedModeClockStartsAtZeroAndMovesOneFramePerStep) {
    {
        GameHarness game;
        game.Seed(1);
        ASSERT_TRUE(game.Start()) << game.Error();
        EXPECT_EQ(Timing_GameTime(), 0);
        EXPECT_EQ(Timing_GameDate(), GameHarness::SeedDate);
        game.Step(3);   // at 30 frames per second
        EXPECT_EQ(Timing_GameTime(), 100000);
        game.Step(27);
        EXPECT_EQ(Timing_GameTime(), 1000000);
        EXPECT_EQ(Timing_GameDate(), GameHarness::SeedDate + 1);
    }
    // Without Seed the game runs on the real clocks.
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    int64_t before = Timing_Time();
    int64_t gameTime = Timing_GameTime();
    EXPECT_GE(gameTime, before);
    EXPECT_LE(gameTime, Timing_Time());
    const int64_t dateBefore = (int64_t)time(nullptr);
    const int64_t date = Timing_GameDate();
    EXPECT_GE(date, dateBefore);
    EXPECT_LE(date, (int64_t)time(nullptr));
}

// A failed comparison of values prints what each holds (harness/value_print.h), so that the
// message tells the two apart where their bytes would not.
TEST(ValuePrint, AFailedCheckSaysWhatTheValueHolds) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    Frame frame("test", nullptr, nullptr);
    struct Case {
        Value value;
        const char* printed;
    };
    const Case cases[] = {
        {Value(0.1 + 0.2), "0.30000000000000004"},   // not 0.3, which the tolerance calls equal
        {Value(0.3), "0.3"},
        {Value(-960), "-960"},
        {Value("say \"hi\"\n"), "\"say \\\"hi\\\"\\n\""},
        {Value(), "undefined"},
        {Value(false), "false"},
        {Value(RValue_Int64(-5)), "int64 -5"},
        {Value(RValue_Ptr(nullptr)), "ptr null"},
        {Value::Array(1, "a", Value::Array(2.5, Value::Array(7))), "array of 3 [1, \"a\", array of 2 [2.5, array of 1]]"},
        {Value::Array(0, 1, 2, 3, 4, 5, 6, 7, 8, 9), "array of 10 [0, 1, 2, 3, 4, 5, 6, 7, ... 2 more]"},
        {Value::Array(), "array of 0 []"},
    };
    for (const Case& c : cases) EXPECT_EQ(::testing::PrintToString(c.value), c.printed);
    // A variable compared as it stands prints the value it reads.
    EXPECT_EQ(::testing::PrintToString(global[g::room]), "0");
    EXPECT_EQ(::testing::PrintToString(o::obj_menu_mouse[v::x]), "960");
}

}  // namespace
