// The compiled-code interface: `with` loops, builtin and script calls, stand-ins for missing
// builtins, the name lookup of calls, and runtime errors raised from compiled code.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "code_fixture.h"
#include "core/object.h"
#include "core/room.h"
#include "library/game_builtins.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/facade.h"
#include "script/instance.h"
#include "script/scripts.h"

using tsl::Value;

namespace {

// Runs scripts, `with` loops, builtin calls and raised errors against a small game started in the
// test process, as compiled code would. The fixture keeps the room's three instances in room_;
// tests open frames over them and check who becomes self and other, and that both are put back.
// Scripts and builtins note what they see in g_names, which the fixture empties before each of its
// tests. The current builtin name, stack trace, event context and error flags are global, so a
// test that leaves them changed can upset later ones.
std::vector<std::string> g_names;

// A script written on the facade: its arguments, the argument variables and its result.
TSL_SCRIPT(scr_sum) {
    Value total = 0;
    for (int i = 0; i < args.Count(); ++i) total += args[i];
    // Reads the arguments a second way, through the built-in variables instead of args, so the
    // test can tell that the call set up both.
    Value count = tsl::Var(self, BV_argument_count);
    Value first = tsl::Var(self, BV_argument0);
    g_names.push_back("count " + std::to_string(count.Int()) + " first " + std::to_string(first.Int()));
    return total;
}

// Run from a builtin, it sees that builtin's name, as a script call does not set one of its own.
// The null check is needed because other tests call it with no builtin running.
RValue& scr_inner(CInstance*, CInstance*, RValue& result, int, RValue**) {
    StackFrameScope frame("tsl_Script_scr_inner");
    g_names.push_back(std::string("script sees ") + (Builtin_CurrentName ? Builtin_CurrentName : "none"));
    RValue_SetReal(&result, 5);
    return result;
}

// Calls script 0, scr_inner, and adds 1 to its 5, giving 6. It notes the name before and after to
// show that the nested call left it alone. It must run through a call that sets
// Builtin_CurrentName, since it builds strings from it unchecked.
void F_Outer(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
    g_names.push_back(Builtin_CurrentName);
    RValue r = RValue_Real(0);
    Code_CallScript(self, other, r, 0, 0, nullptr);
    g_names.push_back(Builtin_CurrentName);
    RValue_SetReal(&result, r.real + 1);
}

// An event whose `with` loops name its own self and other.
std::vector<std::pair<CInstance*, CInstance*>> g_withSeen;
TSL_DEFINE_EVENT(test_with_self_and_other) {
    TSL_WITH(self) g_withSeen.push_back({self, other});
    TSL_WITH(other) g_withSeen.push_back({self, other});
    TSL_WITH(tsl::all) {
        // Kept so that the check after the inner loop can tell that self is again the instance the
        // outer loop is visiting.
        CInstance* visited = self;
        TSL_WITH(other) g_withSeen.push_back({self, other});   // other: the instance that ran the outer loop
        EXPECT_EQ(self.p, visited);
    }
}

class CompiledCode : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests refer to these by position: builtin 1 is the name that no builtin has, and code
        // row 0 is scr_inner.
        game_ = std::make_unique<CodeTestGame>(std::vector<std::string>{"n"}, std::vector<std::string>{},
                                               std::vector<std::string>{"game_end", "no_such_builtin"},
                                               std::vector<CodeScriptEntry>{{"tsl_Script_scr_inner", scr_inner, nullptr}});
        datafile::GameDesc g;
        g.objects.resize(2);
        g.objects[0].name = "obj_a";
        g.objects[1].name = "obj_b";
        // The position in this list is the index scripts are called by. Script 0 runs code row 0;
        // script 1 has row -1 and so no code.
        g.scripts.push_back({true, "scr_inner", 0});
        g.scripts.push_back({true, "scr_empty", -1});
        datafile::RoomDesc room;
        room.name = "rm_test";
        // room_[0] and room_[2] are of obj_a and room_[1] is of obj_b, so a loop over object 0
        // must skip the middle instance.
        for (int object : {0, 1, 0}) {
            datafile::InstanceDesc inst;
            inst.object = object;
            room.instances.push_back(inst);
        }
        g.rooms.push_back(room);
        ASSERT_TRUE(game_->Start(g)) << game_->Error();
        // Follows the active list from its first instance, the order against which "last to first"
        // is judged in the tests.
        for (CInstance* i = Run_Room->active.first; i; i = i->next) room_.push_back(i);
        ASSERT_EQ(room_.size(), 3u);
        g_names.clear();
    }
    // Ends the run, after which the pointers in room_ must not be used. The link record behind
    // CodeTestGame is static, so the old game has to be gone before the next is built.
    void TearDown() override { game_.reset(); }

    std::unique_ptr<CodeTestGame> game_;
    std::vector<CInstance*> room_;
};

