// Easing curves at the points their description gives.
#include "game/json/json_fixture.h"

namespace utilities_test {
namespace {

using namespace tsl;
using Easing = json_test::GameJson;

TEST_F(Easing, EachCurvePassesItsPoints) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        const char* curve;
        Value (*fn)(double, double, double, double);
        double time, change, value;
    };
    auto in = [](double t, double s0, double c, double d) { return s::scr_ease_in(t, s0, c, d); };
    auto out = [](double t, double s0, double c, double d) { return s::scr_ease_out(t, s0, c, d); };
    auto elastic = [](double t, double s0, double c, double d) { return s::scr_ease_in_elastic(t, s0, c, d); };
    const Case cases[] = {
        {"in", in, 15, 100, 12.5},          {"in", in, 30, 100, 100},
        {"out", out, 10, 100, 22.222},      {"out", out, 15, 100, 50},
        {"out", out, 20, 100, 77.778},      {"out", out, 30, 100, 100},
        {"elastic", elastic, 0, 100, 0},    {"elastic", elastic, 1, 100, 23.334},
        {"elastic", elastic, 5, 100, 91.848}, {"elastic", elastic, 10, 100, 108.592},
        {"elastic", elastic, 15, 100, 102.210}, {"elastic", elastic, 20, 100, 99.508},
        {"elastic", elastic, 30, 100, 100}, {"elastic", elastic, 31, 100, 100.020},
        {"elastic", elastic, 1, -100, -23.334}, {"elastic", elastic, 15, -100, -102.210},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.fn(c.time, 0, c.change, 30).Real(), c.value, 0.001) << c.curve << " at " << c.time;
    // The ends are exact, within the comparison tolerance of time and ratio.
    EXPECT_EQ(s::scr_ease_in_elastic(0.000001, 7, 100, 30).Real(), 7.0);
    EXPECT_EQ(s::scr_ease_in_elastic(30.0001, 7, 100, 30).Real(), 107.0);
    EXPECT_EQ(s::scr_ease_out(15, 0, 100, 30).Real(), 50.0);
    // No change has no curve: the value stays at the start, without an error.
    EXPECT_EQ(s::scr_ease_in_elastic(10, 7, 0, 30).Real(), 7.0);
}

}  // namespace
}  // namespace utilities_test
