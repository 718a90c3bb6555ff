// Variables through the facade and the variable layer: every target, arrays, globals, locals,
// and the failures of targets that name no instance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "code_fixture.h"
#include "core/object.h"
#include "core/room.h"
#include "script/builtin_variables.h"
#include "script/facade.h"
#include "script/instance.h"
#include "script/scripts.h"
#include "script/value_io.h"
#include "script/variables.h"

using tsl::Value;
using tsl::VarId;

namespace {

// The test game's variables: user slots 0..3, then two builtin variables.
constexpr VarId hp{VARIABLE_USER_BASE + 0};
constexpr VarId label{VARIABLE_USER_BASE + 1};
constexpr VarId grid{VARIABLE_USER_BASE + 2};
// Slot 3 is the fixture's fourth name, scr_named, which is also the name of a script. As an
// instance variable it is an ordinary slot. As a global that was never assigned it reads as that
// script.
constexpr VarId spare{VARIABLE_USER_BASE + 3};
constexpr VarId vx{BV_x};
// The same slots as globals.
constexpr tsl::GlobalId ghp{VARIABLE_USER_BASE + 0};
constexpr tsl::GlobalId ggrid{VARIABLE_USER_BASE + 2};
constexpr tsl::ObjectId obj_a{0}, obj_b{1}, obj_c{2};

// Hands the result back untouched. The tests need it only as an entry in the code table, so that a
// name can resolve to a script.
RValue& scr_named(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }
int g_noMoreLives = 0;
// Counts its runs in a global that outlives each fixture, so a test has to zero the counter before
// the step it measures.
void a_no_more_lives(CInstance*, CInstance*) { ++g_noMoreLives; }

class Variables : public ::testing::Test {
protected:
    // Builds a fresh game for each test. The order of the names fixes the ids: the four user names
    // link as entries 0 to 3, and the builtin names x and id follow as entries 4 and 5.
    void SetUp() override {
        game_ = std::make_unique<CodeTestGame>(std::vector<std::string>{"hp", "label", "grid", "scr_named"},
                                               std::vector<std::string>{"x", "id"}, std::vector<std::string>{},
                                               std::vector<CodeScriptEntry>{{"tsl_Script_scr_named", scr_named, nullptr},
                                                                            {"tsl_Object_obj_a_Other_6", nullptr, a_no_more_lives}});
        datafile::GameDesc g;
        g.objects.resize(3);
        g.objects[0].name = "obj_a";
        // Event type 7, subtype 6 goes with the code entry named Other_6 above, the handler that
        // GameVariables counts.
        g.objects[0].events.push_back({7, 6, 1});
        g.objects[1].name = "obj_b";
        // obj_b has no events of its own. As a child of obj_a it is reached by writes to obj_a and
        // runs the event it inherits.
        g.objects[1].parent = 0;
        g.objects[2].name = "obj_c";
        g.scripts.push_back({true, "scr_named", 0});
        datafile::RoomDesc room;
        room.name = "rm_test";
        // One instance each of obj_a and obj_b and two of obj_c, so a test can tell a write to one
        // instance from a write to its whole object. obj_a comes first, and reads through all
        // depend on that.
        for (int object : {0, 1, 2, 2}) {
            datafile::InstanceDesc inst;
            inst.object = object;
            room.instances.push_back(inst);
        }
        g.rooms.push_back(room);
        ASSERT_TRUE(game_->Start(g)) << game_->Error();
        // Keeps the room's own order. GameVariables compares instance_id[0] with the first entry.
        for (CInstance* i = Run_Room->active.first; i; i = i->next) instances_.push_back(i);
        ASSERT_EQ(instances_.size(), 4u);
    }
    void TearDown() override { game_.reset(); }

    // Returns the nth instance of exactly this object, children not included, or null if there are
    // too few. The count drops only on a match: Of(2, 1) passes the first obj_c, taking nth from 1
    // to 0, and returns the second.
    CInstance* Of(int object, int nth = 0) {
        for (CInstance* i : instances_)
            if (i->object_index == object && nth-- == 0) return i;
        return nullptr;
    }

