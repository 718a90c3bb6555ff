// Writes the interpreter fuzzers' seeds (not instrumented): make_vm_seeds <vm folder> <chunks folder>.
// The vm seeds are blocks as the fuzz target runs them (script 0 is the block itself; builtin 0 is
// abs, the first of the math group); the chunk seeds are data files with bytecode chunks.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data_writer.h"
#include "game_writer.h"
#include "seed_file.h"
#include "vm/vm_assembler.h"

using namespace vmasm;

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (!datafile::WriteFileAtomic(path, bytes, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        g_SeedFileFailed = true;
    }
}

std::vector<std::vector<uint8_t>> Blocks() {
    std::vector<std::vector<uint8_t>> out;
    {   // recursion: f(n) = n < 2 ? n : f(n - 1) + f(n - 2)
        Asm a;
        auto recurse = a.NewLabel();
        a.PushVar(ARGUMENT, 0);
        a.PushE(2);
        a.Set(1, V, I);
        a.JumpFalse(recurse);
        a.PushVar(ARGUMENT, 0);
        a.Ret(V);
        a.Bind(recurse);
        a.PushVar(ARGUMENT, 0);
        a.PushE(1);
        a.Binary(0x0D, V, I);
        a.Call(100000, 1);
        a.PushVar(ARGUMENT, 0);
        a.PushE(2);
        a.Binary(0x0D, V, I);
        a.Call(100000, 1);
        a.Binary(0x0C, V, V);
        a.Ret(V);
        out.push_back(a.Finish());
    }
    {   // a counting loop over a local, strings and a global
        Asm a;
        auto top = a.NewLabel(), done = a.NewLabel();
        a.PushE(0);
        a.Conv(I, V);
        a.Pop(LOCAL, USER);
        a.Bind(top);
        a.PushLocal(USER);
        a.PushE(20);
        a.Set(1, V, I);
        a.JumpFalse(done);
        a.PushStringIndex(1);
        a.PushStringIndex(2);
        a.Binary(0x0C, S, S);
        a.Conv(S, V);
        a.Pop(GLOBAL, USER + 1);
        a.PushLocal(USER);
        a.PushE(1);
        a.Binary(0x0C, V, I);
        a.Pop(LOCAL, USER);
        a.Jump(top);
        a.Bind(done);
        a.PushVar(GLOBAL, USER + 1);
        a.Ret(V);
        out.push_back(a.Finish());
    }
    {   // conversions, comparisons, dup, rotation, the index check
        Asm a;
        a.PushReal(2.5);
        a.Conv(D, I);
        a.Dup(I, 0);
        a.Break(-1);
        a.PushLong(7);
        a.Binary(0x0A, I, L);
        a.Conv(L, S);
        a.Conv(S, V);
        a.PushVar(ARGUMENT, 1);
        a.Set(3, V, V);
        a.Conv(B, V);
        a.PushReal(1);
        a.Rotate(D, 4, 0);
        a.Popz(V);
        a.Popz(D);
        a.Ret(I);
        out.push_back(a.Finish());
    }
    {   // builtins: abs, and a with over all instances (none here)
        Asm a;
        auto end = a.NewLabel(), body = a.NewLabel();
        a.PushReal(-4);
        a.Conv(D, V);
        a.Call(0, 1);
        a.Pop(SELF_OR_GLOBAL, USER + 2);
        a.PushI(-3);
        a.PushEnv(end);
        a.Bind(body);
        a.PushE(1);
        a.Conv(I, V);
        a.Pop(SELF, USER + 3);
        a.Bind(end);
        a.PopEnv(body);
        a.PushVar(GLOBAL, USER + 2);
        a.Unary(0x11, V);
        a.Ret(V);
        out.push_back(a.Finish());
    }
    {   // the script-object path and a computed member of an array
        Asm a;
        a.PushVar(ARGUMENT, 0);
        a.PushVar(ARGUMENT, 1);
        a.Binary(0x0C, V, V, 1);
        a.Pop(GLOBAL, USER);
        a.PushReal(9);
        a.PushE(2);
        a.Pop(GLOBAL, USER + 3, D, REF_FIELD_TARGET);
        a.PushReal(2);
        a.Conv(D, V);
        a.PushVar(GLOBAL, USER + 3);
        a.PushMember();
        a.Ret(V);
        out.push_back(a.Finish());
    }
    // Quotients, remainders, shifts and repeats at the integer edges, each of which once trapped
    // the machine or held the run: every one is an answer or an execution error.
    // The block the fuzzer found as it found it: an int32 rem a real that is a multiple of 2^32.
    out.push_back({0x00, 0x00, 0x60, 0x04, 0x48, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60,
                   0x04, 0x48, 0x00, 0x00, 0x20, 0x6a, 0x6a, 0x00, 0x00, 0xc0, 0x6a, 0x6a, 0xc0, 0x00});
    struct Edge {
        uint8_t op;
        int left, right;
        int64_t l;      // an integer left operand
        double r;       // a real right operand, or the integer one
        int mode;
    };
    const Edge edges[] = {
        {0x0A, I, D, 5, 4294967296.0, 0},                  // rem: a divisor of 0 in its low 32 bits
        {0x0A, I, D, INT32_MIN, 9223372036854775808.0, 0},  // rem: past int64 as well
        {0x0A, I, D, INT32_MIN, -1, 0},                     // rem: the least int32 by -1
        {0x09, L, I, INT64_MIN, -1, 0},                     // div: the least int64 by -1
        {0x0B, I, I, INT32_MIN, -1, 0},                     // mod: the least int32 by -1
        {0x14, I, L, -1, -1, 0x80},                         // unsigned shr by a negative count
    };
    for (const Edge& e : edges) {
        Asm a;
        if (e.left == I) a.PushInt((int32_t)e.l);
        else a.PushLong(e.l);
        if (e.right == D) a.PushReal(e.r);
        else if (e.right == I) a.PushInt((int32_t)e.r);
        else a.PushLong((int64_t)e.r);
        a.Binary(e.op, e.left, e.right, e.mode);
        a.Popz(e.left == I && e.right == I ? I : e.right == D ? D : L);
        a.Exit();
        out.push_back(a.Finish());
    }
    {   // a count of 2^62 times the empty text
        Asm a;
        a.PushReal(4611686018427387904.0);
        a.PushStringIndex(0);
        a.Conv(S, V);
        a.Binary(0x08, D, V);
        a.Ret(V);
        out.push_back(a.Finish());
    }
    return out;
}

