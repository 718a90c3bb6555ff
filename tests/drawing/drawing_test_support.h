// Shared set-up of the drawing tests: the headless display on the recording device, the
// builtins registered as a game start registers them, calls by name with reals, arrays and
// texts, the errors raised and reported during a call, the vertices of recorded draws, and a save
// area under a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/graphics_test_support.h"
#include "graphics/null/recording_device.h"
#include "graphics/surface.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/error_hook.h"
#include "script/value.h"

// An argument of a builtin call: a real, a text or an array of reals.
struct Arg {
    enum { REAL, TEXT, ARRAY } kind;
    double real = 0;
    std::string text;
    std::vector<double> items;
    Arg(double r) : kind(REAL), real(r) {}
    Arg(int r) : kind(REAL), real(r) {}
    Arg(uint32_t r) : kind(REAL), real(r) {}
    Arg(const char* t) : kind(TEXT), text(t) {}
    Arg(std::string t) : kind(TEXT), text(std::move(t)) {}
    static Arg Array(std::initializer_list<double> values) {
        Arg a(0);
        a.kind = ARRAY;
        a.items = values;
        return a;
    }
};

// A builtin's result the test owns.
struct Result {
    RValue v = RValue_Undefined();
    Result() = default;
    Result(const Result&) = delete;
    Result(Result&& o) noexcept : v(o.v) { o.v = RValue_Undefined(); }
    ~Result() { RValue_Free(&v); }
    double Real() const { return v.real; }
    std::vector<double> Reals() const {
        std::vector<double> out;
        if (v.Kind() != VALUE_ARRAY || !v.arr || v.arr->rowCount < 1) return out;
        const RefArrayRow& row = v.arr->rows[0];
        for (int i = 0; i < row.length; ++i) out.push_back(row.items[i].real);
        return out;
    }
};

// What a call raised (fatal, through the error hook) and reported (non-fatal, shown text).
struct Errors {
    std::vector<std::string> raised;
    std::string reported;
    bool Reported(const std::string& text) const { return reported.find(text) != std::string::npos; }
    bool Raised(const std::string& text) const {
        for (const std::string& r : raised)
            if (r == text) return true;
        return false;
    }
    bool None() const { return raised.empty() && reported.empty(); }
};

inline Errors*& CurrentErrors() {
    static Errors* current = nullptr;
    return current;
}

// Calls a registered builtin by name; the errors and reports of the call go to errors when given.
inline Result Call(const char* name, const std::vector<Arg>& args, Errors* errors = nullptr) {
    int id = -1;
    EXPECT_TRUE(Code_FindFunctionId(name, &id)) << name << " is not registered";
    std::vector<RValue> values;
    for (const Arg& a : args) {
        RValue v = RValue_Real(a.real);
        if (a.kind == Arg::TEXT) {
            v = RValue_Undefined();
            RValue_InitString(&v, a.text.c_str());
        } else if (a.kind == Arg::ARRAY) {
            v = RValue_Undefined();
            RValue_SetNewArray(&v);
            for (size_t i = 0; i < a.items.size(); ++i) {
                RValue item = RValue_Real(a.items[i]);
                RefArray_SetValue(&v, &item, (int32_t)i);
            }
        }
        values.push_back(v);
    }
    std::vector<RValue*> argv;
    for (RValue& v : values) argv.push_back(&v);
    Errors local;
    CurrentErrors() = errors ? errors : &local;
    RuntimeErrorHook previous = Runtime_ErrorHook;
    Runtime_ErrorHook = [](const char* message, const char*) { CurrentErrors()->raised.push_back(message); };
    // A test that hands in its errors reads the call's reports itself; without, a report goes where
    // it would go anyway (in a game harness, a report nobody announced fails the test).
    RuntimeReportHook previousReports = RuntimeError_ReportHook;
    if (errors) RuntimeError_ReportHook = [](const char*, const char*, bool) {};
    Error_ResetState();
    Result result;
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    if (Error_Occurred && Error_LastText() && CurrentErrors()->raised.empty())
        CurrentErrors()->reported = Error_LastText()->text;
    Runtime_ErrorHook = previous;
    RuntimeError_ReportHook = previousReports;
    CurrentErrors() = nullptr;
    Error_ResetState();
    for (RValue& v : values) RValue_Free(&v);
    return result;
}

inline Result Call(const char* name, std::initializer_list<Arg> args = {}, Errors* errors = nullptr) {
    return Call(name, std::vector<Arg>(args), errors);
}

// The builtins registered once for the test program, as loading a game registers them.
inline void RegisterBuiltinsOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    InitTSLFunctions();
    // Errors are checked by the tests; without this each would also print a dialog line.
    g_Runner.noErrors = true;
}

// The headless display with the builtins registered and the draw state and surfaces as at start.
struct DrawingDisplay : HeadlessDisplay {
    explicit DrawingDisplay(int width = 64, int height = 64) : HeadlessDisplay(width, height) {
        RegisterBuiltinsOnce();
        Draw_ResetState();
        Surface_Reset();
        WarmUpBatcher();
        device->ClearRecords();
    }
    ~DrawingDisplay() { Surface_Reset(); }

    // The vertices of every recorded draw of the given stride, in order.
    template <typename V>
    std::vector<V> Vertices(int topology = -1) {
        GR_Batch_Flush();
        std::vector<V> out;
        for (const RecordedDraw& d : device->draws) {
            if (d.stride != sizeof(V) || (topology >= 0 && d.topology != topology)) continue;
            const V* v = (const V*)device->DrawVertices(d);
            out.insert(out.end(), v, v + d.vertexCount);
        }
        return out;
    }
    std::vector<RecordedDraw> Draws() {
        GR_Batch_Flush();
        return device->draws;
    }
    void Clear() {
        GR_Batch_Flush();
        device->ClearRecords();
    }
};

// A save area under a fresh temporary folder for the game "DrawTest".
struct TempSaveArea {
    std::string root;
    const char* savedName;
    TempSaveArea() {
        char pattern[] = "/tmp/scrivlet-draw-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        savedName = g_Header.projectName;
        g_Header.projectName = "DrawTest";
        LoadSave_Init();
    }
    ~TempSaveArea() {
        g_Header.projectName = savedName;
        std::string cmd = "rm -rf '" + root + "'";
        (void)system(cmd.c_str());
        LoadSave_Init();
    }
    std::string Path(const std::string& name) const { return root + "/DrawTest/" + name; }
};
