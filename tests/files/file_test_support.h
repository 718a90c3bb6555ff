// Calls the file and INI builtins through the dispatcher, as compiled game code does, inside a
// game folder and a save area under a temporary XDG_DATA_HOME; the builtins' reports are caught.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "buffers/save_area_fixture.h"
#include "data/file_builtins.h"
#include "script/builtins.h"
#include "script/value_test_support.h"

class FileTest : public SaveAreaTest {
protected:
    void SetUp() override {
        SaveAreaTest::SetUp();
        int id;
        if (!Code_FindFunctionId("file_exists", &id)) InitFileFunctions();
        reports_.clear();
        savedHook_ = File_ReportHook;
        File_ReportHook = [](const char* message) { reports_.push_back(message); };
    }
    void TearDown() override {
        Files_CloseAll();
        File_ReportHook = savedHook_;
        SaveAreaTest::TearDown();
    }

    static void Call(Held& result, const char* name, const std::vector<V>& args) {
        int id = -1;
        ASSERT_TRUE(Code_FindFunctionId(name, &id)) << name;
        std::vector<RValue> values;
        for (const V& a : args) values.push_back(Make(a));
        std::vector<RValue*> argv;
        for (RValue& v : values) argv.push_back(&v);
        RValue_Clear(&result.v);
        Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
        for (RValue& v : values) RValue_Free(&v);
    }
    // The real (or boolean) result; NaN for any other kind.
    static double Num(const char* name, const std::vector<V>& args = {}) {
        Held r;
        Call(r, name, args);
        return r.v.Kind() == VALUE_REAL || r.v.Kind() == VALUE_BOOL ? r.v.real : NAN;
    }
    // The text result; "<kind n>" for any other kind.
    static std::string Text(const char* name, const std::vector<V>& args = {}) {
        Held r;
        Call(r, name, args);
        if (r.v.Kind() != VALUE_STRING) return "<kind " + std::to_string(r.v.Kind()) + ">";
        const char* t = RValue_GetText(&r.v);
        return t ? t : "";
    }
    static void Do(const char* name, const std::vector<V>& args = {}) {
        Held r;
        Call(r, name, args);
    }

    static inline std::vector<std::string> reports_;

private:
    FileReportHook savedHook_ = nullptr;
};
