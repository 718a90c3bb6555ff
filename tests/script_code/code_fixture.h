// A small game for the compiled-code tests: its own link record (variables, builtins, compiled
// functions), objects and one room, loaded and started in the test process; and capture of the
// runtime errors raised meanwhile.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/run.h"
#include "data_writer.h"
#include "game_writer.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/error_hook.h"

// Takes fatal runtime errors instead of letting them end the process; each starts from a clean
// error state so that every error is reported in full.
class ErrorCapture {
public:
    struct Raised {
        std::string message, report;
    };
    ErrorCapture() : previous_(Runtime_ErrorHook), previousCatch_(Error_CatchMode) {
        current_ = this;
        Error_CatchMode = false;
        Error_ResetState();
        Runtime_ErrorHook = &Capture;
    }
    ~ErrorCapture() {
        Runtime_ErrorHook = previous_;
        Error_CatchMode = previousCatch_;
        current_ = nullptr;
        Error_ResetState();
        if (New_Room == ROOM_CHANGE_ABORT) New_Room = ROOM_CHANGE_NONE;
    }
    const std::vector<Raised>& All() const { return raised_; }
    std::string First() const { return raised_.empty() ? std::string() : raised_.front().message; }
    void Clear() { raised_.clear(); }

private:
    static void Capture(const char* message, const char* report) {
        Error_ResetState();
        if (current_) current_->raised_.push_back({message, report});
    }
    static inline ErrorCapture* current_ = nullptr;
    std::vector<Raised> raised_;
    RuntimeErrorHook previous_;
    bool previousCatch_;
};

// A game described by its link record and data; Start loads it and enters its first room.
class CodeTestGame {
public:
    CodeTestGame(std::vector<std::string> userVariables, std::vector<std::string> builtinVariables,
                 std::vector<std::string> builtins, std::vector<CodeScriptEntry> rows) {
        State& s = Get();
        s = State{};
        s.names = std::move(userVariables);
        s.users = (int)s.names.size();
        for (std::string& b : builtinVariables) s.names.push_back(std::move(b));
        for (size_t i = 0; i < s.names.size(); ++i)
            s.variables.push_back({s.names[i].c_str(), i < (size_t)s.users ? (int32_t)i : -1});
        s.builtinNames = std::move(builtins);
        for (const std::string& b : s.builtinNames) s.builtins.push_back({b.c_str(), -1, nullptr});
        s.rows = std::move(rows);
    }
    ~CodeTestGame() { Finish(); }

    // The row of a compiled function by name.
    int Row(const std::string& name) const {
        for (size_t i = 0; i < Get().rows.size(); ++i)
            if (name == Get().rows[i].name) return (int)i;
        return -1;
    }
    // The id the loader gave the variable record at position i.
    int32_t VariableId(size_t i) const { return Get().variables[i].id; }
    int32_t BuiltinId(size_t i) const { return Get().builtins[i].index; }
    // The link entry of builtin i, as game code calls through it.
    const CodeBuiltinEntry& BuiltinEntry(size_t i) const { return Get().builtins[i]; }

    bool Start(datafile::GameDesc game) {
        State& s = Get();
        s.variablePointers.clear();
        for (CodeVariableEntry& e : s.variables) s.variablePointers.push_back(&e);
        s.variablePointers.push_back(nullptr);
        s.builtinPointers.clear();
        for (CodeBuiltinEntry& e : s.builtins) s.builtinPointers.push_back(&e);
        s.builtinPointers.push_back(nullptr);
        datafile::AssignInstanceIds(game);
        if (!datafile::WriteFileAtomic(dir_.File("data.win"), datafile::WriteGame(game), &error_)) return false;
        Code_SetLinkFunction(&Link);
        g_FrameLimiting = false;
        started_ =
            Runner_BeginRun(Platform_GetExecutablePath().c_str(), {"-game", dir_.File("data.win")}, &error_);
        return started_;
    }
    void Step(int frames) {
        for (int i = 0; i < frames && Run_Running; ++i) Run_MainStep();
    }
    void Finish() {
        if (!started_) return;
        started_ = false;
        Runner_EndRun();
        g_FrameLimiting = true;
    }
    const std::string& Error() const { return error_; }

private:
    struct State {
        std::vector<std::string> names, builtinNames;
        int users = 0;
        std::vector<CodeVariableEntry> variables;
        std::vector<CodeVariableEntry*> variablePointers;
        std::vector<CodeBuiltinEntry> builtins;
        std::vector<CodeBuiltinEntry*> builtinPointers;
        std::vector<CodeScriptEntry> rows;
    };
    static State& Get() {
        static State state;
        return state;
    }
    static void Link(CompiledCodeTables* t) {
        State& s = Get();
        t->globalVariableCount = s.users;
        t->instanceVariableCount = s.users;
        t->functionCount = (int32_t)s.rows.size();
        t->variables = s.variablePointers.data();
        t->builtins = s.builtinPointers.data();
        t->scripts = s.rows.data();
        t->stackTraceTop = &StackTrace_Top;
    }
    TempDir dir_;
    std::string error_;
    bool started_ = false;
};

// Objects 0 (a parent), 1 (its child) and 2 (another), then `more` objects that never get an
// instance, and one empty room: the shape the tests of reads and loops over objects share.
inline datafile::GameDesc ParentChildGameDesc(int more = 0) {
    datafile::GameDesc g;
    g.objects.resize(3 + (size_t)more);
    g.objects[0].name = "obj_parent";
    g.objects[1].name = "obj_child";
    g.objects[1].parent = 0;
    g.objects[2].name = "obj_other";
    for (int i = 0; i < more; ++i) g.objects[3 + (size_t)i].name = "obj_none" + std::to_string(i);
    datafile::RoomDesc room;
    room.name = "rm_test";
    g.rooms.push_back(room);
    return g;
}
