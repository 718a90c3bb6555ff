// The program's parameters and the environment as a running game reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/runner.h"
#include "harness/game_harness.h"
#include "harness/test_value.h"
#include "script/code.h"

namespace {
// Looks the built-in up by name and calls it directly, with null for its first two arguments. An
// unknown name fails the test without ending it: the call is skipped and the default Value comes
// back.
Value CallBuiltin(const char* name, std::initializer_list<Value> args) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name;
    // These pointers lead into the caller's initializer list, which lives until the full
    // expression holding the call ends, so nothing may keep them longer.
    std::vector<RValue*> argv;
    for (const Value& a : args) argv.push_back(const_cast<RValue*>(&a.v));
    Value result;
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    return result;
}

datafile::GameDesc OneRoom() {
    datafile::GameDesc game;
    datafile::RoomDesc room;
    room.name = "r";
    game.rooms = {room};
    return game;
}
}  // namespace

TEST(Parameters, TheProgramAndEveryTokenOfTheCommandLine) {
    GameHarness game({});
    // Longer than the 4,095 bytes expected back, so that the cut shows.
    std::string longToken(5000, 'x');
    ASSERT_TRUE(game.Start(OneRoom(), {"-noerrors", "level name with blanks", longToken})) << game.Error();
    // The program, "-game", the data path and the three tokens given to Start: 1 + 2 + 3 = 6, at
    // indices 0 to 5.
    EXPECT_EQ(CallBuiltin("parameter_count", {}).Real(), 6);
    struct Case { int index; std::string expected; };
    const Case cases[] = {
        {0, Platform_GetExecutablePath()},    // the program itself
        {1, "-game"},
        {2, game.DataPath()},
        {3, "-noerrors"},
        {4, "level name with blanks"},       // one token, blanks and all
        {5, std::string(4095, 'x')},          // cut to 4,095 bytes
    };
    for (const Case& c : cases) {
        Value v = CallBuiltin("parameter_string", {c.index});
        EXPECT_EQ(v.Kind(), (uint32_t)VALUE_STRING) << c.index;
        EXPECT_EQ(v.Text(), c.expected) << c.index;
    }
    // 6 is the first index past the end.
    for (int outside : {6, -1, 1000})
        EXPECT_TRUE(CallBuiltin("parameter_string", {outside}).IsUndefined()) << outside;
}

TEST(Parameters, EnvironmentVariables) {
    GameHarness game({});
    setenv("SCRIVLET_TEST_VARIABLE", "über value", 1);
    // Cleared first, as the test's process may have inherited a value.
    unsetenv("SCRIVLET_TEST_UNSET");
    ASSERT_TRUE(game.Start(OneRoom())) << game.Error();
    EXPECT_EQ(CallBuiltin("environment_get_variable", {"SCRIVLET_TEST_VARIABLE"}).Text(), "über value");
    Value unset = CallBuiltin("environment_get_variable", {"SCRIVLET_TEST_UNSET"});
    // An unset variable reads as a string, unlike parameter_string's undefined for an index
    // outside.
    EXPECT_EQ(unset.Kind(), (uint32_t)VALUE_STRING);
    EXPECT_EQ(unset.Text(), "");
    unsetenv("SCRIVLET_TEST_VARIABLE");
}
