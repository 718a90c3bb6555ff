// The keyboard and mouse stages inside a running game: which events run, in which order, for
// which instances.
#include <string>
#include <vector>

#include "input_test_support.h"

using namespace input_test;

namespace {
// The event functions are lambdas turned into plain function pointers by the leading +, so they
// can't capture anything and have to log to a global. It outlives each test, which is why every
// test clears it first.
std::vector<std::string> g_log;

void Log(const std::string& s) { g_log.push_back(s); }

std::string Id(CInstance* i) { return std::to_string(i->id); }

TEST(KeyboardStage, NoKeyRunsUntilAKeyIsHeldThenAnyKey) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_k_Keyboard_0", nullptr, +[](CInstance*, CInstance*) { Log("none"); }},
        {"tsl_Object_k_Keyboard_1", nullptr, +[](CInstance*, CInstance*) { Log("any"); }},
        {"tsl_Object_k_KeyPress_0", nullptr, +[](CInstance*, CInstance*) { Log("press none"); }},
        {"tsl_Object_k_KeyPress_1", nullptr, +[](CInstance*, CInstance*) { Log("press any"); }},
    });
    datafile::GameDesc game = Game({Object("k")}, {At(0, 0, 0)});
    // The object name inside the entry names must match the one given to Object. Binding works on
    // the game description, so it comes before Start.
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    // With nothing held, the no-key forms of both events run, the held one before the press one.
    EXPECT_EQ(g_log, (std::vector<std::string>{"none", "press none"}));
    g_log.clear();
    // Key 200 has no event of its own here and still counts as any key.
    h.KeyDown(200);
    h.Step(1);
    h.Step(1);
    // The first step gives "any" and "press any". In the second the key is still held, so "any"
    // repeats, but no key went down since, so the press event falls back to "press none".
    EXPECT_EQ(g_log, (std::vector<std::string>{"any", "press any", "any", "press none"}));
}

TEST(KeyboardStage, AKeyTappedBetweenFramesIsHeldAndPressedInOneStepAndReleasedInTheNext) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_k_Keyboard_65", nullptr, +[](CInstance*, CInstance*) { Log("held"); }},
        {"tsl_Object_k_KeyPress_65", nullptr, +[](CInstance*, CInstance*) { Log("pressed"); }},
        {"tsl_Object_k_KeyRelease_65", nullptr, +[](CInstance*, CInstance*) { Log("released"); }},
        {"tsl_Object_k_KeyRelease_160", nullptr, +[](CInstance*, CInstance*) { Log("left shift released"); }},
    });
    datafile::GameDesc game = Game({Object("k")}, {At(0, 0, 0)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    // The key is already up when the step runs, yet that step treats it as held. Its release waits
    // for the next step, so a quick tap still gives all three events in order.
    h.KeyTap('A');
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"held", "pressed"}));
    h.Step(1);
    // The log was not cleared in between: the step added "released" alone.
    EXPECT_EQ(g_log, (std::vector<std::string>{"held", "pressed", "released"}));
    g_log.clear();
    // Keys above 128 have their events too.
    h.KeyDown(160);
    h.Step(1);
    h.KeyUp(160);
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"left shift released"}));
}

