// The one-time check of code blocks, the encoding tables, the listing and source lines, runtime
// errors of bytecode, breakpoints and the debugger's data-structure stores.
#include <cstring>

#include "core/runtime_error.h"
#include "data/data.h"
#include "data/ds_containers.h"
#include "data/ds_list.h"
#include "vm_operands.h"

namespace {

class VmCheck : public VmGame {};

TEST_F(VmCheck, RefusesBrokenBlocks) {
    struct Case {
        const char* name;
        void (*build)(Asm&);
        const char* reason;
    };
    const Case cases[] = {
        {"a jump into an operand", [](Asm& a) { a.PushReal(1); a.Popz(D); a.BranchTo(0xB6, -2); },
         "at offset 16: a jump into the middle of an instruction (to 8)"},
        {"a jump past the end", [](Asm& a) { a.BranchTo(0xB6, 5); }, "at offset 0: a jump past the block (to 20)"},
        {"a cut operand", [](Asm& a) { a.Word(0xC0000000u); a.Word(0); }, "at offset 0: the operand runs past the end of the code"},
        {"unbalanced paths", [](Asm& a) {
             auto join = a.NewLabel();
             a.PushBool(true);
             a.JumpTrue(join);
             a.PushReal(1);
             a.Bind(join);
             a.Exit();
         }, "at offset 24: the stack differs on the paths into it"},
        {"a value taken from an empty stack", [](Asm& a) { a.Popz(V); }, "at offset 0: the stack is empty where a variable value is taken"},
        {"an unknown call id", [](Asm& a) { a.Call(99999, 0); a.Popz(V); },
         "at offset 0: call of function 99999, which is not in the function tables"},
        {"an unknown script", [](Asm& a) { a.Call(100000 + 77, 0); a.Popz(V); },
         "at offset 0: call of function 100077, which is not in the function tables"},
        {"a string past the table", [](Asm& a) { a.PushStringIndex(100000); a.Popz(S); },
         "at offset 0: string 100000 is not in the string table"},
        {"a variable past the tables", [](Asm& a) { a.PushVar(SELF, USER + 50); a.Popz(V); },
         "at offset 0: variable 100050 is not in the variable tables"},
        {"a type the value does not have", [](Asm& a) { a.PushInt(1); a.Popz(V); },
         "at offset 8: a variable value is taken where the stack holds a 4-byte number"},
        {"popenv without with", [](Asm& a) { a.BranchTo(0xBB, 0); }, "at offset 0: popenv without an instance environment"},
        {"add of a text and a real", [](Asm& a) { a.PushString("a"); a.PushReal(1); a.Binary(0x0C, S, D); a.Popz(D); },
         "at offset 20: add of types 6 and 0"},
        {"a rotation that splits a value", [](Asm& a) { a.PushReal(1); a.PushReal(2); a.Rotate(D, 1, 0); },
         "at offset 24: a rotation that splits a value"},
        {"a stack without bound", [](Asm& a) {
             auto top = a.NewLabel();
             a.Bind(top);
             a.PushReal(1);
             a.Jump(top);
         }, "at offset 0: the stack differs on the paths into it"},
    };
    for (const Case& c : cases) {
        const auto row = Row(c.name);
        Asm a;
        c.build(a);
        TestBlock block(a.Finish());
        EXPECT_FALSE(Convert(block)) << c.name;
        EXPECT_EQ(block.reason, c.reason) << c.name;
    }
}

TEST_F(VmCheck, AcceptedBlocks) {
    // An operand flag with a type that has no operand takes only the word.
    Asm a;
    a.Word(Asm::Make(0xC0, 9, 0, 0));   // push.u: nothing, no operand
    a.PushE(1);
    a.Popz(I);
    TestBlock block(a.Finish());
    ASSERT_TRUE(block.Convert()) << block.reason;
    EXPECT_EQ(block.buffer->count, 3);
    EXPECT_EQ(block.buffer->index[1], 1);
    // A branch of offset 0 jumps to itself; -1 to the word before it.
    EXPECT_EQ(VM_BranchOffset(0xB6000000u), 0);
    EXPECT_EQ(VM_BranchOffset(0xB67FFFFFu), -1);
    // An empty block leaves the result alone.
    TestBlock empty(std::vector<uint8_t>{});
    ASSERT_TRUE(empty.Convert());
    Held r;
    r.v = RValue_Real(77);
    Code_Execute(&empty.code, room_[0], room_[0], &r.v);
    EXPECT_EQ(r.v.real, 77);
}

TEST_F(VmCheck, EncodingTables) {
    EXPECT_STREQ(VM_OpcodeName(0x9E), "popz");
    EXPECT_STREQ(VM_OpcodeName(0xFF), "break");
    EXPECT_STREQ(VM_OpcodeName(0x99), "call");
    EXPECT_STREQ(VM_OpcodeName(0x01), "unknown");
    EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
    EXPECT_STREQ(VM_TypeSuffix(15), ".e");
    EXPECT_STREQ(VM_TypeSuffix(11), "");
    const int sizes[] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int t = 0; t < 16; ++t) EXPECT_EQ(VM_OperandSizes[t], sizes[t]) << t;
    EXPECT_EQ(VM_ListOperandSize(7), 0);
    EXPECT_EQ(VM_TypeStackWidth(5), 16);
    EXPECT_EQ(VM_TypeStackWidth(6), 4);
}

