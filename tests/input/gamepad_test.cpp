// Game pads: the pad record's readings, mapping strings and the database, and pads plugged into a
// running game as the window system's virtual joysticks.
#include <SDL2/SDL.h>

#include <cstring>

#include "core/async.h"
#include "core/runtime_error.h"
#include "input/gamepad.h"
#include "input_test_support.h"

using namespace input_test;

namespace {
// Holds "type slot" lines such as "gamepad discovered 0", in the order the events came. Tests
// compare the complete list, so a repeated or unexpected report fails them too.
std::vector<std::string> g_events;

// The pad events among the system events (the audio system reports there too).
void OnSystemEvent(CInstance*, CInstance*) {
    tsl::Value type = Call("ds_map_find_value", {(double)g_AsyncLoad, "event_type"});
    // rfind with position 0 looks for the prefix at the very start, so this keeps types beginning
    // with "gamepad" and drops the rest, along with events whose type is not text.
    if (!type.IsString() || std::string(type.Text()).rfind("gamepad", 0) != 0) return;
    tsl::Value pad = Call("ds_map_find_value", {(double)g_AsyncLoad, "pad_index"});
    g_events.push_back(std::string(type.Text()) + " " + std::to_string((int)pad.Real()));
}

// These are the constants a game passes to the gamepad builtins. The SDL numbers two lines down
// are the other side: indices of buttons and axes on the virtual pad, used when input is injected.
constexpr int GP_FACE1 = 32769, GP_SHOULDERLB = 32775, GP_SELECT = 32777, GP_PADU = 32781;
constexpr int GP_AXISLH = 32785, GP_AXISLV = 32786;
constexpr int SDL_BUTTON_A = 0, SDL_AXIS_LEFTY = 1, SDL_AXIS_TRIGGERLEFT = 4;

struct PadGame : testing::Test {
    GameHarness h{std::vector<CodeScriptEntry>{{"tsl_Object_p_Other_75", nullptr, OnSystemEvent}}};
    void Start(uint64_t optionMask, std::vector<std::string> args = {}) {
        // Support is SDL's to decide, asked of SDL itself; where it has it, the game must say so.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        // The probe closes what it opened before the game starts its own pad support.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        g_events.clear();
        datafile::GameDesc game = Game({Object("p")}, {At(0, 0, 0)});
        // The option mask is part of the description, so it has to be set before Start.
        game.optionMask = optionMask;
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game, args)) << h.Error();
        h.Step(1);
        // This is expected with a mask of 0 as well: support does not depend on the option bit,
        // while finding a controller does.
        ASSERT_EQ(Real("gamepad_is_supported"), 1);
    }
};

TEST_F(PadGame, AControllerConnectsInSlotZeroOnlyWithTheOptionBit) {
    // Bit value 4 turns controllers on. With mask 0 the same pad is attached, yet slot 0 stays
    // empty and no event comes.
    for (uint64_t mask : {0u, 4u}) {
        Start(mask);
        if (IsSkipped()) return;
        // The pad is attached while the game runs, so the step after it has to notice the new
        // device.
        int pad = h.AttachController();
        ASSERT_GE(pad, 0);
        h.Step(1);
        bool on = mask == 4;
        EXPECT_EQ(Real("gamepad_is_connected", {0}), on ? 1 : 0) << mask;
        EXPECT_EQ(g_events, on ? std::vector<std::string>{"gamepad discovered 0"} : std::vector<std::string>{}) << mask;
        h.DetachPad(pad);
        h.Step(1);
        // Both rounds share one harness, so the first game has to be finished before Start is
        // called again.
        h.Finish();
    }
}

