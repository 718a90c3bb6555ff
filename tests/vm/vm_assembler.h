// A small assembler for interpreter tests: instruction words with their operands, labels for
// branches, and the occurrences of function and variable names that the data-file writer chains
// into FUNC and VARI.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game_writer.h"

namespace vmasm {

// Type nibbles.
enum : int { D = 0, F = 1, I = 2, L = 3, B = 4, V = 5, S = 6, DS = 7, E = 15 };

// Targets.
enum : int16_t {
    SELF = -1, OTHER = -2, ALL = -3, NOONE = -4, GLOBAL = -5, SELF_OR_GLOBAL = -6, LOCAL = -7,
    LOCAL_OR_SELF = -8, OBJECT_VALUE = -9, MEMBER = -10, SCOPE = -11, SCOPES = -12, ARGUMENT = -13, NO_VARIABLE = -14,
};

// Reference bits of a variable operand.
constexpr uint32_t REF_NO_INDEX = 0x80000000u;      // else an index is popped
constexpr uint32_t REF_FIELD_TARGET = 0x20000000u;  // else the target is popped
constexpr uint32_t REF_PLUS_ID = 0x40000000u;       // the field holds an instance id - 100000
constexpr uint32_t REF_PLAIN = REF_NO_INDEX | REF_FIELD_TARGET;

constexpr int32_t USER = 100000;   // user variable n is USER + n

// The inline operand size of a type nibble.
inline int OperandSize(uint32_t type) {
    static const int sizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return sizes[type & 0xf];
}

class Asm {
public:
    struct Label {
        int id;
    };

    Label NewLabel() {
        labels_.push_back(-1);
        return Label{(int)labels_.size() - 1};
    }
    void Bind(Label l) { labels_[(size_t)l.id] = (int)code_.size(); }
    int Here() const { return (int)code_.size(); }

    // ---- Raw words ----
    void Word(uint32_t w) { Put32(w); }
    static uint32_t Make(uint8_t op, int t1, int t2, uint32_t field) {
        return ((uint32_t)op << 24) | ((uint32_t)(t2 & 0xf) << 20) | ((uint32_t)(t1 & 0xf) << 16) | (field & 0xffff);
    }
    void Op(uint8_t op, int t1, int t2, uint32_t field) { Put32(Make(op, t1, t2, field)); }

    // ---- Pushes ----
    void PushReal(double d) { Op(0xC0, D, 0, 0); Put64Bits(&d); }
    void PushFloat(float f) { Op(0xC0, F, 0, 0); uint32_t u; memcpy(&u, &f, 4); Put32(u); }
    void PushInt(int32_t n) { Op(0xC0, I, 0, 0); Put32((uint32_t)n); }
    void PushLong(int64_t n) { Op(0xC0, L, 0, 0); Put64Bits(&n); }
    void PushBool(bool b) { Op(0xC0, B, 0, 0); Put32(b ? 1 : 0); }
    void PushString(const std::string& text) { Op(0xC0, S, 0, 0); Put32(StringIndex(text)); }
    void PushStringIndex(uint32_t index) { Op(0xC0, S, 0, 0); Put32(index); }
    void PushDebugString(uint32_t index) { Op(0xC0, DS, 0, 0); Put32(index); }
    void PushE(int16_t n) { Op(0xC0, E, 0, (uint16_t)n); }   // push.e: no operand
    void PushI(int16_t n) { Op(0x84, E, 0, (uint16_t)n); }   // push.i
    void PushVar(int16_t target, int32_t id, uint32_t ref = REF_PLAIN) {
        Op(0xC0, V, 0, (uint16_t)target);
        Put32(ref | ((uint32_t)id & 0x0fffffffu));
    }
    void PushVarNamed(int16_t target, const std::string& name, uint32_t ref = REF_PLAIN) {
        variableRefs_.push_back({name, Here()});
        PushVar(target, 0, ref);
    }
    void PushMember() { Op(0x80, V, 0, (uint16_t)(int16_t)MEMBER); }   // pushv: object and key on the stack
    void PushLocal(int32_t id) { Op(0xC1, V, 0, 0); Put32((uint32_t)id); }
    void PushGlobal(int32_t id) { Op(0xC2, V, 0, 0); Put32((uint32_t)id); }
    void PushBuiltin(int32_t id) { Op(0xC3, V, 0, 0); Put32((uint32_t)id); }

    // ---- Stores ----
    // pop.v.<type>: the reference (index and target per ref) on top, the value of the type below.
    void Pop(int16_t target, int32_t id, int valueType = V, uint32_t ref = REF_PLAIN) {
        Op(0x45, V, valueType, (uint16_t)target);
        Put32(ref | ((uint32_t)id & 0x0fffffffu));
    }
    void PopNamed(int16_t target, const std::string& name, int valueType = V, uint32_t ref = REF_PLAIN) {
        variableRefs_.push_back({name, Here()});
        Pop(target, 0, valueType, ref);
    }
    // pop.i.<type>: the value on top, the reference below it.
    void PopValueFirst(int16_t target, int32_t id, int valueType, uint32_t ref = REF_PLAIN) {
        Op(0x45, I, valueType, (uint16_t)target);
        Put32(ref | ((uint32_t)id & 0x0fffffffu));
    }
    void PopDelete(int16_t target, int32_t id, uint32_t ref = REF_PLAIN) { Pop(target, id, 8, ref); }
    // pop.e: the top value (of the type) moved below move units of 4 bytes, then drop units popped.
    void Rotate(int type, int8_t move, int8_t drop) {
        Op(0x45, E, type, (uint32_t)(uint8_t)move | ((uint32_t)(uint8_t)drop << 8));
    }
    void Popz(int type) { Op(0x9E, type, 0, 0); }
    void Dup(int type, uint16_t field) { Op(0x86, type, 0, field); }

