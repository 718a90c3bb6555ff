// A small running game for the interpreter tests: user variables a to d, two objects, a room of
// three instances, and a helper that assembles a block and runs it through VM_ExecCode.
#pragma once
#include <memory>
#include <string>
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
        ASSERT_TRUE(block.Convert()) << block.reason;
        VM_ExecCode(&block.code, self ? self : room_[0], other ? other : room_[1], &result->v, nullptr,
                    (int)args.size(), args.data(), nullptr);
        for (RValue& v : args) RValue_Free(&v);
    }
    double RunReal(Asm& a) {
        Held r;
        Run(a, &r);
        return r.v.Kind() == VALUE_REAL || r.v.Kind() == VALUE_BOOL ? r.v.real : -12345;
    }

    std::vector<CodeScriptEntry> rows_;
    std::vector<datafile::ScriptDesc> scripts_;
    std::unique_ptr<CodeTestGame> game_;
    std::vector<CInstance*> room_;
};