TEST(KeyboardStage, AnInstanceMadeByAKeyEventMissesThatEventButNotTheLaterOnes) {
    g_log.clear();
    // The new instance is of object 1, "late". It is made while the event of key 65 runs, and that
    // event reaches only the instances that were there when it began. The events of key 66 and of
    // any key come later in the same step and do find it.
    GameHarness h({
        {"tsl_Object_maker_Keyboard_65", nullptr, +[](CInstance*, CInstance*) { Command_CreateInstance(0, 0, 1); }},
        {"tsl_Object_late_Keyboard_65", nullptr, +[](CInstance* s, CInstance*) { Log("A " + Id(s)); }},
        {"tsl_Object_late_Keyboard_66", nullptr, +[](CInstance* s, CInstance*) { Log("B " + Id(s)); }},
        {"tsl_Object_late_Keyboard_1", nullptr, +[](CInstance* s, CInstance*) { Log("any " + Id(s)); }},
    });
    datafile::GameDesc game = Game({Object("maker"), Object("late")}, {At(0, 0, 0)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    // Input that arrives before the first frame is dropped, so one step passes before the keys go
    // down.
    h.Step(1);
    h.KeyDown('A');
    h.KeyDown('B');
    h.Step(1);
    // The next line reads element 0, so the test has to stop here if nothing was made.
    ASSERT_EQ(Instances(1).size(), 1u);
    std::string made = Id(Instances(1)[0]);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B " + made, "any " + made}));
}

// The pointer events of a click in games before and after major version 2.
TEST(MouseStage, TheOrderOfButtonAndPressFollowsTheGameVersion) {
    struct Case {
        int major;
        std::vector<std::string> expected;
    };
    // Major version 1 runs the held-button event before the two presses, version 2 after them. In
    // both, the button counts as held in the very step it went down.
    const Case cases[] = {
        {1, {"left button", "left press", "global press"}},
        {2, {"left press", "global press", "left button"}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        GameHarness h({
            {"tsl_Object_b_Mouse_0", nullptr, +[](CInstance*, CInstance*) { Log("left button"); }},
            {"tsl_Object_b_Mouse_4", nullptr, +[](CInstance*, CInstance*) { Log("left press"); }},
            {"tsl_Object_b_Mouse_53", nullptr, +[](CInstance*, CInstance*) { Log("global press"); }},
        });
        // Object b uses sprite 0, a 32 x 32 box, so the instance at (100, 100) covers 100 to 131
        // each way. The pointer at (110, 110) is inside, which the events that need the pointer
        // over the instance require.
        datafile::GameDesc game = Game({Object("b", 0)}, {At(0, 100, 100)}, c.major, {Box("spr", 32, 32)});
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
        h.MouseMove(110, 110);
        h.MouseDown(1);
        h.Step(1);
        EXPECT_EQ(g_log, c.expected) << "major version " << c.major;
    }
}

TEST(MouseStage, PointerEventsGoToEveryInstanceUnderThePointerAndGlobalOnesToAll) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_b_Mouse_4", nullptr, +[](CInstance* s, CInstance*) { Log("press " + std::to_string((int)s->x)); }},
        {"tsl_Object_b_Mouse_56", nullptr, +[](CInstance* s, CInstance*) { Log("release " + std::to_string((int)s->x)); }},
        {"tsl_Object_b_Mouse_60", nullptr, +[](CInstance* s, CInstance*) { Log("wheel " + std::to_string((int)s->x)); }},
    });
    datafile::GameDesc game =
        Game({Object("b", 0)}, {At(0, 100, 100), At(0, 110, 110), At(0, 300, 300)}, 2, {Box("spr", 32, 32)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    // (120, 120) is inside the boxes from 100 to 131 and from 110 to 141, but not the one at 300.
    // Both overlapping instances get the press, not just one of them.
    h.MouseMove(120, 120);
    h.MouseDown(1);
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"press 100", "press 110"}));
    g_log.clear();
    h.MouseUp(1);
    // Release and wheel arrive in the same step. The log shows one event going round all three
    // instances before the next event starts; the pointer's place does not matter for either.
    h.Wheel(1);
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"release 100", "release 110", "release 300", "wheel 100", "wheel 110",
                                               "wheel 300"}));
}

TEST(MouseStage, EnterAndLeaveRunOnceEachWay) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_b_Mouse_10", nullptr, +[](CInstance*, CInstance*) { Log("enter"); }},
        {"tsl_Object_b_Mouse_11", nullptr, +[](CInstance*, CInstance*) { Log("leave"); }},
    });
    datafile::GameDesc game = Game({Object("b", 0)}, {At(0, 100, 100)}, 2, {Box("spr", 32, 32)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    // The pointer starts outside, so a leave event here would have no enter before it.
    h.MouseMove(500, 500);
    h.Step(2);
    EXPECT_TRUE(g_log.empty()) << "never inside, never left";
    h.MouseMove(105, 105);
    // The pointer rests inside for three steps, and only the first of them is an enter.
    h.Step(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter"}));
    h.MouseMove(5, 5);
    h.Step(3);
    // The log still holds the earlier "enter", so this also shows that leaving happened once in
    // three steps.
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter", "leave"}));
}

}  // namespace
