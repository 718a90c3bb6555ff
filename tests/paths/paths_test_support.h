// Helpers of the path and planner tests: builtin calls with reals from C++, the errors they
// report, and path descriptions for small games.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "game_writer.h"
#include "script/builtins.h"
#include "script/value.h"

namespace paths_test {

// Calls a registered builtin with real arguments; the result as a real (NaN when none was set).
inline double Call(const char* name, CInstance* self, std::initializer_list<double> args) {
    int id = Code_FindFunctionId(name);
    EXPECT_GE(id, 0) << name << " is not registered";
    if (id < 0) return NAN;
    std::vector<RValue> values;
    for (double d : args) values.push_back(RValue_Real(d));
    RValue result = RValue_Undefined();
    Function_Get(id)->function(result, self, self, (int)values.size(), values.data());
    double r = result.Kind() == VALUE_REAL ? result.real : NAN;
    RValue_Clear(&result);
    return r;
}

// The last non-fatal report's text ("" when none), forgotten afterwards.
inline std::string TakeReport() {
    std::string text = Error_LastText() ? Error_LastText()->text : "";
    Error_ResetState();
    return text;
}

// An open straight path through the points, each with speed 100.
inline datafile::PathDesc Line(const std::string& name, std::initializer_list<std::pair<float, float>> points,
                               float speed = 100) {
    datafile::PathDesc p;
    p.name = name;
    p.kind = 0;
    p.closed = false;
    for (auto [x, y] : points) p.points.push_back({x, y, speed});
    return p;
}

}  // namespace paths_test
