// The small shared scripts: ranges, arcs, checked lists and arrays, array search and append,
// restarting a sound, choosing an argument, the party set-up rooms and an instance's own emitter
// given back.
#include "game/json/json_fixture.h"
#include "utilities/own_emitter.h"

namespace utilities_test {
namespace {

using namespace tsl;
using SharedScripts = json_test::GameJson;

TEST_F(SharedScripts, RangesAndArcs) {
    Frame frame("test", nullptr, nullptr);
    struct Cycle {
        double value, min, max, result;
    };
    const Cycle cycles[] = {{360, 0, 360, 0},     {-1, 0, 360, 359},     {725, 0, 360, 5},  {0.5, 0, 1, 0.5},
                            {1, 0, 1, 0},         {-0.25, 0, 1, 0.75},   {5, 2, 4, 3},
                            {-0.000001, 0, 360, -0.000001}};
    for (const Cycle& c : cycles) EXPECT_DOUBLE_EQ(s::cycle(c.value, c.min, c.max).Real(), c.result) << c.value;
    game_.ExpectError("unable to mod by 0");
    s::cycle(1, 2, 2);

    struct Arc {
        double angle, from, to;
        bool in;
    };
    const Arc arcs[] = {{270, 270, 361, true}, {1, 270, 361, false}, {0, 270, 361, true},
                        {359, 270, 361, true}, {100, 90, 45, false}, {10, 0, 20, true}};
    for (const Arc& a : arcs) EXPECT_EQ(static_cast<bool>(s::angle_in_range(a.angle, a.from, a.to)), a.in) << a.angle;
}

TEST_F(SharedScripts, ListsAndArrays) {
    Frame frame("test", nullptr, nullptr);
    Value list = s::qs_list_create();
    s::qs_list_add(list, "old");
    s::qs_list_copy_array(list, Value::Array(1, "two", 3));
    EXPECT_EQ(s::qs_list_size(list), Value(3));
    EXPECT_EQ(s::qs_list_find_value(list, 2), Value(3));
    Value child = s::qs_map_create();
    s::qs_list_add(list, child);
    s::qs_list_mark_as_map(list, 3);
    Value array = s::qs_list_to_array(list);
    ASSERT_EQ(array.Length(), 4);
    EXPECT_EQ(Value(array.Peek(0)), Value(1));
    EXPECT_TRUE(Same(array.Peek(3), child)) << "a marked child comes back as its handle";
    EXPECT_EQ(s::qs_list_to_array(s::qs_list_create()).Length(), 0);

    Value values = Value::Array(4, 5, 5);
    EXPECT_EQ(s::array_find_index(values, 5), Value(1));
    EXPECT_EQ(s::array_find_index(values, 5.000001), Value(1));
    EXPECT_EQ(s::array_find_index(values, 6), Value(-1));
    EXPECT_EQ(s::array_find_index(Value::Array(), 1), Value(-1));

    Value grown = Value::Array(1, 2);
    Value holder = grown;   // a second holder sees the values appended in place
    s::array_add(grown);
    EXPECT_EQ(holder.Length(), 2);
    s::array_add(grown, 7, 8);
    ASSERT_EQ(holder.Length(), 4);
    EXPECT_EQ(Value(holder.Peek(2)), Value(7));
    EXPECT_EQ(Value(holder.Peek(3)), Value(8));
}

TEST_F(SharedScripts, ChoosingAnArgument) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::slct(0, "x", "y").Text(), std::string("x"));
    EXPECT_EQ(s::slct(1, "x", "y").Text(), std::string("y"));
    EXPECT_EQ(s::slct(1.9, "x", "y").Text(), std::string("y"));
    EXPECT_EQ(s::slct(true, "x", "y").Text(), std::string("y"));
    game_.ExpectError("referencing argument index out of range 3");
    s::slct(2, "x", "y");
}

TEST_F(SharedScripts, ASoundIsRestartedNotOverlapped) {
    Frame frame("test", nullptr, nullptr);
    Value first = s::audio_replay_sound(-1, 0, 1, true);
    ASSERT_GE(first.Real(), 0.0);
    EXPECT_TRUE(b::audio_is_playing(first));
    Value second = s::audio_replay_sound(first, 0, 1, true);
    EXPECT_NE(second, first);
    EXPECT_FALSE(b::audio_is_playing(first));
    EXPECT_TRUE(b::audio_is_playing(second));
    b::audio_stop_sound(second);
}

TEST_F(SharedScripts, ThePartyRoomsAreKnown) {
    Frame frame("test", nullptr, nullptr);
    global[g::partysetup_room] = Value::Array(3, 4);
    EXPECT_FALSE(static_cast<bool>(s::check_partyroom()));
    global[g::partysetup_room] = Value::Array(3, 0);
    EXPECT_TRUE(static_cast<bool>(s::check_partyroom()));
}

// An instance gives its emitter back twice, in its destroy event and in its Clean Up after it:
// the emitter goes once. One made between the two, which takes the freed id, is another
// instance's, and it and the sound playing on it outlast the owner's Clean Up.
TEST_F(SharedScripts, AnEmitterGivenBackTwiceIsFreedOnce) {
    Frame frame("test", nullptr, nullptr);
    Value owner = b::instance_create_depth(0, 0, 0, o::obj_anchor);
    const Value own = b::audio_emitter_create();
    ASSERT_GE(own.Real(), 0.0);
    at(owner)[v::emitter] = own;
    TSL_WITH(owner) { utilities::FreeEmitter(); }   // the destroy event
    EXPECT_FALSE(static_cast<bool>(b::audio_emitter_exists(own)));
    const Value other = b::audio_emitter_create();
    ASSERT_EQ(other, own) << "the freed id is the next one given";
    const Value sound = b::audio_play_sound_on(other, 0, true, 1);
    ASSERT_TRUE(static_cast<bool>(b::audio_is_playing(sound)));
    TSL_WITH(owner) { utilities::FreeEmitter(); }   // the Clean Up
    EXPECT_TRUE(static_cast<bool>(b::audio_emitter_exists(other))) << "the other instance's emitter";
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(sound))) << "and its sound";
    b::audio_stop_sound(sound);
    b::audio_emitter_free(other);
    b::instance_destroy(owner);
}

}  // namespace
}  // namespace utilities_test