TEST_F(PadGame, AControllerReadsAsAnXInputPadAndIsLostCleanly) {
    Start(4);
    if (IsSkipped()) return;
    int pad = h.AttachController();
    h.Step(1);
    // A controller answers with this fixed description and has neither a GUID nor a mapping to
    // show. Joysticks, from slot 4 on, report their own.
    EXPECT_EQ(Text("gamepad_get_description", {0}), "XInput STANDARD GAMEPAD");
    EXPECT_EQ(Text("gamepad_get_guid", {0}), "none");
    EXPECT_EQ(Text("gamepad_get_mapping", {0}), "no mapping");
    EXPECT_EQ(Real("gamepad_button_count", {0}), 16);
    EXPECT_EQ(Real("gamepad_axis_count", {0}), 4);
    h.PadButton(pad, SDL_BUTTON_A, true);
    // In the controller slots GP_AXISLV translates to 0x8001, axis 1 with the negating bit, as the
    // translation test at the end shows. The pad record therefore holds a stick pushed down as
    // negative, and the game reads it as positive.
    h.PadAxis(pad, SDL_AXIS_LEFTY, 32767);   // pushed down
    h.PadAxis(pad, SDL_AXIS_TRIGGERLEFT, 32767);
    h.Step(1);
    EXPECT_EQ(Real("gamepad_button_check", {0, GP_FACE1}), 1) << "A is XInput button 12";
    EXPECT_EQ(Real("gamepad_button_check_pressed", {0, GP_FACE1}), 1);
    EXPECT_GT(Real("gamepad_axis_value", {0, GP_AXISLV}), 0.99) << "down reads positive";
    // A fully pulled trigger reads 255/256 = 0.99609375 and never quite 1. The fraction is exact
    // in binary, so comparing for equality is sound.
    EXPECT_EQ(Real("gamepad_button_value", {0, GP_SHOULDERLB}), 255.0 / 256.0) << "a full trigger";
    // The A button is still held when the pad goes, which is what gives the check for a missing
    // released edge its meaning.
    h.DetachPad(pad);
    h.Step(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"gamepad discovered 0", "gamepad lost 0"}));
    EXPECT_EQ(Real("gamepad_button_check", {0, GP_FACE1}), 0);
    EXPECT_EQ(Real("gamepad_button_check_released", {0, GP_FACE1}), 0) << "no released edge for a lost pad";
    EXPECT_EQ(Text("gamepad_get_description", {0}), "");
}

TEST_F(PadGame, AJoystickWithABuiltInGuidTakesSlotFourInTheStandardLayout) {
    Start(4);
    if (IsSkipped()) return;
    // The vendor and product of the built-in "Acme" line; 13 buttons, one more than it maps.
    int pad = h.AttachJoystick(0x0e8f, 0x0012, "Some Pad", 4, 13, 1);
    // The last three arguments above are axes, buttons and hats: 4, 13 and 1. Having a mapping
    // does not make it a controller, so it goes to slot 4, the first one after the four controller
    // slots.
    ASSERT_GE(pad, 0);
    h.Step(1);
    EXPECT_EQ(Real("gamepad_is_connected", {4}), 1);
    EXPECT_EQ(Real("gamepad_is_connected", {0}), 0) << "not a controller";
    EXPECT_EQ(Text("gamepad_get_description", {4}), "Acme");
    // The vendor and product appear with their low byte first: 0x0e8f is written 8f0e and 0x0012
    // is written 1200.
    EXPECT_EQ(Text("gamepad_get_guid", {4}), "8f0e1200000000000000504944564944");
    // The standard buttons are numbered 0 to 16. The mapping uses 12 of the 13 raw buttons, so the
    // last raw one, 12, becomes number 17, which is the button checked below.
    EXPECT_EQ(Real("gamepad_button_count", {4}), 18) << "17 standard buttons and the one raw button left";
    EXPECT_EQ(Real("gamepad_axis_count", {4}), 4);
    h.PadButton(pad, 0, true);    // a:b0
    h.PadButton(pad, 12, true);   // unmapped
    h.PadHat(pad, 0, 1);          // dpup:h0.1
    // The lowest raw value reads as exactly -1, and 32767 in the next test reads as exactly 1, so
    // both ends of an axis reach full range.
    h.PadAxis(pad, 0, -32768);    // leftx:a0
    h.Step(1);
    EXPECT_EQ(Real("gamepad_button_check", {4, GP_FACE1}), 1);
    EXPECT_EQ(Real("gamepad_button_check", {4, 17}), 1);
    EXPECT_EQ(Real("gamepad_button_check", {4, GP_PADU}), 1);
    // In this slot GP_SELECT means button 8, the place of the mapping's guide entry. With no such
    // entry it stays at 0.
    EXPECT_EQ(Real("gamepad_button_check", {4, GP_SELECT}), 0) << "select is the mapping's guide, which Acme lacks";
    EXPECT_EQ(Real("gamepad_axis_value", {4, GP_AXISLH}), -1);
    EXPECT_EQ(Real("gamepad_hat_count", {4}), 0) << "a mapped pad shows its d-pad as buttons";
    h.DetachPad(pad);
    h.Step(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"gamepad discovered 4", "gamepad lost 4"}));
}