// Rewrites new-format instructions in the old encoding (the loader converts them back).
std::vector<uint8_t> ToOldFormat(std::vector<uint8_t> code) {
    for (size_t pc = 0; pc + 4 <= code.size();) {
        uint32_t w;
        memcpy(&w, code.data() + pc, 4);
        uint32_t op = (w >> 24) & 0x1f, top = w >> 24;
        uint32_t old;
        if (op == 21) old = 16 + ((w >> 8) & 0xf);
        else if (op == 0 || op == 31) old = (top & 0xE0) | op;
        else if (op >= 5 && op <= 20) old = (top & 0xE0) | (op - 4);
        else old = (top & 0xE0) | (op + 1);
        w = (w & 0x00FFFFFFu) | (old << 24);
        memcpy(code.data() + pc, &w, 4);
        pc += 4 + ((w & 0x40000000u) ? (size_t)vmasm::OperandSize((w >> 16) & 0xf) : 0);
    }
    return code;
}

datafile::GameDesc ChunkGame(int bytecodeVersion) {
    datafile::GameDesc g;
    g.bytecodeVersion = bytecodeVersion;
    g.code.resize(3);
    Asm main;
    main.PushVarNamed(SELF, "a");
    main.CallNamed("abs", 1);
    main.PushString("hello");
    main.Conv(S, V);
    main.PopNamed(GLOBAL, "b");
    main.Ret(V);
    g.code[0].name = "gml_Script_main";
    g.code[0].code = main.Finish();
    g.code[0].localCount = 1;
    main.AddOccurrences(0, g);
    Asm other;
    other.PushE(3);
    other.Conv(I, V);
    other.PopNamed(LOCAL, "c");
    other.Exit();
    g.code[1].name = "gml_Script_other";
    g.code[1].code = other.Finish();
    other.AddOccurrences(1, g);
    // A function nested in the code of entry 1.
    g.code[2].name = "gml_Script_nested";
    g.code[2].sharesWith = 1;
    g.code[2].entryOffset = 16;
    g.strings = main.Strings();
    for (datafile::VariableDesc& v : g.variables) {
        if (v.name == "a") v.kind = -1, v.id = 0;
        if (v.name == "b") v.kind = -5, v.id = 1;
        if (v.name == "c") v.kind = -7, v.id = 0;
    }
    g.variableGlobals = g.variableInstances = 2;
    g.variableLocals = 1;
    g.localNames = {{"gml_Script_other", {"c"}}};
    g.languageEntries = {"hello", "bye"};
    g.languages = {{"English", "en", {"Hello", "Bye"}}, {"German", "de", {"Hallo", "Tschuess"}}};
    if (bytecodeVersion <= 14) {
        for (datafile::CodeDesc& c : g.code) c.code = ToOldFormat(c.code);
        g.code.pop_back();   // the old format has no nested functions
    }
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: make_vm_seeds <vm folder> <chunks folder>\n");
        return 1;
    }
    std::vector<std::vector<uint8_t>> blocks = Blocks();
    for (size_t i = 0; i < blocks.size(); ++i) Write(std::string(argv[1]) + "/block" + std::to_string(i), blocks[i]);
    Write(std::string(argv[2]) + "/new_format.win", datafile::WriteGame(ChunkGame(17)));
    Write(std::string(argv[2]) + "/old_format.win", datafile::WriteGame(ChunkGame(14)));
    return SeedFilesExitCode();
}
