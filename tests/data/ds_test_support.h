// Calling data-structure builtins from tests: values in one line, calls by name, reports and
// raised errors captured, and every structure destroyed between tests.
#pragma once
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/run.h"
#include "data/data.h"
#include "data/file_builtins.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/error_hook.h"
#include "script/value.h"
#include "harness/test_value.h"


// A script-visible description of a value for failure messages.
inline std::string Describe(const Value& v) {
    switch (v.v.kind) {
    case VALUE_REAL: return std::to_string(v.Real());
    case VALUE_STRING: return "\"" + v.Text() + "\"";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_BOOL: return v.Real() ? "bool true" : "bool false";
    case VALUE_INT32: return "int32 " + std::to_string(v.v.v32);
    case VALUE_INT64: return "int64 " + std::to_string(v.v.v64);
    default: return "kind " + std::to_string(v.v.kind);
    }
}

inline bool Same(const Value& got, const Value& want) {
    if (got.v.kind != want.v.kind) return false;
    if (got.v.kind == VALUE_STRING) return got.Text() == want.Text();
    if (got.v.kind == VALUE_REAL || got.v.kind == VALUE_BOOL) return got.Real() == want.Real();
    return got.v.v64 == want.v.v64;
}

inline void Ds_RegisterForTests() {
    static bool done = false;
    if (done) return;
    done = true;
    Function_FreeAll();
    // load_csv and the JSON builtins belong to the file group, registered first as in the game.
    InitFileFunctions();
    InitDataStructureFunctions();
}

inline Value Call(const char* name, const std::vector<Value>& args) {
    Ds_RegisterForTests();
    int id = -1;
    EXPECT_TRUE(Code_FindFunctionId(name, &id)) << name << " is not registered";
    std::vector<RValue*> argv;
    for (const Value& a : args) argv.push_back(const_cast<RValue*>(&a.v));
    Value result;
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    return result;
}
inline Value Call(const char* name, std::initializer_list<Value> args = {}) {
    return Call(name, std::vector<Value>(args));
}

// Every test starts with empty tables, default precision and checking on, and keeps the reports
// (non-fatal) and raised errors (fatal) it caused.
class DsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ds_RegisterForTests();
        current_ = this;
        previousRaise_ = Runtime_ErrorHook;
        previousReport_ = Ds_ReportHook;
        Runtime_ErrorHook = [](const char* message, const char*) { current_->raised.push_back(message); };
        Ds_ReportHook = [](const char* message) { current_->reported.push_back(message); };
        Error_CatchMode = false;
        Ds_SetPrecision(1e-8);
        Ds_SelectGridAccessors(true);
    }
    void TearDown() override {
        Ds_FreeAll();
        Runtime_ErrorHook = previousRaise_;
        Ds_ReportHook = previousReport_;
        New_Room = ROOM_CHANGE_NONE;
        current_ = nullptr;
    }
    int BadIndexReports() const {
        int n = 0;
        for (const std::string& r : reported) n += r == "Data structure with index does not exist.";
        return n;
    }

    std::vector<std::string> raised;
    std::vector<std::string> reported;

private:
    static inline DsTest* current_ = nullptr;
    RuntimeErrorHook previousRaise_ = nullptr;
    DsReportHook previousReport_ = nullptr;
};

// Takes what the main console prints while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() { ::testing::internal::CaptureStdout(); }
    std::string Take() {
        if (!taken_) {
            taken_ = true;
            text_ = ::testing::internal::GetCapturedStdout();
        }
        return text_;
    }
    ~ConsoleCapture() { Take(); }

private:
    bool taken_ = false;
    std::string text_;
};