TEST_F(VmCheck, OldOpcodesConvert) {
    // Old opcode n maps to entry n of the table; the old compare opcodes become set with a kind.
    struct Case {
        uint8_t old;
        uint8_t opcode;
        int kind;
    };
    const Case cases[] = {{0x01, 5, -1}, {0x03, 7, -1}, {0x0C, 16, -1}, {0x11, 21, 1}, {0x16, 21, 6},
                          {0x17, 22, -1}, {0x1F, 31, -1}, {0x9D, 28, -1}};
    for (const Case& c : cases) {
        uint32_t word = ((uint32_t)c.old << 24) | 0x00220000u;
        uint8_t bytes[4];
        memcpy(bytes, &word, 4);
        Code_ConvertOldInstructions(bytes, 4);
        uint32_t converted;
        memcpy(&converted, bytes, 4);
        EXPECT_EQ(VM_Opcode(converted), c.opcode) << (int)c.old;
        EXPECT_EQ(converted >> 29, (uint32_t)c.old >> 5) << (int)c.old;
        if (c.kind >= 0) {
            EXPECT_EQ((int)((converted >> 8) & 0xff), c.kind) << (int)c.old;
        }
    }
}

TEST_F(VmCheck, SourceLines) {
    const VMDebugEntry entries[] = {{8, 4}, {16, 0}};
    VMDebugInfo table{2, entries};
    EXPECT_EQ(VMDebugInfo_FindLine(&table, 7), nullptr);
    EXPECT_EQ(VMDebugInfo_FindLine(&table, 8), &entries[0]);
    EXPECT_EQ(VMDebugInfo_FindLine(&table, 100), &entries[1]);
    EXPECT_EQ(VMDebugInfo_FindLine(nullptr, 8), nullptr);
    EXPECT_EQ(VM_GetSourceLine(&entries[0], "a\nb\nc", nullptr), 3);
    EXPECT_EQ(VM_GetSourceLine(nullptr, "a", nullptr), -1);
    const char* directed = "x\n#line scr_other 10\nfirst\nsecond";
    VMDebugEntry second{0, 31};
    char* name = nullptr;
    EXPECT_EQ(VM_GetSourceLine(&second, directed, &name), 11);
    EXPECT_STREQ(name, "scr_other");
    free(name);
    EXPECT_STREQ(VM_GetSourceLineText(&entries[0], "a\nb\nc"), "c");
    EXPECT_STREQ(VM_GetSourceLineText(nullptr, "a"), "<unknown source line>");
    std::string longLine(300, 'q');
    VMDebugEntry start{0, 0};
    EXPECT_EQ(strlen(VM_GetSourceLineText(&start, longLine.c_str())), 255u);
}