    std::unique_ptr<CodeTestGame> game_;
    std::vector<CInstance*> instances_;
};

TEST_F(Variables, LinkResolvesUserSlotsAndBuiltinNames) {
    EXPECT_EQ(game_->VariableId(0), VARIABLE_USER_BASE + 0);
    EXPECT_EQ(game_->VariableId(3), VARIABLE_USER_BASE + 3);
    EXPECT_EQ(game_->VariableId(4), BV_x);
    EXPECT_EQ(game_->VariableId(5), BV_id);
    // With 213 builtin variables the last index is 212, which browser_height holds. An index
    // outside the table, such as 500, yields a placeholder text and not null.
    EXPECT_EQ(Variable_BuiltIn_Count(), 213);
    EXPECT_EQ(Variable_BuiltIn_FirstGlobal(), 87);
    EXPECT_EQ(Variable_BuiltIn_Find("browser_height"), 212);
    EXPECT_STREQ(Variable_BuiltIn_GetName(500), "<unknown built-in variable>");
}

TEST_F(Variables, SelfAndOtherReadAndWriteTheirOwnSlots) {
    CInstance* a = Of(0);
    CInstance* c = Of(2);
    // The frame makes a the self and c the other. They are different instances, so the same slot
    // can hold a number in one and a string in the other.
    tsl::Frame frame("test", a, c);
    frame.self[hp] = 10;
    frame.other[hp] = Value("ten");
    // Reads the slot, adds and writes it back: 10 + 5 gives the 15 checked below.
    frame.self[hp] += 5;
    EXPECT_EQ(Value(frame.self[hp]), Value(15));
    EXPECT_STREQ(Value(frame.other[hp]).Text(), "ten");
    // A builtin variable through the same access: x is the instance's position.
    frame.self[vx] = 32.5;
    // The position is a float. 32.5 has an exact float form, so the value read back can be
    // compared for equality.
    EXPECT_FLOAT_EQ(a->x, 32.5f);
    EXPECT_EQ(Value(frame.self[vx]), Value(32.5));
}

TEST_F(Variables, ArrayElementsUseOneIndexOrRowTimes32000PlusColumn) {
    CInstance* a = Of(0);
    tsl::Frame frame("test", a, a);
    // Row 1, column 2 is stored at 1 * 32000 + 2 = 32002. The single index 3 below means row 0,
    // column 3, so both writes go into the same array.
    frame.self[grid][1][2] = 7;
    frame.self[grid][3] = 4;
    RValue out = RValue_Unset();
    // Reads past the facade with the flat index, which proves where the element was stored.
    // Reading only through the facade would miss an error made alike in both directions.
    ASSERT_TRUE(Variable_GetValue_Direct(a, grid.id, 1 * ARRAY_INDEX_STRIDE + 2, &out));
    EXPECT_EQ(out.real, 7);
    ASSERT_TRUE(Variable_GetValue_Direct(a, grid.id, 3, &out));
    EXPECT_EQ(out.real, 4);
    EXPECT_EQ(Value(frame.self[grid][1][2]), Value(7));
    RValue_Free(&out);
}

TEST_F(Variables, TargetsSelectTheirInstances) {
    CInstance* a = Of(0);
    CInstance* b = Of(1);
    CInstance* c1 = Of(2, 0);
    CInstance* c2 = Of(2, 1);
    tsl::Frame frame("test", a, b);
    // An object target writes every instance of the object and its descendants.
    tsl::at(obj_a)[hp] = 3;
    EXPECT_EQ(Value(tsl::Var(a, hp.id)), Value(3));
    EXPECT_EQ(Value(tsl::Var(b, hp.id)), Value(3));
    // FindSlot takes the slot number, which is the id less VARIABLE_USER_BASE, so 0 is hp. Null
    // shows that the write made no slot at all on an instance outside the target.
    EXPECT_FALSE(c1->FindSlot(0));
    // All writes every instance; a read takes the first of the room.
    tsl::all[label] = "everyone";
    EXPECT_STREQ(Value(tsl::Var(c2, label.id)).Text(), "everyone");
    // Only the first instance of the room is changed, so the read through all tells which instance
    // it took: any other would still say "everyone".
    tsl::Var(a, label.id) = "first";
    EXPECT_STREQ(Value(tsl::all[label]).Text(), "first");
    // An instance id names that instance only.
    tsl::at(Value(c2->id))[hp] = 99;
    EXPECT_EQ(Value(tsl::at(Value(c2->id))[hp]), Value(99));
    EXPECT_FALSE(c1->FindSlot(0));
    // Self and other given as targets at run time go to the frame's instances.
    tsl::at(Value(-1))[spare] = 1;
    tsl::at(Value(-2))[spare] = 2;
    // The frame has a as self and b as other, so swapped targets would show here as 2 and 1.
    EXPECT_EQ(Value(frame.self[spare]), Value(1));
    EXPECT_EQ(Value(frame.other[spare]), Value(2));
}

TEST_F(Variables, GlobalAndLocalsHaveSlotsOfTheirOwn) {
    CInstance* a = Of(0);
    tsl::Frame frame("test", a, a);
    tsl::global[ghp] = 42;
    tsl::global[ggrid][2] = "two";
    EXPECT_EQ(Value(tsl::global[ghp]), Value(42));
    EXPECT_STREQ(Value(tsl::global[ggrid][2]).Text(), "two");
    // The write to the global hp has left the instance without an hp slot, although both use the
    // same id.
    EXPECT_FALSE(a->FindSlot(0));
    EXPECT_EQ(Variable_GlobalObject()->slots[0].flags & 7u, 7u);
    tsl::Locals locals;
    // The local has the id of the global that holds 42. Reading 5 here and 42 after it shows that
    // neither write reached the other.
    locals[hp] = 5;
    EXPECT_EQ(Value(locals[hp]), Value(5));
    EXPECT_EQ(Value(tsl::global[ghp]), Value(42));
    // A global never assigned whose name is a script reads as a function value.
    RValue f = RValue_Unset();
    ASSERT_TRUE(Variable_GetGlobal(VARIABLE_USER_BASE + 3, ARRAY_INDEX_NONE, &f));
    EXPECT_EQ(f.Kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(static_cast<CScriptRef*>(f.obj)->code, Script_Get(0));
    // The read produced a script reference that the test has to delete itself, through the type it
    // was cast to.
    delete static_cast<CScriptRef*>(f.obj);
}

TEST_F(Variables, ReadsThatFindNothingRaiseTheReason) {
    CInstance* a = Of(0);
    tsl::Frame frame("test", a, a);
    // The read is kept as a function so that it runs only inside the loop, when the error capture
    // for its case is in place.
    struct Case {
        const char* what;
        std::function<void()> read;
        std::string expected;
    };
    // The numbers in brackets are the variable id and the array index. hp is 100000, grid 100002
    // and spare 100003, and -2147483648 is ARRAY_INDEX_NONE, a read without an index. In the last
    // case writing grid[0] makes one row of one column, so reading index 5 is reported as [0,5]
    // outside [1,1].
    const Case cases[] = {
        {"noone", [] { Value v = tsl::noone[hp]; }, "Variable Get -4 (100000, -2147483648)"},
        {"local target", [] { Value v = tsl::at(Value(-7))[hp]; }, "Variable Get -7 (100000, -2147483648)"},
        {"unset self variable", [&] { Value v = frame.self[spare]; },
         "Variable Get " + std::to_string(a->id) + " (100003, -2147483648)"},
        {"object without instances", [] { Value v = tsl::at(tsl::ObjectId{7})[hp]; },
         "Unable to find any instance for object index '7' name '<unknown_object>'"},
        {"element past the end", [&] { frame.self[grid][0] = 1; Value v = tsl::at(Value(a->id))[grid][5]; },
         "Variable Index [0,5] out of range [1,1] - " + std::to_string(a->id) + ".100002(100002,5)"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, made before the read, so the count of one below covers this
        // case alone.
        ErrorCapture errors;
        c.read();
        ASSERT_EQ(errors.All().size(), 1u) << c.what;
        EXPECT_EQ(errors.First(), c.expected) << c.what;
    }
}

TEST_F(Variables, WritesToTargetsWithoutInstances) {
    ErrorCapture errors;
    RValue one = RValue_Real(1);
    // noone and the other negative targets are refused without a report.
    EXPECT_FALSE(Variable_SetValue(-4, hp.id, ARRAY_INDEX_NONE, &one));
    EXPECT_FALSE(Variable_SetValue(-7, hp.id, ARRAY_INDEX_NONE, &one));
    EXPECT_TRUE(errors.All().empty());
    // An object whose instances are all deactivated is reported with its name.
    for (CInstance* i : instances_)
        if (i->object_index == 2) i->flags |= INST_DEACTIVATED;
    EXPECT_FALSE(Variable_SetValue(2, hp.id, ARRAY_INDEX_NONE, &one));
    EXPECT_EQ(errors.First(), "Unable to find any instance for object index '2' name 'obj_c'");
    // First() gives the earliest report, so the list is emptied before the next write is checked.
    errors.Clear();
    // No instance and no object has this number. The report leaves out the name part, unlike the
    // one for object 7 in the read test.
    EXPECT_FALSE(Variable_SetValue(123456, hp.id, ARRAY_INDEX_NONE, &one));
    EXPECT_EQ(errors.First(), "Unable to find any instance for object index '123456'");
    // Takes the flag off again before the game is torn down, and clears only that bit.
    for (CInstance* i : instances_) i->flags &= ~(uint32_t)INST_DEACTIVATED;
}

TEST_F(Variables, DeactivatedInstanceIsReadByIdButSkippedByWith) {
    CInstance* c = Of(2);
    RValue eight = RValue_Real(8);
    // The value is written while the instance is still active, so the read below finds a slot that
    // was there before the deactivation.
    Variable_SetValue_Direct(c, hp.id, ARRAY_INDEX_NONE, &eight);
    c->flags |= INST_DEACTIVATED;
    RValue out = RValue_Unset();
    EXPECT_TRUE(Variable_GetValue(c->id, hp.id, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 8);
    CInstance* a = Of(0);
    tsl::Frame frame("test", a, a);
    int passes = 0;
    // The loop gets the same id that the read above accepted, yet its body has to run zero times.
    TSL_WITH(Value(c->id)) ++passes;
    EXPECT_EQ(passes, 0);
    c->flags &= ~(uint32_t)INST_DEACTIVATED;
}

TEST_F(Variables, InstanceSlotsAreCopiedWithTheInstance) {
    CInstance* a = Of(0);
    tsl::Var(a, label.id) = "copied";
    tsl::Var(a, grid.id)[1] = 5;
    // An instance on the stack with no object (-1), outside the room's list, so the walk in SetUp
    // and the targets never meet it.
    CInstance copy(0, 0, 0, -1, false);
    copy.AssignFrom(a, false);
    EXPECT_STREQ(Value(tsl::Var(&copy, label.id)).Text(), "copied");
    // The copy shares the array until one of them writes it.
    tsl::Var(&copy, grid.id)[1] = 6;
    // Writing 6 through the copy must first give it an array of its own. If both still shared one,
    // the original would read 6 and not 5.
    EXPECT_EQ(Value(tsl::Var(a, grid.id)[1]), Value(5));
}

// Builtin variables written and read back through the facade, step by step on one instance.
TEST_F(Variables, InstanceBuiltinVariablesFollowTheirWriteRules) {
    CInstance* a = Of(0);
    tsl::Frame frame("test", a, a);
    // One write and one read, which may name different variables: a write to vspeed is checked
    // through speed. The indices are ARRAY_INDEX_NONE for everything but alarm.
    struct Step {
        const char* what;
        int32_t write;
        int32_t index;
        double value;
        int32_t read;
        int32_t readIndex;
        double expected;
    };
    const int32_t none = ARRAY_INDEX_NONE;
    // The steps share one instance and build on each other, so their order matters. With direction
    // 0, hspeed 3 gives speed 3, then vspeed -4 gives sqrt(9 + 16) = 5. Direction 90 followed by
    // speed 1 leaves hspeed 0. Alarm index 12 wraps to 0, and fractions floor, so -0.5 becomes -1.
    // Alarm values that do not fit, and NaN, read back as the lowest 32-bit integer.
    const Step steps[] = {
        {"direction -90", BV_direction, none, -90, BV_direction, none, 270},
        {"direction 720", BV_direction, none, 720, BV_direction, none, 0},
        {"hspeed 3", BV_hspeed, none, 3, BV_speed, none, 3},
        {"vspeed -4 gives speed 5", BV_vspeed, none, -4, BV_speed, none, 5},
        {"speed 1 at direction 90", BV_direction, none, 90, BV_direction, none, 90},
        {"speed 1", BV_speed, none, 1, BV_hspeed, none, 0},
        {"alarm 12 is alarm 0", BV_alarm, 12, 5, BV_alarm, 0, 5},
        {"alarm floors", BV_alarm, 0, 2.7, BV_alarm, 0, 2},
        {"alarm floors negatives", BV_alarm, 0, -0.5, BV_alarm, 0, -1},
        {"alarm beyond the int range", BV_alarm, 0, 8.75e18, BV_alarm, 0, -2147483648.0},
        {"an alarm past 32 bits is off", BV_alarm, 0, 3.08e9, BV_alarm, 0, -2147483648.0},
        {"a NaN alarm is off", BV_alarm, 0, NAN, BV_alarm, 0, -2147483648.0},
        {"solid 0.4 rounds to 0", BV_solid, none, 0.4, BV_solid, none, 0},
        {"solid -1", BV_solid, none, -1, BV_solid, none, 1},
        {"timeline_running 0.5 rounds to 0", BV_timeline_running, none, 0.5, BV_timeline_running, none, 0},
        {"timeline_running 1.5", BV_timeline_running, none, 1.5, BV_timeline_running, none, 1},
        {"image_single -1", BV_image_single, none, -1, BV_image_speed, none, 1},
        {"image_single 3", BV_image_single, none, 3, BV_image_index, none, 3},
        {"path_position clamps", BV_path_position, none, 1.7, BV_path_position, none, 1},
        {"path_index of a new record", BV_path_position, none, 0.5, BV_path_index, none, -1},
        {"transition_kind reads 0", BV_transition_kind, none, 3, BV_transition_kind, none, 0},
        {"error_occurred at 0.5", BV_error_occurred, none, 0.5, BV_error_occurred, none, 1},
    };
    for (const Step& s : steps) {
        tsl::Var(a, s.write, s.index) = s.value;
        // The tolerance takes up the rounding of speeds computed from an angle, such as hspeed at
        // 90 degrees.
        EXPECT_NEAR(Value(tsl::Var(a, s.read, s.readIndex)).Real(), s.expected, 1e-4) << s.what;
    }
    // Left over from the loop's direction 90 and speed 1: y grows downwards, so moving up is a
    // negative vspeed. Later steps must not touch the motion variables.
    EXPECT_NEAR(Value(frame.self[VarId{BV_vspeed}]).Real(), -1, 1e-9);
    frame.self[VarId{BV_image_alpha}] = 0.5;
    // The flag follows the alpha on each write: 0.5 clears it and 1 sets it again.
    EXPECT_FALSE(a->flags & INST_PLAIN_DRAW);
    frame.self[VarId{BV_image_alpha}] = 1;
    EXPECT_TRUE(a->flags & INST_PLAIN_DRAW);
    // A read-only variable refuses the write.
    RValue one = RValue_Real(1);
    EXPECT_FALSE(Variable_SetValue_Direct(a, BV_id, ARRAY_INDEX_NONE, &one));
}

TEST_F(Variables, GameVariables) {
    CInstance* a = Of(0);
    tsl::Frame frame("test", a, a);
    // These two stand for the variables themselves, so assigning to lives below runs the builtin's
    // write rule.
    tsl::Var lives(a, BV_lives), count(a, BV_instance_count);
    lives = 3;
    // Reset after lives is set to 3, so that only the drop from 3 to 0 is counted.
    g_noMoreLives = 0;
    lives = 0;
    EXPECT_EQ(g_noMoreLives, 2);   // once for obj_a and once for its child obj_b
    lives = 0;
    EXPECT_EQ(g_noMoreLives, 2);   // lives was not above 0
    EXPECT_EQ(Value(count), Value(4));
    EXPECT_EQ(Value(tsl::Var(a, BV_instance_id, 0)), Value(instances_[0]->id));
    // The four instances have indices 0 to 3. An index on either side of that range reads as -4,
    // the number of noone.
    EXPECT_EQ(Value(tsl::Var(a, BV_instance_id, 4)), Value(-4));
    EXPECT_EQ(Value(tsl::Var(a, BV_instance_id, -1)), Value(-4));
    ErrorCapture errors;
    // 0.5 is above 0 and still draws the report. It reaches the last error text without being
    // raised, so the capture stays empty.
    tsl::Var(a, BV_room_speed) = 0.5;
    EXPECT_EQ(errors.First(), "");   // a non-fatal report, not a raised error
    EXPECT_NE(std::string(Error_LastText()->text).find("Trying to set the room speed to a value <= 0."), std::string::npos);
    tsl::Var(a, BV_room_speed) = 1.5;
    EXPECT_EQ(Value(tsl::Var(a, BV_room_speed)), Value(1.5));   // version-2 mode: frames per second
    // No script is running, so there is no argument 0. The read leaves a report and gives
    // undefined.
    Value argument = tsl::Var(a, BV_argument, 0);
    EXPECT_EQ(errors.All().size(), 0u);
    EXPECT_NE(std::string(Error_LastText()->text).find("illegal access of argument, argument is not provided to script"),
              std::string::npos);
    EXPECT_EQ(argument.Kind(), (uint32_t)VALUE_UNDEFINED);
}

}  // namespace

namespace {

// A stream over memory holding s32 numbers and reals, enough for the globals' save form.
class BytesStream : public ValueStream {
public:
    // Writes append at the end and reads advance position, so one stream can be written and then
    // read from its start. The tests also edit the bytes directly to forge a save.
    std::vector<uint8_t> bytes;
    size_t position = 0;
    // Type 6 is stored as a 4-byte integer and type 9 as an 8-byte real. Other types return -1 and
    // store nothing.
    int Write(int type, const RValue* value) override {
        if (type == 6) return Put((uint32_t)RValue_ToInt32(value), 4);
        if (type == 9) {
            double d = RValue_ToReal(value);
            uint64_t bits;
            memcpy(&bits, &d, 8);
            return Put(bits, 8);
        }
        return -1;
    }
    int Read(int type, RValue* out) override {
        size_t size = type == 6 ? 4 : type == 9 ? 8 : 0;
        // An unknown type or too few bytes left returns -1, with neither position nor the output
        // changed.
        if (!size || position + size > bytes.size()) return -1;
        // Zeroed first because a 4-byte read fills only part of it.
        uint64_t bits = 0;
        memcpy(&bits, bytes.data() + position, size);
        position += size;
        if (type == 6) *out = RValue_Int32((int32_t)bits);
        else memcpy(&out->real, &bits, 8), out->flags = 0, out->kind = VALUE_REAL;
        return 0;
    }
    // Strings are dropped on writing and come back as null, so only numeric globals survive this
    // stream.
    void WriteString(const char*) override {}
    char* ReadString() override { return nullptr; }

private:
    // Stores the lowest byte first and exactly size bytes: 7 as a 4-byte number becomes 07 00 00
    // 00.
    int Put(uint64_t bits, size_t size) {
        for (size_t i = 0; i < size; ++i) bytes.push_back((uint8_t)(bits >> (8 * i)));
        return 0;
    }
};

TEST_F(Variables, GlobalsSaveAndLoad) {
    RValue seven = RValue_Real(7);
    Variable_SetGlobal(hp.id, ARRAY_INDEX_NONE, &seven);
    Variable_SetMark(VARIABLE_USER_BASE + 2, 1);
    BytesStream saved;
    Variable_SaveGlobals(&saved);
    RValue zero = RValue_Real(0);
    // Overwrites the saved global, and the next line the mark, so that the checks below can pass
    // only if the load really restores them.
    Variable_SetGlobal(hp.id, ARRAY_INDEX_NONE, &zero);
    Variable_SetMark(VARIABLE_USER_BASE + 2, 0);
    ErrorCapture errors;
    ASSERT_TRUE(Variable_LoadGlobals(&saved));
    EXPECT_TRUE(errors.All().empty());
    EXPECT_EQ(Value(tsl::global[ghp]), Value(7));
    EXPECT_EQ(Variable_GetMark(VARIABLE_USER_BASE + 2), 1);

    // A save of a game with another number of globals changes nothing.
    BytesStream other;
    // Forges a stream with a count of 2 and two values, fewer globals than this game has, so the
    // load must stop at the count.
    RValue n = RValue_Real(2);
    other.Write(6, &n);
    for (int i = 0; i < 2; ++i) RValue_Serialise(&zero, &other);
    testing::internal::CaptureStdout();
    ASSERT_FALSE(Variable_LoadGlobals(&other));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save game format has changed\n");
    EXPECT_TRUE(errors.All().empty());
    EXPECT_EQ(Value(tsl::global[ghp]), Value(7));
    // A mark count the stream cannot back: nothing past what is there.
    BytesStream huge;
    huge.bytes = saved.bytes;
    // The save ends with a 4-byte mark count and VARIABLE_MARK_COUNT marks of 4 bytes each.
    // Cutting off both leaves the globals part valid, and a count with no marks behind it takes
    // their place.
    huge.bytes.resize(saved.bytes.size() - 4 * VARIABLE_MARK_COUNT - 4);
    // Still below the 32-bit limit of 2147483647, so it is written as a large positive count and
    // not as a negative one.
    RValue many = RValue_Real(2000000000);
    huge.Write(6, &many);
    EXPECT_FALSE(Variable_LoadGlobals(&huge));
}

}  // namespace