TEST_F(PadGame, AJoystickWithoutAMappingIsRaw) {
    Start(4);
    if (IsSkipped()) return;
    int pad = h.AttachJoystick(0x1234, 0x5678, "Stick", 3, 5, 2);
    h.Step(1);
    // With no mapping found, the pad shows its own name and its own counts: 3 axes, 5 buttons and
    // 2 hats, just as attached.
    EXPECT_EQ(Text("gamepad_get_description", {4}), "Stick");
    EXPECT_EQ(Text("gamepad_get_mapping", {4}), "no mapping");
    EXPECT_EQ(Real("gamepad_button_count", {4}), 5);
    EXPECT_EQ(Real("gamepad_axis_count", {4}), 3);
    EXPECT_EQ(Real("gamepad_hat_count", {4}), 2);
    // A hat's directions are bits that can be held together: 2 | 4 reads back as 6. The second hat
    // has index 1.
    h.PadHat(pad, 1, 2 | 4);
    h.PadAxis(pad, 2, 32767);
    h.Step(1);
    EXPECT_EQ(Real("gamepad_hat_value", {4, 1}), 6);
    EXPECT_EQ(Real("gamepad_axis_value", {4, 2}), 1);
    // A mapping tried on the pad applies at its next reading.
    Call("gamepad_test_mapping", {4, "1234,Trial,a:b4,"});
    // The trial mapping ties a to raw button 4, so this press must come out as GP_FACE1.
    h.PadButton(pad, 4, true);
    h.Step(1);
    EXPECT_EQ(Real("gamepad_button_check", {4, GP_FACE1}), 1);
    // The mapping is written anew from its parsed form, so the platform appears after the name
    // although the string given above had none.
    EXPECT_EQ(Text("gamepad_get_mapping", {4}), "1234,Trial,platform:Windows,a:b4,");
}

TEST_F(PadGame, ARestartedGameHearsOfThePadsAgain) {
    Start(4);
    if (IsSkipped()) return;
    h.AttachController();
    h.Step(1);
    // The first discovery is dropped here and the pad stays attached, so the report that follows
    // can only come from the restart.
    g_events.clear();
    Command_RestartGame();
    h.Step(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"gamepad discovered 0"}));
}

TEST_F(PadGame, NoDirectInputLeavesOnlyTheControllerSlots) {
    Start(4, {"-nodirectinput"});
    // Without joystick support just slots 0 to 3 exist, so slot 4 is the first one out of range.
    // With it there are 12: the same 4 and 8 more.
    EXPECT_EQ(Real("gamepad_get_device_count"), 4);
    EXPECT_EQ(Text("gamepad_get_mapping", {4}), "device index out of range");
    // The game is finished first because the same harness starts another one without the argument.
    h.Finish();
    Start(4);
    EXPECT_EQ(Real("gamepad_get_device_count"), 12);
}