TEST_F(VmCheck, Listing) {
    Asm a;
    a.PushI(7);
    a.Call(Code_FindFunctionId("abs"), 1);
    a.Call(100003, 0);
    a.BranchTo(0xB6, -1);
    a.PushVar(SELF, USER + 1);
    TestBlock block(a.Finish());
    std::vector<std::string> lines;
    VM_ListCode("gml_Script_test", block.buffer.get(), [](const char* line, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(line);
    }, &lines);
    ASSERT_EQ(lines.size(), 5u);
    auto tail = [](const std::string& line) { return line.substr(line.find(']') + 2); };
    EXPECT_EQ(tail(lines[0]), "00000000 : 07000f84" + std::string(17, ' ') + "push.i.e  \n");
    EXPECT_EQ(tail(lines[1]).substr(0, 11), "00000004 : ");
    EXPECT_NE(lines[1].find("call.i    abs\n"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("call.i    100003\n"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("b         0x00000010\n"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("push.v    $b$\n"), std::string::npos) << lines[4];
}

TEST_F(VmCheck, ErrorsInCatchModeCutTheRun) {
    // The error cuts the run: the store after it never happens, and the caller sees Error_Raised.
    Asm a;
    a.PushInt(1);
    a.PushInt(0);
    a.Binary(0x09, I, I);   // divide by zero
    a.Popz(I);
    a.PushReal(5);
    a.Pop(GLOBAL, USER + 0, D);
    a.Exit();
    bool saved = Error_CatchMode;
    Error_CatchMode = true;
    Error_Raised = false;
    Held r;
    Run(a, &r);
    EXPECT_TRUE(Error_Raised);
    Error_CatchMode = saved;
    Error_Raised = false;
    RValue v = RValue_Undefined();
    Variable_GetGlobal(USER + 0, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(v.Kind(), (uint32_t)VALUE_UNSET);
}

TEST_F(VmCheck, ReportsShowTheSourceLine) {
    ErrorCapture errors;
    Asm a;
    a.PushInt(1);
    a.PushInt(0);
    a.Binary(0x09, I, I);
    a.Ret(I);
    TestBlock block(a.Finish(), "tsl_Object_obj_a_Step_3");
    ASSERT_TRUE(block.Convert());
    const VMDebugEntry entries[] = {{0, 0}, {16, 9}};
    VMDebugInfo table{2, entries};
    block.code.lineTable = &table;
    block.code.source = "x = 1;\ny = 1 div 0;\n";
    Held r;
    VM_ExecCode(&block.code, room_[0], room_[0], &r.v, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(errors.All().size(), 1u);
    EXPECT_EQ(errors.First(), "DoDiv :: Divide by zero");
    const std::string& report = errors.All()[0].report;
    EXPECT_NE(report.find(" at tsl_Object_obj_a_Step_3 (line 2) - y = 1 div 0;\n"), std::string::npos) << report;
}

TEST_F(VmCheck, IndexCheck) {
    struct Case {
        int32_t index;
        const char* error;
    };
    const Case cases[] = {{0, nullptr}, {31999, nullptr}, {-1, "Array index must be positive"}, {32000, "Array index must be < 32000"}};
    for (const Case& c : cases) {
        ErrorCapture errors;
        Asm a;
        a.PushInt(c.index);
        a.Break(-1);
        a.Ret(I);
        Held r;
        Run(a, &r);
        if (c.error) {
            EXPECT_EQ(errors.First(), c.error) << c.index;
        } else {
            EXPECT_TRUE(errors.All().empty()) << c.index;
            EXPECT_EQ(r.v.real, c.index);
        }
    }
}

TEST_F(VmCheck, BreakpointTable) {
    Asm a;
    a.PushReal(1);
    a.PushReal(2);
    a.Binary(0x0C, D, D);
    a.Ret(D);
    TestBlock block(a.Finish());
    ASSERT_TRUE(block.Convert());
    uint8_t* code = block.buffer->code;
    Debug_ClearBreakpoints();
    Debug_AddBreakpoint(code + 12, 0, nullptr);
    uint32_t saved = Debug_FindBreakpoint(code + 12)->savedWord;
    VM_WriteBreakpoints();
    // A second breakpoint at the address keeps the first one and its saved word.
    Debug_AddBreakpoint(code + 12, 4, code);
    EXPECT_EQ(Debug_FindBreakpoint(code + 12)->savedWord, saved);
    EXPECT_EQ(Debug_FindBreakpoint(code + 12)->condition, nullptr);
    // An address inside an operand is no instruction and takes none.
    Debug_AddBreakpoint(code + 4, 0, nullptr);
    EXPECT_EQ(Debug_FindBreakpoint(code + 4), nullptr);
    // The fast loop runs the checked words; a breakpoint never changes what it computes.
    Held r;
    VM_ExecCode(&block.code, room_[0], room_[0], &r.v, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(r.v.real, 3);
    VM_RestoreSavedSlots();
    uint32_t word;
    memcpy(&word, code + 12, 4);
    EXPECT_EQ(word, saved);
    Debug_ClearBreakpoints();
    // 256 entries: the 257th is ignored.
    std::vector<std::unique_ptr<TestBlock>> blocks;
    for (int i = 0; i < 257; ++i) {
        Asm b;
        b.Exit();
        blocks.push_back(std::make_unique<TestBlock>(b.Finish()));
        ASSERT_TRUE(blocks.back()->Convert());
        Debug_AddBreakpoint(blocks.back()->buffer->code, 0, nullptr);
    }
    EXPECT_NE(Debug_FindBreakpoint(blocks[255]->buffer->code), nullptr);
    EXPECT_EQ(Debug_FindBreakpoint(blocks[256]->buffer->code), nullptr);
    Debug_ClearBreakpoints();
}

TEST_F(VmCheck, DataStructureStores) {
    int32_t stack = DsStack_Create();
    RValue one = RValue_Real(1), two = RValue_Real(2), nine = RValue_Real(9);
    RValue* pushed[] = {nullptr, &one, &two};
    RValue index = RValue_Real(stack);
    pushed[0] = &index;
    Direct_ds_stack_push(3, pushed);
    EXPECT_TRUE(Debug_SetStackValue(stack, 0, &nine));
    const RValue* top = Direct_ds_stack_pop(stack);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->real, 9);   // position 0 is the last pushed
    EXPECT_FALSE(Debug_SetStackValue(stack, 5, &nine));
    EXPECT_FALSE(Debug_SetStackValue(stack + 100, 0, &nine));
    int32_t list = DsList_Create();
    DsList_AddInt64(list, 4);
    RValue text = RValue_Undefined();
    RValue_InitString(&text, "t");
    EXPECT_TRUE(Debug_SetListValue(list, 0, &text));
    EXPECT_FALSE(Debug_SetListValue(list, 1, &text));
    RValue_Free(&text);
    ASSERT_EQ(DsList_Get(list)->Size(), 1);
    const RValue* stored = DsList_Get(list)->Get(0);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->Kind(), (uint32_t)VALUE_STRING);
    EXPECT_STREQ(stored->str->text, "t") << "the store replaced the 4";
    int32_t grid = DsGrid_Create(2, 2);
    EXPECT_TRUE(Debug_SetGridValue(grid, 1, 1, &nine));
    EXPECT_FALSE(Debug_SetGridValue(grid, 2, 0, &nine));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            RValue cell = RValue_Undefined();
            Direct_ds_grid_get(&cell, grid, x, y);
            EXPECT_EQ(cell.real, x == 1 && y == 1 ? 9 : 0) << x << "," << y;
            RValue_Free(&cell);
        }
}

}  // namespace

namespace {

int g_paused = 0, g_waited = 0;

TEST_F(VmCheck, TheDebuggerLoopPausesOnRequestAndAtBreakpoints) {
    VMDebuggerHooks saved = VM_DebuggerHooks;
    VM_DebuggerHooks.connected = [] { return true; };
    VM_DebuggerHooks.setPaused = [] { ++g_paused; };
    VM_DebuggerHooks.waitWhilePaused = [] { ++g_waited; };
    g_paused = g_waited = 0;
    Asm a;
    a.PushReal(1);
    a.PushReal(2);
    a.Binary(0x0C, D, D);
    a.Ret(D);
    TestBlock block(a.Finish());
    ASSERT_TRUE(block.Convert());
    // A pause request breaks before the next instruction, which then runs as usual.
    VM_PauseRequested = true;
    Held r;
    VM_ExecCode(&block.code, room_[0], room_[0], &r.v, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(r.v.real, 3);
    EXPECT_EQ(g_paused, 1);
    EXPECT_EQ(g_waited, 1);
    EXPECT_FALSE(VM_PauseRequested);
    // A breakpoint on the add pauses there; the add still runs.
    Debug_ClearBreakpoints();
    Debug_AddBreakpoint(block.buffer->code + 24, 0, nullptr);
    VM_WriteBreakpoints();
    VM_ExecCode(&block.code, room_[0], room_[0], &r.v, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(r.v.real, 3);
    EXPECT_EQ(g_paused, 2);
    uint32_t word;
    memcpy(&word, block.buffer->code + 24, 4);
    EXPECT_EQ(word, 0xffff0000u);   // written back after the pause
    VM_RestoreSavedSlots();
    Debug_ClearBreakpoints();
    VM_DebuggerHooks = saved;
}

}  // namespace
