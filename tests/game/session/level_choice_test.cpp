// The host's level choice as a client receives it: a choice that fits is stored, and one whose
// values the client could not use (a room the game lacks, a level that indexes no table entry,
// level data or a name of the wrong kind, too few values) is ignored with one warning.
#include <algorithm>

#include "rpc/rpc_values.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

class LevelChoice : public SessionRpc {
protected:
    static int LevelWarnings() {
        return (int)std::count_if(rpc_test::Lines().begin(), rpc_test::Lines().end(),
                                  [](const std::string& line) { return line.rfind("[RPC:Warn] ", 0) == 0; });
    }
    // The server's level choice with these values.
    void FromServer(const std::vector<Value>& values) {
        Value buffer = NewBuffer();
        for (const Value& v : values) rpc::WriteValue(buffer, v);
        std::string hex = Hex(buffer);
        b::buffer_delete(buffer);
        Receive("S", "50 " + Payload(si::__lf_scr_sync_level_choice_, (int)values.size(), hex));
    }
};

TEST_F(LevelChoice, MisfitsAreIgnoredWithOneWarning) {
    StepToTitle(game);
    Join();
    Frame frame("test", nullptr, nullptr);
    const Value room = Value(global[g::mplevel])[2];
    FromServer({0, 2, Value(), room, "THIRD"});
    ASSERT_EQ(LevelWarnings(), 0);
    ASSERT_EQ(global[g::currentlevel], Value(2));
    ASSERT_EQ(s::scr_get_level_name(), Value("THIRD"));
    global[g::gameroom] = -1;
    global[g::currentlevel] = -1;

    struct Case {
        const char* what;
        std::vector<Value> values;
    };
    const Case cases[] = {
        {"room 5000", {0, 2, Value(), 5000, "THIRD"}},
        {"room 0, the start-up room: no physics world", {0, 2, Value(), 0, "THIRD"}},
        {"room 95, a spare slot: no physics world", {0, 2, Value(), 95, "THIRD"}},
        {"level -1", {0, -1, Value(), room, "THIRD"}},
        {"level 2.5", {0, 2.5, Value(), room, "THIRD"}},
        {"data 7", {0, 2, 7, room, "THIRD"}},
        {"name 3", {0, 2, Value(), room, 3}},
        {"four values", {0, 2, Value(), room}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rpc_test::Lines().clear();
        FromServer(c.values);
        EXPECT_EQ(LevelWarnings(), 1);
        EXPECT_EQ(global[g::gameroom], Value(-1));
        EXPECT_EQ(global[g::currentlevel], Value(-1));
        EXPECT_EQ(s::scr_get_level_name(), Value("THIRD"));
    }
}

}  // namespace
}  // namespace session_test