    // ---- Computation ----
    // Word types: the first nibble is the right operand (on top), the second the left one.
    void Binary(uint8_t op, int left, int right, int mode = 0) { Op(op, right, left, (uint32_t)mode << 8); }
    void Unary(uint8_t op, int type, int mode = 0) { Op(op, type, 0, (uint32_t)mode << 8); }
    void Set(int kind, int left, int right) { Op(0x15, right, left, (uint32_t)kind << 8); }
    void Conv(int from, int to, int mode = 0) { Op(0x07, from, to, (uint32_t)mode << 8); }

    // ---- Control ----
    void Jump(Label l) { Branch(0xB6, l); }
    void JumpTrue(Label l) { Branch(0xB7, l); }
    void JumpFalse(Label l) { Branch(0xB8, l); }
    void BranchTo(uint8_t op, int32_t wordsFromHere) { Put32(((uint32_t)op << 24) | ((uint32_t)wordsFromHere & 0x7fffff)); }
    void PushEnv(Label end) { Branch(0xBA, end); }
    void PushEnvObject() { Put32(0xBAu << 24 | 0x800000u); }
    void PopEnv(Label start) { Branch(0xBB, start); }
    void PopEnvLeave() { Put32(0xBBF00000u); }
    void Call(int32_t id, int argc) { Op(0xD9, I, 0, (uint16_t)argc); Put32((uint32_t)id); }
    void CallNamed(const std::string& name, int argc) {
        functionRefs_.push_back({name, Here()});
        Call(0, argc);
    }
    void CallValue(int argc) { Op(0x99, V, 0, (uint16_t)argc); }
    void Ret(int type) { Op(0x9C, type, 0, 0); }
    void Exit() { Op(0x9D, E, 0, 0); }
    void Break(int16_t field) { Op(0xFF, E, 0, (uint16_t)field); }

    // The code with every branch pointed at its label.
    std::vector<uint8_t> Finish() {
        std::vector<uint8_t> out = code_;
        for (auto& [at, label] : branches_) {
            int target = labels_[(size_t)label];
            uint32_t w;
            memcpy(&w, out.data() + at, 4);
            w = (w & 0xff800000u) | ((uint32_t)((target - at) / 4) & 0x7fffffu);
            memcpy(out.data() + at, &w, 4);
        }
        return out;
    }
    const std::vector<std::string>& Strings() const { return strings_; }
    void SetStrings(std::vector<std::string> strings) { strings_ = std::move(strings); }

    // Occurrences for the writer, in the given code entry.
    void AddOccurrences(int entry, datafile::GameDesc& game) const {
        for (auto& [name, at] : functionRefs_) Find(game.functions, name).occurrences.push_back({entry, at});
        for (auto& [name, at] : variableRefs_) FindVar(game.variables, name).occurrences.push_back({entry, at});
    }

private:
    void Put32(uint32_t v) {
        uint8_t b[4];
        memcpy(b, &v, 4);
        code_.insert(code_.end(), b, b + 4);
    }
    template <class T>
    void Put64Bits(const T* v) {
        uint8_t b[8];
        memcpy(b, v, 8);
        code_.insert(code_.end(), b, b + 8);
    }
    void Branch(uint8_t op, Label l) {
        branches_.push_back({Here(), l.id});
        Put32((uint32_t)op << 24);
    }
    uint32_t StringIndex(const std::string& text) {
        for (size_t i = 0; i < strings_.size(); ++i)
            if (strings_[i] == text) return (uint32_t)i;
        strings_.push_back(text);
        return (uint32_t)strings_.size() - 1;
    }
    static datafile::FunctionDesc& Find(std::vector<datafile::FunctionDesc>& list, const std::string& name) {
        for (auto& f : list)
            if (f.name == name) return f;
        list.push_back({name, {}});
        return list.back();
    }
    static datafile::VariableDesc& FindVar(std::vector<datafile::VariableDesc>& list, const std::string& name) {
        for (auto& v : list)
            if (v.name == name) return v;
        datafile::VariableDesc d;
        d.name = name;
        list.push_back(d);
        return list.back();
    }

    std::vector<uint8_t> code_;
    std::vector<int> labels_;
    std::vector<std::pair<int, int>> branches_;
    std::vector<std::string> strings_;
    std::vector<std::pair<std::string, int>> functionRefs_;
    std::vector<std::pair<std::string, int>> variableRefs_;
};

}  // namespace vmasm