TEST_F(CompiledCode, WithOverAllVisitsLastToFirstWithTheCallerAsOther) {
    // The caller is the middle instance, so the loop also visits it, and in that pass it is both
    // self and other.
    CInstance* caller = room_[1];
    tsl::Frame frame("test", caller, room_[0]);
    std::vector<CInstance*> selves, others;
    TSL_WITH(tsl::all) {
        selves.push_back(frame.self);
        others.push_back(frame.other);
    }
    EXPECT_EQ(selves, (std::vector<CInstance*>{room_[2], room_[1], room_[0]}));
    // The frame's own other, room_[0], appears in no pass; it only comes back once the loop has
    // ended.
    EXPECT_EQ(others, (std::vector<CInstance*>(3, caller)));
    EXPECT_EQ(frame.self.p, caller);
    EXPECT_EQ(frame.other.p, room_[0]);
}

TEST_F(CompiledCode, WithTargetsAndHowManyTimesTheBodyRuns) {
    CInstance* self = room_[0];
    CInstance* other = room_[1];
    struct Case {
        const char* what;
        int32_t target;
        std::vector<CInstance*> selves;
        // Null where the body must not run at all; the check inside the loop then never reads it.
        CInstance* otherInBody;
    };
    const Case cases[] = {
        {"self", -1, {self}, self},
        {"other swaps self and other", -2, {other}, self},
        {"an object, last to first", 0, {room_[2], room_[0]}, self},
        {"an instance id", room_[1]->id, {room_[1]}, self},
        {"noone", -4, {}, nullptr},
        {"global", -5, {}, nullptr},
        {"local", -7, {}, nullptr},
        {"a missing instance", 999999, {}, nullptr},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so a loop that fails to restore self or other can't spoil the
        // cases after it.
        tsl::Frame frame("test", self, other);
        std::vector<CInstance*> seen;
        TSL_WITH(c.target) {
            seen.push_back(frame.self);
            EXPECT_EQ(frame.other.p, c.otherInBody) << c.what;
        }
        EXPECT_EQ(seen, c.selves) << c.what;
        EXPECT_EQ(frame.self.p, self) << c.what;
        EXPECT_EQ(frame.other.p, other) << c.what;
    }
}

TEST_F(CompiledCode, WithSelfAndOtherActAsTheirTargets) {
    // The fixture empties g_names but not this list.
    g_withSeen.clear();
    test_with_self_and_other(room_[0], room_[1]);
    using Pair = std::pair<CInstance*, CInstance*>;
    // The first two pairs come from the loops over self and other. The other three come from the
    // loop over all: it visits room_[2], room_[1] and room_[0], and each time the inner loop over
    // other goes back to room_[0] with the visited instance as other.
    EXPECT_EQ(g_withSeen, (std::vector<Pair>{{room_[0], room_[0]},
                                             {room_[1], room_[0]},   // other swaps the two
                                             {room_[0], room_[2]},   // all runs last to first
                                             {room_[0], room_[1]},
                                             {room_[0], room_[0]}}));
}