TEST_F(PadGame, SettersRefuseValuesOutsideZeroToOne) {
    Start(4);
    if (IsSkipped()) return;
    // The setter returns 0 whether it accepts or refuses, so the value read back afterwards is
    // what tells the two apart. No pad is attached here: the settings belong to the slot.
    EXPECT_EQ(Real("gamepad_set_axis_deadzone", {4, 0.25}), 0);
    h.ExpectError("Axis dead zone is outside the accepted range");
    EXPECT_EQ(Real("gamepad_set_axis_deadzone", {4, 1.5}), 0);
    EXPECT_NE(std::string(Var(BV_error_last).Text()).find("Axis dead zone is outside the accepted range"),
              std::string::npos);
    // The refused 1.5 has left the earlier 0.25 in place. The limit itself is allowed, as the next
    // call with 1 shows.
    EXPECT_FLOAT_EQ((float)Real("gamepad_get_axis_deadzone", {4}), 0.25f);
    Call("gamepad_set_axis_deadzone", {4, 1});
    EXPECT_EQ(Real("gamepad_get_axis_deadzone", {4}), 1);
    h.ExpectError("Button threshold is outside the accepted range");
    Call("gamepad_set_button_threshold", {4, -0.1});
    EXPECT_NE(std::string(Var(BV_error_last).Text()).find("Button threshold is outside the accepted range"),
              std::string::npos);
    // The refused -0.1 leaves the threshold at 0.5, its value before any setting.
    EXPECT_EQ(Real("gamepad_get_button_threshold", {4}), 0.5);
    EXPECT_EQ(Real("gamepad_get_button_threshold", {40}), 0) << "a slot out of range";
    EXPECT_EQ(Real("gamepad_set_option", {4, "rumble", 1}), 0) << "no pad has options";
    EXPECT_TRUE(Call("gamepad_get_option", {4, "rumble"}).Kind() == VALUE_UNDEFINED);
}

// ---- The pad record on its own ----

TEST(GamepadDevice, ReadingsFollowTheDeadZoneAndTheThreshold) {
    // The record has room for 4 buttons and 2 axes, but until it is connected it reports counts of
    // 0, a hat of 0 and an empty description.
    GamepadDevice pad(4, 2);
    EXPECT_EQ(pad.ButtonCount(), 0) << "a pad that never connected";
    EXPECT_EQ(pad.AxisCount(), 0);
    EXPECT_EQ(pad.HatValue(0), 0);
    EXPECT_STREQ(pad.Description(), "");
    pad.SetConnected(true);
    const float buttons[4] = {0, 0.3f, 0.5f, 1};
    const float axes[2] = {0.2f, -1};
    pad.SetState(buttons, axes);
    pad.axisDeadZone = 0.25f;
    struct Case {
        float value;
        float expected;
    };
    // Below the dead zone an axis reads 0, and the rest is stretched to start from 0 again: with a
    // zone of 0.25, a raw 0.625 gives (0.625 - 0.25) / (1 - 0.25) = 0.5. Both ends still reach 1
    // and -1.
    for (Case c : {Case{0.2f, 0}, Case{0.625f, 0.5f}, Case{-1, -1}}) {
        const float a[2] = {c.value, 0};
        pad.SetState(nullptr, a);
        EXPECT_FLOAT_EQ(pad.AxisValue(0), c.expected) << c.value;
    }
    // At 1 the stretching would divide by 1 - 1 = 0, so this needs its own rule: 0.99 reads 0, and
    // a full push either way still reads 1 or -1.
    pad.axisDeadZone = 1;
    for (Case c : {Case{0.99f, 0}, Case{1, 1}, Case{-1, -1}}) {
        const float a[2] = {c.value, 0};
        pad.SetState(nullptr, a);
        EXPECT_FLOAT_EQ(pad.AxisValue(0), c.expected) << "dead zone 1: " << c.value;
    }
    // With no dead zone the values below are the raw ones, 0.4 and -0.7.
    pad.axisDeadZone = 0;
    const float a[2] = {0.4f, -0.7f};
    pad.SetState(buttons, a);
    EXPECT_FLOAT_EQ(pad.AxisValue(GAMEPAD_NEGATED_AXIS | 1), 0.7f) << "bit 0x8000 negates";
    // Reading half an axis as a button gives how far it is pushed that way: -0.7 is 0.7 on the
    // negative half and 0 on the positive one.
    EXPECT_FLOAT_EQ(pad.ButtonValue(GAMEPAD_AXIS_AS_BUTTON | GAMEPAD_NEGATIVE_HALF | 1), 0.7f) << "the negative half";
    EXPECT_FLOAT_EQ(pad.ButtonValue(GAMEPAD_AXIS_AS_BUTTON | 1), 0) << "the positive half of a negative axis";
    EXPECT_FLOAT_EQ(pad.AxisValue(GAMEPAD_AXIS_AS_BUTTON | 3), 1) << "a button read as an axis";
    // The threshold is still 0.5 here and counts as reached when met exactly: button 2 at 0.5 is
    // down, button 1 at 0.3 is not.
    EXPECT_EQ(pad.ButtonDown(2), true);
    EXPECT_EQ(pad.ButtonDown(1), false);
    // With a threshold of 0 even button 0, whose value is 0, counts as down. Numbers outside the
    // pad must still be refused, or they would all read as held.
    pad.buttonThreshold = 0;
    for (int b = 0; b < 4; ++b) EXPECT_TRUE(pad.ButtonDown(b)) << b;
    EXPECT_FALSE(pad.ButtonDown(4)) << "only existing buttons";
    EXPECT_FALSE(pad.ButtonDown(-1));
    EXPECT_FALSE(pad.ButtonDown(0x8000)) << "bit 0x8000 is out of range as a button";
    // A pad in no slot posts its connection with pad_index -1: no later game may hear of it.
    Async_FreeAll();
}

