// A small running game for the interpreter tests: user variables a to d, two objects, a room of
// three instances, and a helper that assembles a block and runs it through VM_ExecCode.
#pragma once
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/room.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/variables.h"
#include "script_code/code_fixture.h"
#include "vm/code_chunks.h"
#include "vm/vm.h"
#include "vm_assembler.h"

using namespace vmasm;

// A value the test owns.
struct Held {
    RValue v = RValue_Undefined();
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { RValue_Free(&v); }
    uint32_t Kind() const { return v.Kind(); }
    std::string Text() const { return v.Kind() == VALUE_STRING && v.str && v.str->text ? v.str->text : ""; }
};

// A code block over assembled bytes, with the buffer it owns.
struct TestBlock {
    std::unique_ptr<VMBuffer> buffer;
    CCode code{};
    std::string reason;

    explicit TestBlock(const std::vector<uint8_t>& bytes, const char* name = "gml_Script_test") {
        buffer.reset(VMBuffer_Create(bytes.data(), (int32_t)bytes.size(), name));
        code.kind = CODE_RUN;
        code.name = name;
        code.vmBuffer = buffer.get();
        code.fixedValue = RValue_Undefined();
    }
    bool Convert() {
        char text[256];
        bool ok = buffer->Convert(text, sizeof text);
        reason = ok ? "" : text;
        return ok;
    }
};

// A run that never ends would hang the program with nothing to say which run it was. While a run
// (or a block's check) lasts, the watch counts the interpreter's branches and the CPU time of the
// thread that runs it; past a bound no run of these tests comes near, it names the test and its
// table row and ends the program. The branches end a loop of branch instructions within a fraction
// of a second; the CPU time ends what counts no branch: a loop inside one handler, or jumps made
// by a with block's end or a call's return. A run that ends the program (a fatal runtime error
// nobody captured) is named on the way out.
class RunWatch {
public:
    // The deepest recursion of these tests, the longest run, takes about half a million branches
    // and a fifth of a second.
    static constexpr uint32_t kBranches = 20000000;
    static constexpr double kCpuSeconds = 1.0;

    RunWatch() : runner_(pthread_self()), watcher_([this] { Watch(); }) {}
    ~RunWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    // The table row the runs belong to while it lives: the report names it.
    class Row {
    public:
        Row(RunWatch& watch, std::string name) : watch_(watch) {
            std::lock_guard<std::mutex> lock(watch_.mutex_);
            previous_ = std::move(watch_.row_);
            watch_.row_ = std::move(name);
        }
        ~Row() {
            std::lock_guard<std::mutex> lock(watch_.mutex_);
            watch_.row_ = previous_;
        }
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;

    private:
        RunWatch& watch_;
        std::string previous_;
    };

    void Begin() {
        static const bool reportsExit = std::atexit(ReportExit) == 0;
        (void)reportsExit;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::lock_guard<std::mutex> lock(mutex_);
        test_ = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
        branches_ = Branches();
        cpu_ = RunnerCpu();
        running_ = true;
        Running() = this;
    }
    void End() {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        Running() = nullptr;
    }

private:
    // Read while the runner writes it: a count a few branches behind serves a bound this large.
    static uint32_t Branches() { return __atomic_load_n(&VM_BranchCounter, __ATOMIC_RELAXED); }
    double RunnerCpu() const {
        clockid_t clock;
        timespec t{};
        if (pthread_getcpuclockid(runner_, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
        return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
    }
    // The watch of the run in progress, for the report at exit.
    static RunWatch*& Running() {
        static RunWatch* running = nullptr;
        return running;
    }
    std::string Name() const { return row_.empty() ? test_ : test_ + ", row \"" + row_ + "\""; }
    static void ReportExit() {
        if (RunWatch* w = Running()) fprintf(stderr, "\n%s: the program ended during the run\n", w->Name().c_str());
    }
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::milliseconds(2));
            if (!running_) continue;
            const uint32_t branches = Branches() - branches_;
            const double cpu = RunnerCpu() - cpu_;
            if (branches <= kBranches && cpu <= kCpuSeconds) continue;
            fprintf(stderr, "\n%s: the run did not end (%u branches and %.1f s of CPU so far)\n", Name().c_str(),
                    branches, cpu);
            fflush(stdout);
            fflush(stderr);
            std::_Exit(1);
        }
    }

    const pthread_t runner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false, running_ = false;
    std::string test_, row_;
    uint32_t branches_ = 0;
    double cpu_ = 0;
    std::thread watcher_;
};

class VmGame : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<CodeTestGame>(std::vector<std::string>{"a", "b", "c", "d"},
                                               std::vector<std::string>{"x", "y"}, std::vector<std::string>{},
                                               rows_);
        datafile::GameDesc g;
        g.objects.resize(2);
        g.objects[0].name = "obj_a";
        g.objects[1].name = "obj_b";
        for (size_t i = 0; i < scripts_.size(); ++i) g.scripts.push_back(scripts_[i]);
        datafile::RoomDesc room;
        room.name = "rm_test";
        for (int object : {0, 1, 0}) {
            datafile::InstanceDesc inst;
            inst.object = object;
            inst.x = 10 * (int)room.instances.size();
            room.instances.push_back(inst);
        }
        g.rooms.push_back(room);
        Prepare(g);
        ASSERT_TRUE(game_->Start(g)) << game_->Error();
        for (CInstance* i = Run_Room->active.first; i; i = i->next) room_.push_back(i);
        ASSERT_EQ(room_.size(), 3u);
        // A run's locals object has as many slots as the variable chunk's local count.
        if (!Code_HasBytecode()) Code_SetLocalVariableCount(4);
    }
    void TearDown() override {
        game_.reset();
        VM_TraceOn = false;
        VM_BadRefsIgnore = false;
    }
    // Tests that need more in the game fill it in here.
    virtual void Prepare(datafile::GameDesc&) {}

    // Assembles, checks and runs a block with self and other; the result is what it left.
    void Run(Asm& a, Held* result, CInstance* self = nullptr, CInstance* other = nullptr, std::vector<RValue> args = {}) {
        std::vector<const char*> texts;
        for (const std::string& s : a.Strings()) texts.push_back(s.c_str());
        Code_SetStringTable(texts.data(), (uint32_t)texts.size());
        TestBlock block(a.Finish());
        watch_.Begin();
        const bool converted = block.Convert();
        if (converted)
            VM_ExecCode(&block.code, self ? self : room_[0], other ? other : room_[1], &result->v, nullptr,
                        (int)args.size(), args.data(), nullptr);
        watch_.End();
        for (RValue& v : args) RValue_Free(&v);
        ASSERT_TRUE(converted) << block.reason;
    }
    double RunReal(Asm& a) {
        Held r;
        Run(a, &r);
        return r.v.Kind() == VALUE_REAL || r.v.Kind() == VALUE_BOOL ? r.v.real : -12345;
    }

    // Names the table row of the runs that follow, while it lives (for the watch's report).
    RunWatch::Row Row(std::string name) { return RunWatch::Row(watch_, std::move(name)); }
    // The block's check, watched as a run is.
    bool Convert(TestBlock& block) {
        watch_.Begin();
        const bool converted = block.Convert();
        watch_.End();
        return converted;
    }

    RunWatch watch_;
    std::vector<CodeScriptEntry> rows_;
    std::vector<datafile::ScriptDesc> scripts_;
    std::unique_ptr<CodeTestGame> game_;
    std::vector<CInstance*> room_;
};
