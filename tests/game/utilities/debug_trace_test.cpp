// The debug trace list and the trace-once buffer.
#include <string>

#include "game/json/json_fixture.h"

namespace utilities_test {
namespace {

using namespace tsl;
using DebugTrace = json_test::GameJson;

TEST_F(DebugTrace, TheTraceKeepsThirtyLinesNewestFirst) {
    Frame frame("test", nullptr, nullptr);
    s::trace("id", 5, "done");
    Value list = global[g::g_trace];
    std::string line = Str(s::qs_list_find_value(list, 0));
    ASSERT_EQ(line.rfind("[", 0), 0u);
    EXPECT_NE(line.find("] id 5 done"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 11), "] id 5 done");

    s::trace(1);
    EXPECT_EQ(Str(s::qs_list_find_value(list, 0)).substr(Str(s::qs_list_find_value(list, 0)).size() - 3), "] 1")
        << "no trailing blank";
    for (int i = 2; i <= 31; ++i) s::trace("line", i);
    EXPECT_TRUE(Same(Value(global[g::g_trace]), list)) << "the list is made once";
    ASSERT_EQ(s::qs_list_size(list), Value(30));
    std::string newest = Str(s::qs_list_find_value(list, 0)), oldest = Str(s::qs_list_find_value(list, 29));
    EXPECT_EQ(newest.substr(newest.rfind(']')), "] line 31");
    EXPECT_EQ(oldest.substr(oldest.rfind(']')), "] line 2");

    game_.ExpectError("referencing argument index out of range 0");
    s::trace();
}

TEST_F(DebugTrace, TraceOnceAppendsALineEachCall) {
    Frame frame("test", nullptr, nullptr);
    s::trace_once("round", 2);
    s::trace_once("round", 2);
    Value buffer = global[g::g_trace_once];
    b::buffer_write(buffer, 1, 0);
    b::buffer_seek(buffer, 0, 0);
    EXPECT_EQ(Str(b::buffer_read(buffer, 11)), "round 2\nround 2\n");
    EXPECT_EQ(s::scr_debug(), Value(0));
}

// A party race writes a few lines every frame for as long as the game runs: the buffer keeps its
// newest stretch, starting again at its first size when a line would take it past 64 kB.
TEST_F(DebugTrace, TraceOnceKeepsItsNewestSixtyFourKilobytes) {
    Frame frame("test", nullptr, nullptr);
    Value buffer = global[g::g_trace_once];
    const std::string text(99, 'x');   // a line of 100 bytes with its line feed
    for (int i = 0; i < 655; ++i) s::trace_once(text.c_str());
    EXPECT_EQ(b::buffer_tell(buffer), Value(65500)) << "655 lines fit";
    s::trace_once("newest", std::string(92, 'y').c_str());
    EXPECT_EQ(b::buffer_tell(buffer), Value(100)) << "the 656th starts the buffer again";
    EXPECT_EQ(b::buffer_get_size(buffer), Value(128));
    b::buffer_write(buffer, 1, 0);
    b::buffer_seek(buffer, 0, 0);
    EXPECT_EQ(Str(b::buffer_read(buffer, 11)).substr(0, 10), "newest yyy");
    b::buffer_seek(buffer, 0, 100);
    for (int i = 0; i < 10000; ++i) s::trace_once(text.c_str());
    EXPECT_LE(Value(b::buffer_get_size(buffer)).Real(), 128 * 1024) << "ten thousand lines later";
    EXPECT_LE(Value(b::buffer_tell(buffer)).Real(), 64 * 1024);
}

}  // namespace
}  // namespace utilities_test