TEST(GamepadMapping, StringsParseAsTheFormatSays) {
    struct Case {
        const char* text;
        bool parses;
        int control;
        int kind, index, mask, flags;
    };
    // The name must be followed by a comma, or nothing is parsed. Control names ignore case, and
    // an item without a colon ends the reading but keeps what came before it. For a repeated
    // control the later item wins, so back becomes b10 and loses the + of b9. A leading - sets
    // flag 2 and a ~ after a one-digit axis sets flag 4. After a two-digit index the expected
    // flags or hat mask are 0. A control that is not mapped has index and mask -1.
    const Case cases[] = {
        {"guid,name", false, 0, 0, 0, 0, 0},
        {"guid,name,", true, 0, MAPPING_NONE, -1, -1, 0},
        {"guid,name,a:b0,bogus,b:b1", true, 1, MAPPING_NONE, -1, -1, 0},
        {"guid,name,a:b0,bogus,b:b1", true, 0, MAPPING_BUTTON, 0, -1, 0},
        {"g,n,a:a3~", true, 0, MAPPING_AXIS, 3, -1, 4},
        {"g,n,leftx:a12~", true, 16, MAPPING_AXIS, 12, -1, 0},
        {"g,n,dpup:h1.1", true, 12, MAPPING_HAT, 1, 1, 0},
        {"g,n,dpup:h10.1", true, 12, MAPPING_HAT, 10, 0, 0},
        {"g,n,DPUP:-a1", true, 12, MAPPING_AXIS, 1, -1, 2},
        {"g,n,back:+b9,back:b10", true, 20, MAPPING_BUTTON, 10, -1, 0},
        {"g,n,start:", true, 9, MAPPING_NONE, -1, -1, 0},
        {"g,n,x:q5", true, 2, MAPPING_NONE, -1, -1, 0},
        {"g,n,y:h", true, 3, MAPPING_HAT, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GamepadMapping* m = GamepadMapping_Parse(c.text);
        // A failed parse returns null, which is the expected outcome for the first case and leaves
        // no entry to look at.
        ASSERT_EQ(m != nullptr, c.parses) << c.text;
        if (!m) continue;
        const GamepadMappingEntry& e = m->entries[c.control];
        EXPECT_EQ(e.kind, c.kind) << c.text;
        EXPECT_EQ(e.index, c.index) << c.text;
        EXPECT_EQ(e.hatMask, c.mask) << c.text;
        EXPECT_EQ(e.flags, c.flags) << c.text;
        // Without a platform item the platform stays 0.
        EXPECT_EQ(m->platform, 0);
        // The caller owns the parsed mapping and deletes it. The text from GamepadMapping_ToString
        // is also the caller's, but that one is released with free.
        delete m;
    }
    GamepadMapping* linux = GamepadMapping_Parse("g,n,platform:Linux,a:b0,");
    EXPECT_EQ(linux->platform, 6);
    char* text = GamepadMapping_ToString(linux);
    // The platform is read from "Linux" and written back in lower case, so the output need not
    // match the input letter for letter.
    EXPECT_STREQ(text, "g,n,platform:linux,a:b0,");
    free(text);
    delete linux;
}

TEST(GamepadMapping, TheBuiltInSwitchLineWritesBackInControlOrder) {
    const char* line =
        "7e050920000000000000504944564944,Nintendo Switch Pro Controller,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
        "dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,righty:a3,leftshoulder:b4,lefttrigger:b6,rightshoulder:b5,"
        "righttrigger:b7,a:b0,b:b1,x:b2,y:b3,guide:b12,start:b13,leftstick:b10,rightstick:b11,platform:Windows,";
    // The line must be in the built-in text exactly as written here, so an edit to one has to be
    // made in the other.
    EXPECT_NE(strstr(GamepadMapping_BuiltinText(), line), nullptr);
    GamepadMapping* m = GamepadMapping_Parse(line);
    char* text = GamepadMapping_ToString(m);
    // The source line's own order is lost: the platform moves up behind the name, and the d-pad,
    // first in the source, follows the stick buttons as up, down, left, right.
    EXPECT_STREQ(text,
                 "7e050920000000000000504944564944,Nintendo Switch Pro Controller,platform:Windows,a:b0,b:b1,x:b2,y:b3,"
                 "leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,guide:b12,start:b13,leftstick:b10,"
                 "rightstick:b11,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,righty:a3,");
    free(text);
    delete m;
}

// The database as the gamepad group leaves it: the built-in lines only.
void BuiltinDatabaseOnly() {
    // The database is shared by the whole process, so it is emptied before the built-in lines are
    // read back. The parser returns how many mappings it added, and 47 has to change whenever a
    // built-in line is added or removed.
    GamepadMapping_FreeDatabase();
    const char* builtin = GamepadMapping_BuiltinText();
    EXPECT_EQ(GamepadMapping_ParseDatabase(builtin, (int64_t)strlen(builtin)), 47);
}

TEST(GamepadMapping, TheDatabaseFindsTheNewestMappingOfThisPlatform) {
    const uint8_t gembird[16] = {0xff, 0x11, 0x31, 0x33, 0, 0, 0, 0, 0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
    BuiltinDatabaseOnly();
    EXPECT_STREQ(GamepadMapping_Find(gembird)->name, "Gembird JPD-DualForce") << "the later of two lines wins";
    const uint8_t unknown[16] = {1, 2, 3, 4};
    EXPECT_EQ(GamepadMapping_Find(unknown), nullptr);
    const char* mac = "01020304000000000000000000000000,Mac Pad,platform:Mac OS X,a:b0,\n";
    // The mapping is read and counted, yet the search below passes over it.
    EXPECT_EQ(GamepadMapping_ParseDatabase(mac, (int64_t)strlen(mac)), 1);
    EXPECT_EQ(GamepadMapping_Find(unknown), nullptr) << "another platform's mapping is never found";
    // Blank lines, the comment and "broken" add nothing, so the count is 1. Both \r\n and \n end a
    // line, and the last item needs no comma after it.
    const char* text = "\r\n# comment\r\n01020304000000000000000000000000,Mine,a:b1\n\nbroken\n";
    EXPECT_EQ(GamepadMapping_ParseDatabase(text, (int64_t)strlen(text)), 1) << "the empty first line and broken fail";
    EXPECT_STREQ(GamepadMapping_Find(unknown)->name, "Mine");
    // A new mapping goes to the head of the list, and that is why a later line wins over an
    // earlier one with the same GUID.
    EXPECT_STREQ(GamepadMapping_DatabaseHead()->name, "Mine");
    // A null text adds nothing, even when a length is given with it.
    EXPECT_EQ(GamepadMapping_ParseDatabase(nullptr, 5), 0);
    // The built-in database is put back so that "Mine" and "Mac Pad" do not reach the tests that
    // run later.
    BuiltinDatabaseOnly();
}

TEST(GamepadMapping, AMappedPadPutsTheRawButtonsItLeavesAfterTheStandardOnes) {
    GamepadDevice pad(128, 40);
    // The mapping uses raw buttons 0 to 10, so of the twelve raw ones just b11 is left over. Axis
    // a2 serves only as dpleft.
    pad.SetMappingFromString("g,n,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,"
                             "righttrigger:b7,guide:b8,start:b9,back:b10,leftx:a0,lefty:a1,dpup:h0.1,dpleft:a2");
    float buttons[12] = {};
    buttons[10] = 1;   // back
    buttons[11] = 1;   // left over
    float axes[3] = {0.5f, -0.5f, -1};
    int32_t hats[1] = {1};
    // A pad that is not connected reports counts of 0, so it is connected before the mapping is
    // applied and the counts are read.
    pad.SetConnected(true);
    Gamepad_ApplyMapping(&pad, buttons, 12, axes, 3, hats, 1);
    EXPECT_EQ(pad.ButtonCount(), 18);
    EXPECT_EQ(pad.AxisCount(), 5) << "four standard axes and the raw axis read only as a button";
    EXPECT_EQ(pad.ButtonValue(16), 1) << "back is button 16";
    EXPECT_EQ(pad.ButtonValue(17), 1) << "the raw button the mapping leaves";
    EXPECT_EQ(pad.ButtonValue(12), 1) << "dpup from the hat";
    // The whole range of the axis is used: -1 gives (-1 + 1) / 2 = 0, while an axis at rest would
    // already give 0.5.
    EXPECT_EQ(pad.ButtonValue(14), 0) << "an axis read as a button: (raw + 1) / 2";
    EXPECT_FLOAT_EQ(pad.AxisValue(1), -0.5f);
    EXPECT_FLOAT_EQ(pad.AxisValue(4), -1) << "the raw axis left over";
    // Both the connection and this disconnection may leave events behind, so they are freed before
    // another test starts a game.
    pad.SetConnected(false);
    Async_FreeAll();
}

TEST(GamepadTranslation, ConstantsBecomeEachBackEndsNumbers) {
    struct Case {
        int slot, constant, button, axis;
    };
    // In slot 4 a button constant has 32769 taken off, so 32777 gives 8, and a constant of the
    // wrong sort or beyond the known range passes through unchanged. In slot 0 buttons follow a
    // table, 32769 giving 12, and such constants become 0. Plain numbers like 7 and -3 come
    // through as they are in both.
    const Case cases[] = {
        {0, 32769, 12, 0}, {0, 32777, 5, 0}, {0, 32781, 0, 0}, {4, 32769, 0, 32769}, {4, 32777, 8, 32777},
        {4, 32784, 15, 32784}, {0, GP_AXISLV, 0, 0x8001}, {4, GP_AXISLV, GP_AXISLV, 1}, {0, 40000, 0, 0},
        {4, 40000, 40000, 40000}, {0, 7, 7, 7}, {0, -3, -3, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gamepad_TranslateButtonCode(c.slot, c.constant), c.button) << c.slot << " " << c.constant;
        EXPECT_EQ(Gamepad_TranslateAxisCode(c.slot, c.constant), c.axis) << c.slot << " " << c.constant;
    }
}

}  // namespace