TEST_F(CompiledCode, WithRestoresSelfWhenItsBodyBreaksOut) {
    tsl::Frame frame("test", room_[0], room_[1]);
    int passes = 0;
    TSL_WITH(tsl::all) {
        ++passes;
        if (frame.self.p == room_[1]) break;
    }
    // room_[2] comes first and room_[1] second, where the loop stops. A break skips the loop's own
    // step, so self and other must be restored on every way out, not just at the normal end.
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(frame.self.p, room_[0]);
    EXPECT_EQ(frame.other.p, room_[1]);
}

// A `with` over an object visits, last to first, its active instances and its descendants' (in
// the object's list order), then the frame's deferred object and activation changes of exactly
// that object, each instance once: over lists short enough to be kept in the loop and longer ones
// alike, with self, other and the deferred lists drawn at random. instance_exists of every target
// answers as the walk over the target's instances does.
TEST(WithLoops, OverAnObjectFollowTheListRuleAtEverySize) {
    CodeTestGame game({"n"}, {}, {"game_end"}, {});
    ASSERT_TRUE(game.Start(ParentChildGameDesc())) << game.Error();
    std::mt19937 rng(5151);
    std::vector<CInstance*> made;
    for (int round = 0; round < 400; ++round) {
        // Adds an instance in about one round of three, up to 26, so the early rounds cover empty
        // and short lists and the later ones long lists.
        if (made.size() < 26 && rng() % 3 == 0) made.push_back(Command_CreateInstance(0, 0, (int)(rng() % 3)));
        // The flag is written directly, which moves no instance between lists, so the loop itself
        // has to pass over the inactive ones.
        for (CInstance* inst : made) {
            if (rng() % 5 == 0) inst->flags |= INST_DEACTIVATED;
            else inst->flags &= ~(uint32_t)INST_DEACTIVATED;
        }
        // Each round queues its own changes; without this, entries from earlier rounds would pile
        // up.
        Run_ClearDeferredLists();
        for (CInstance* inst : made) {
            if (rng() % 6 == 0) Run_QueueObjectChange(inst);
            if (rng() % 6 == 0) Run_QueueActivationChange(inst);
        }
        for (int32_t target = 0; target < 3; ++target) {
            std::vector<CInstance*> taken;
            // An instance can be in the object's list and in both queues, so it is taken only
            // where it is first met.
            auto take = [&](CInstance* inst) {
                if (inst->IsActive() && std::find(taken.begin(), taken.end(), inst) == taken.end()) taken.push_back(inst);
            };
            for (InstListNode* n = Object_FindByIndex(target)->allInstances.first; n; n = n->next) take(n->inst);
            // A queued instance counts here only if its own object is the target. A queued child
            // is not added for its parent, though it may already have come from the parent's list.
            for (int i = 0; i < Run_ObjectChangeCount(); ++i)
                if (Run_ObjectChangeAt(i)->object_index == target) take(Run_ObjectChangeAt(i));
            for (int i = 0; i < Run_ActivationChangeCount(); ++i)
                if (Run_ActivationChangeAt(i)->object_index == target) take(Run_ActivationChangeAt(i));
            // The whole sequence is reversed, so deferred instances are visited first. With a and
            // b in the list, b and c among the object changes and d among the activation changes,
            // taken is a, b, c, d and the loop must visit d, c, b, a.
            std::vector<CInstance*> want(taken.rbegin(), taken.rend());

            CInstance* caller = made.empty() ? nullptr : made[rng() % made.size()];
            tsl::Frame frame("test", caller, nullptr);
            std::vector<CInstance*> seen;
            TSL_WITH(target) {
                seen.push_back(frame.self.p);
                ASSERT_EQ(frame.other.p, caller) << "round " << round << " target " << target;
                // A loop inside keeps the outer loop's place.
                std::vector<CInstance*> inner;
                // Runs once, for the instance being visited. If it disturbed the outer loop's
                // place, seen would differ from want below.
                TSL_WITH(tsl::target::self) inner.push_back(frame.self.p);
                ASSERT_EQ(inner, std::vector<CInstance*>{seen.back()});
            }
            ASSERT_EQ(seen, want) << "round " << round << " target " << target << " of " << made.size();
            EXPECT_EQ(frame.self.p, caller);
            EXPECT_EQ(frame.other.p, nullptr);
        }
        // instance_exists answers as the walk over the target's instances answers.
        CInstance* self = made.empty() ? nullptr : made[rng() % made.size()];
        CInstance* other = made.empty() ? nullptr : made[rng() % made.size()];
        // Besides the three objects, this tries an index one past the last object, negative
        // targets and an id that no instance has; each living instance's id is added next.
        std::vector<int32_t> targets = {0, 1, 2, 3, -1, -2, -3, -4, 999999};
        for (CInstance* inst : made) targets.push_back(inst->id);
        for (int32_t target : targets) {
            InstanceIterator it;
            InstanceIterator_Init(&it, target, self, other, false);
            bool walked = false;
            // The iterator may hand out inactive instances, so the walk goes on until it meets an
            // active one or runs out.
            for (CInstance* inst; !walked && (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it))
                walked = inst->IsActive();
            ASSERT_EQ(Direct_instance_exists(self, other, target), walked) << "round " << round << " target " << target;
        }
    }
    // Leaves no queued pointers to instances of a game that is about to end.
    Run_ClearDeferredLists();
}

