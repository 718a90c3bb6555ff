// The script-file initialisers on the packed game, and object zero reporting that it was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace control_test {
namespace {

using namespace tsl;

// The packed game with its own builtins: show_error is the game's, its reports reach the harness.
class ScriptGlobals : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.Start()) << game_.Error(); }
    GameHarness game_;
};

TEST_F(ScriptGlobals, TheInitialisersGaveTheirGlobalsFirstValues) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_TRUE(Same(Value(global[g::g_trace]), Value(-1)));
    EXPECT_TRUE(Same(Value(global[g::__copypath]), Value(0)));
    EXPECT_TRUE(Same(Value(global[g::g_tankbomb_id]), Value(0)));
    struct Buffer {
        GlobalId global;
        double size, type;
    };
    const Buffer buffers[] = {{g::g_trace_once, 128, 1},
                              {g::sfmt_buf, 1024, 1},
                              {g::g_json_beautify_fb, 1024, 3},
                              {g::g_json_beautify_rb, 1024, 1}};
    std::vector<double> ids;
    for (const Buffer& buffer : buffers) {
        Value id = global[buffer.global];
        EXPECT_EQ(b::buffer_get_size(id), Value(buffer.size));
        EXPECT_EQ(b::buffer_get_type(id), Value(buffer.type));
        ids.push_back(id.Real());
    }
    // Every buffer is one of its own.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_TRUE(b::ds_exists(global[g::sfmt_map], 1));
    EXPECT_TRUE(b::ds_exists(global[g::sfmt_warn], 1));
    EXPECT_NE(Value(global[g::sfmt_map]), Value(global[g::sfmt_warn]));

    const int kinetic[] = {364, 349, 369, 370, 372, 387, 367, 375, 397, 398, 207, 399, 376, 388};
    Value objects = global[g::_simple_kinetic];
    ASSERT_EQ(objects.Length(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Value(objects.Peek(i)), Value(kinetic[i])) << i;
    EXPECT_EQ(o::obj_bbq.index, 364);
    EXPECT_EQ(o::obj_landmine.index, 388);
}

// Object zero reports itself through the error display without ending the game, and stays. The
// report is announced, so the harness takes it; one that ended the game would stop the steps.
TEST_F(ScriptGlobals, CreatingObjectZeroShowsTheErrorAndTheGameGoesOn) {
    // In the room after the language check's, which the game has reached by then.
    EXPECT_EQ(game_.Step(2), 2);
    Frame frame("test", nullptr, nullptr);
    game_.ExpectError("It would appear like we have accidentally created object #0");
    CInstance* zero = Command_CreateInstance(10, 20, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(game_.Step(2), 2);
    EXPECT_TRUE(game_.Running());
    EXPECT_EQ(b::instance_number(o::obj_zero), Value(1));
}

}  // namespace
}  // namespace control_test