TEST_F(CompiledCode, BuiltinsByIdKeepTheirNameWhileTheyRun) {
    Function_Add("outer_builtin", F_Outer, 0);
    int id = -1;
    ASSERT_TRUE(Code_FindFunctionId("outer_builtin", &id));
    RValue result = RValue_Real(0);
    // Stands for a builtin that is already running: the call must put this name back afterwards,
    // not just clear it.
    Builtin_CurrentName = "caller";
    Code_CallBuiltin(room_[0], room_[0], result, 0, id, nullptr);
    EXPECT_EQ(g_names, (std::vector<std::string>{"outer_builtin", "script sees outer_builtin", "outer_builtin"}));
    EXPECT_STREQ(Builtin_CurrentName, "caller");
    EXPECT_EQ(result.real, 6);
    // Set by hand above, so cleared by hand, or later tests would see a builtin that is not
    // running.
    Builtin_CurrentName = nullptr;
}

TEST_F(CompiledCode, ScriptCalls) {
    RValue result = RValue_Undefined();
    RValue_InitString(&result, "old");
    // A script without code gives the real 0, freeing what the result held.
    Code_CallScript(room_[0], room_[0], result, 0, 1, nullptr);
    EXPECT_EQ(result.Kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(result.real, 0);
    Code_CallScript(room_[0], room_[0], result, 0, 0, nullptr);
    EXPECT_EQ(result.real, 5);
    // An index outside the table gives 0 too.
    Code_CallScript(room_[0], room_[0], result, 0, 77, nullptr);
    EXPECT_EQ(result.real, 0);
    // The facade calls below are given no self or other, so a frame is opened first to supply
    // them.
    tsl::Frame frame("test", room_[0], room_[0]);
    EXPECT_EQ(tsl::CallScriptIndex(Value(0)), Value(5));
    EXPECT_EQ(tsl::CallScript(nullptr), Value(0));
}

TEST_F(CompiledCode, FacadeScriptsSeeTheirArguments) {
    tsl::Frame frame("caller", room_[0], room_[1]);
    // The arguments are 4, 2.5 and the id of room_[0], so the sum is 6.5 plus that id. The id is
    // read through the frame's self as a built-in variable.
    EXPECT_EQ(tsl::CallScript(&tsl_Script_scr_sum, 4, Value(2.5), frame.self[tsl::VarId{BV_id}]), Value(6.5 + room_[0]->id));
    EXPECT_EQ(g_names, (std::vector<std::string>{"count 3 first 4"}));
    // Outside the script the argument variables are those of the caller again.
    EXPECT_EQ(Variable_Arguments.argc, 0);
    // The script's own trace frame has been taken off, leaving the caller's on top.
    EXPECT_EQ(StackTrace_Top, &frame.trace);
}

TEST_F(CompiledCode, CallNamesResolveToScriptsFirst) {
    struct Case {
        const char* name;
        bool found;
        int id;
    };
    // Gives a builtin the script's name, so that the lookup has two candidates to choose from.
    Function_Add("scr_inner", F_Outer, 0);
    int gameEnd = -1;
    ASSERT_TRUE(Code_FindFunctionId("game_end", &gameEnd));
    const Case cases[] = {
        {"scr_inner", true, CALL_ID_SCRIPT_BASE + 0},   // a script wins over a builtin of its name
        {"game_end", true, gameEnd},
        {"", false, -1},
        {"nothing_by_this_name", false, -1},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, which shows that a failed lookup writes -1 instead
        // of leaving id as it was.
        int id = 12345;
        EXPECT_EQ(Code_FindFunctionId(c.name, &id), c.found) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    const RFunction* entry = nullptr;
    int argc = 77;
    // One past the last entry and -1 are both out of range: the outputs keep what they held, so
    // argc stays 77. The name output may be null.
    Function_GetInfo(Function_Count(), &entry, nullptr, &argc);
    Function_GetInfo(-1, &entry, nullptr, &argc);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(argc, 77);
}

TEST_F(CompiledCode, MissingBuiltinIsBoundToAStandIn) {
    // The loader gave the unknown name a real id, so compiled code can call it like any other
    // builtin and meets the error only when the call runs.
    EXPECT_GE(game_->BuiltinId(1), 0);
    const RFunction* f = Function_Get(game_->BuiltinId(1));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->standIn);
    ErrorCapture errors;
    RValue result = RValue_Real(3);
    Code_CallBuiltin(room_[0], room_[0], result, 0, game_->BuiltinId(1), nullptr);
    EXPECT_EQ(errors.First(), "not implemented: no_such_builtin");
    EXPECT_EQ(result.Kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(CompiledCode, ErrorMessagesAreCutButReportsKeepTheirCallStack) {
    ErrorCapture errors;
    StackFrameScope outer("tsl_Script_outer");
    outer.frame.line = 3;
    StackFrameScope inner("tsl_Script_inner");
    // Longer than a message may be: the first 1023 characters are kept, in the message and in the
    // report alike.
    std::string longText(2000, 'x');
    Runtime_RaiseError("%s", longText.c_str());
    ASSERT_EQ(errors.All().size(), 1u);
    EXPECT_EQ(errors.First(), std::string(1023, 'x'));
    const std::string& report = errors.All()[0].report;
    EXPECT_NE(report.find(std::string(1023, 'x')), std::string::npos);
    // The call stack is listed from the innermost frame outward, each with its current line; inner
    // never set one and shows 0.
    size_t innerAt = report.find("called from - tsl_Script_inner (line 0)\n");
    size_t outerAt = report.find("called from - tsl_Script_outer (line 3)\n");
    EXPECT_NE(innerAt, std::string::npos);
    EXPECT_GT(outerAt, innerAt);
    EXPECT_LE(report.size(), 32767u);
    // Raising the error also asks for the game to end. The capture's destructor takes that request
    // back, so it does not reach the next test.
    EXPECT_EQ(New_Room, ROOM_CHANGE_ABORT);
}

TEST_F(CompiledCode, CatchModeOnlyMarksTheError) {
    ErrorCapture errors;
    // Has to come after the capture is made, because its constructor turns catch mode off.
    Error_CatchMode = true;
    Error_Raised = false;
    RValue text = RValue_Undefined();
    RValue_InitString(&text, "not a number");
    // The failed conversion still returns, with 0, so in this mode the caller learns of the error
    // only from Error_Raised.
    EXPECT_EQ(RValue_ToReal(&text), 0);
    EXPECT_TRUE(Error_Raised);
    EXPECT_TRUE(errors.All().empty());
    Error_CatchMode = false;
    Error_Raised = false;
    RValue_Free(&text);
}

TEST_F(CompiledCode, FramesKeepTheStackAcrossExceptions) {
    StackTraceFrame* before = StackTrace_Top;
    try {
        // Declared inside the try block so that unwinding destroys it before the checks. The
        // exception leaves from within a `with` body, so both the loop and the frame have to undo
        // their changes on the way out.
        tsl::Frame frame("thrower", room_[0], room_[0]);
        TSL_WITH(tsl::all) throw 1;
    } catch (int) {
    }
    EXPECT_EQ(StackTrace_Top, before);
    EXPECT_EQ(tsl::Frame::Current(), nullptr);
}

}  // namespace

namespace {

TEST_F(CompiledCode, ReportsNameTheEventTheErrorHappenedIn) {
    struct Case {
        EventContext context;
        std::string expected;
    };
    // The last number of each context picks the object: 0 is obj_a, 1 is obj_b. The middle one
    // depends on the first: it is the alarm number for 2, is printed as it is for 3, and names an
    // object for 4, so 1 appears as obj_b.
    const Case cases[] = {
        {{3, 1, 0}, "FATAL ERROR in\naction number 1\nof  Step Event1\nfor object obj_a:\n\n\nboom"},
        {{4, 1, 0}, "FATAL ERROR in\naction number 1\nof  Step Eventobj_b\nfor object obj_a:\n\n\nboom"},
        {{2, 3, 1}, "FATAL ERROR in\naction number 1\nof Alarm Event for alarm 3\nfor object obj_b:\n\n\nboom"},
        {{7, 62, 0}, "FATAL ERROR in\naction number 1\nof Async Event: HTTP\nfor object obj_a:\n\n\nboom"},
        {{-2, 0, 0}, "FATAL FATAL ERROR in Room Creation Code for room rm_test\n\n\nboom\n"},
    };
    EventContext saved = g_EventContext;
    for (const Case& c : cases) {
        // A new capture for each case clears the error state, so that every report is composed in
        // full.
        ErrorCapture errors;
        g_EventContext = c.context;
        Runtime_RaiseError("boom");
        ASSERT_EQ(errors.All().size(), 1u);
        std::string rule(92, '#');
        // Searching backward from position 0 can match only at the start, so this checks the
        // beginning of the report and allows more text after it.
        EXPECT_EQ(errors.All()[0].report.rfind(rule + "\n" + c.expected + "\n" + rule + "\n", 0), 0u)
            << errors.All()[0].report;
    }
    g_EventContext = saved;
}

TEST_F(CompiledCode, FatalErrorsEndTheGameAndAreShownOnce) {
    ErrorCapture errors;
    Error_ResetState();
    // The non-fatal report has to come first: after a fatal one New_Room already holds the abort,
    // and the check below could not tell the two apart.
    RuntimeError_Report("first", false);
    EXPECT_TRUE(Error_Occurred);
    EXPECT_NE(New_Room, ROOM_CHANGE_ABORT);   // a non-fatal error lets the game go on
    RuntimeError_Report("second", true);
    EXPECT_EQ(New_Room, ROOM_CHANGE_ABORT);
    EXPECT_TRUE(Error_FatalShown());
    // Copied, because the pointer leads to shared text that a later report could overwrite.
    std::string shown = Error_LastText()->text;
    RuntimeError_Report("third", true);
    EXPECT_EQ(std::string(Error_LastText()->text), shown);   // composed, not shown
    EXPECT_NE(shown.find("second"), std::string::npos);
    // Clears the mark that a fatal error was shown, which would otherwise keep later errors from
    // being shown.
    Error_ResetState();
}

TEST(ErrorDialog, LinesEndInCarriageReturnLineFeedAndTabsBecomeSpaces) {
    char* text = nullptr;
    Error_DialogText("a\tb\r\nc\n\nd", &text);
    // The text gets a leading line of 43 underscores. The tab after "a" becomes seven spaces, an
    // existing "\r\n" is not doubled, and the two line feeds after "c" become one line end, so the
    // empty line disappears.
    EXPECT_EQ(std::string(text), "\r\n" + std::string(43, '_') + "\r\na       b\r\nc\r\nd");
    // The function allocates the text, and the caller releases it with free.
    free(text);
}

}  // namespace
