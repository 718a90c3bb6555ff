// Code buffers: the one-time check of a block and its conversion into a handler list.
//
// Bytecode comes from outside, so a block is checked once before it runs and the dispatch loops
// then trust it: every operand lies inside the code, every jump lands on an instruction start of
// the block (or its end), string, call and variable ids lie inside their tables, and the classes
// of the values on the stack are the same on every path into an instruction and never deeper than
// a bound. Instructions that no path reaches never run and are only checked for their own fields.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/game_data.h"
#include "script/builtins.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "vm/code_chunks.h"
#include "vm/vm_check.h"
#include "vm/vm_private.h"

namespace {

// The deepest operand stack one block may use.
constexpr int32_t kMaxBlockStack = 65536;

// Holds the buffers that have been converted and not yet destroyed. Convert inserts a buffer as
// its last step and the destructor erases it, so VMBuffer_IsInstruction can rely on the index and
// check of each member being set.
std::set<const VMBuffer*>& LiveBuffers() {
    static std::set<const VMBuffer*> live;
    return live;
}

// State of one conversion. Operand stacks are kept as linked nodes that point down to the entry
// below: node 0 is the empty stack, a negative number means no stack recorded yet, and a pop is
// just a move to the parent. Nodes are not changed once added, so different paths can share the
// lower part of their stacks.
struct Checker {
    VMBuffer* buffer;
    VMBufferCheck* check;
    char* reason;
    size_t reasonSize;
    std::vector<int32_t> indexOf;   // offset / 4 -> instruction, -1 between
    int32_t count = 0;
    int32_t maxNative = 0;

    // Writes the message into the caller's buffer and returns false, so a check can report and
    // leave in one statement. A later failure overwrites an earlier message.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        vsnprintf(reason, reasonSize, format, args);
        va_end(args);
        return false;
    }

    const VMStackNode& Node(int32_t n) const { return check->nodes[(size_t)n]; }
    // Adds an entry on top of node n and returns its number. The new node is filled in a local
    // first because push_back may move the vector and end any reference taken from Node. The
    // native byte total is cumulative, so the depth of a stack is read from its top node without a
    // walk.
    int32_t Push(int32_t n, int cls) {
        VMStackNode node;
        node.parent = n;
        node.cls = (uint8_t)cls;
        node.entries = Node(n).entries + 1;
        node.native = Node(n).native + VM_ClassWidth(cls);
        check->nodes.push_back(node);
        return (int32_t)check->nodes.size() - 1;
    }
    // Compares two stacks by content, since two paths can build the same stack out of different
    // nodes. The walk ends early once both sides meet at a shared node; if one side reaches the
    // empty stack while the other still has entries, they differ.
    bool Equal(int32_t a, int32_t b) const {
        while (a != b) {
            if (a <= 0 || b <= 0) return false;
            const VMStackNode& x = Node(a);
            const VMStackNode& y = Node(b);
            if (x.cls != y.cls || x.entries != y.entries) return false;
            a = x.parent;
            b = y.parent;
        }
        return true;
    }
};

const char* ClassName(int cls) {
    switch (cls) {
    case VM_CLASS_N4: return "a 4-byte number";
    case VM_CLASS_N8: return "an 8-byte number";
    case VM_CLASS_STRING: return "a string";
    case VM_CLASS_VALUE: return "a variable value";
    case VM_CLASS_ENV: return "an instance environment";
    default: return "nothing";
    }
}

// One step of the check: the stack node after an instruction and where control goes.
struct Step {
    // For a jump the two ways out can carry different stacks, which is why this node and
    // branchNode are separate. VM_POPENV, for example, keeps the environment on the branch and
    // removes it on the fallthrough.
    int32_t after = -1;        // the node on the path that goes on (fallthrough)
    bool fallsThrough = true;
    int32_t branchTarget = -1; // offset, or -1
    int32_t branchNode = -1;
    // Values worked out during the check for the handler to use; Flood copies them into the
    // instruction. Rotate is what fills them here.
    int32_t aux = 0, aux2 = 0;
};

// Applies the pops and pushes of one instruction to a stack node. Operations must be called in the
// order the instruction takes its values, top first, because each pop is checked against the class
// on top at that moment.
class StepBuilder {
public:
    StepBuilder(Checker& c, int32_t node, int32_t offset) : c_(c), node_(node), offset_(offset) {}
    bool Pop(int cls) {
        // A negative class stands for a type that has no stack value, so popping or pushing it
        // succeeds and changes nothing. Callers that must refuse such a type have to test the
        // class themselves before they get here.
        if (cls < 0) return true;
        if (node_ <= 0) return c_.Fail("at offset %d: the stack is empty where %s is taken", offset_, ClassName(cls));
        const VMStackNode& n = c_.Node(node_);
        if (n.cls != cls)
            return c_.Fail("at offset %d: %s is taken where the stack holds %s", offset_, ClassName(cls), ClassName(n.cls));
        node_ = n.parent;
        return true;
    }
    bool Push(int cls) {
        if (cls < 0) return true;
        node_ = c_.Push(node_, cls);
        if (c_.Node(node_).native > kMaxBlockStack)
            return c_.Fail("at offset %d: the stack grows past %d bytes", offset_, kMaxBlockStack);
        // The high-water mark over all pushes made through this method; Convert stores it as the
        // buffer's maxStack.
        if (c_.Node(node_).native > c_.maxNative) c_.maxNative = c_.Node(node_).native;
        return true;
    }
    int32_t node() const { return node_; }
    void set(int32_t n) { node_ = n; }

private:
    Checker& c_;
    int32_t node_;
    int32_t offset_;
};

// Splits the id space by ascending base: built-in functions, then scripts, then extension
// functions. The script-execute id is accepted before the script range is looked at, so it is not
// measured against the number of scripts.
bool CallIdOk(int32_t id) {
    if (id < 0) return false;
    if (id < CALL_ID_SCRIPT_BASE) return id < Function_Count();
    if (id == CALL_ID_SCRIPT_EXECUTE) return true;
    if (id < CALL_ID_EXTENSION_BASE) return id - CALL_ID_SCRIPT_BASE < Script_Count();
    // Extension functions: the call finds none for an id no package defines and gives 0.
    return true;
}

// Highest user-variable slot a block may name, plus one.
int32_t UserSlotLimit() {
    // The id by itself does not say whether a slot is global, instance or local, and the target
    // may come from the stack, so the bound is the largest of the three counts. With 10 globals, 4
    // instance slots and 25 locals, the slots 0 to 24 pass.
    int32_t limit = Variable_GlobalCount();
    if (Variable_InstanceSlotCount() > limit) limit = Variable_InstanceSlotCount();
    if (Code_LocalVariableCount() > limit) limit = Code_LocalVariableCount();
    return limit;
}

// A target that comes off the stack is unknown here, so the caller passes targetKnown false and
// the exception for target -13 does not apply; the id must then pass one of the range tests below.
bool VariableIdOk(int32_t id, int32_t staticTarget, bool targetKnown) {
    if (targetKnown && staticTarget == -13) return true;   // argument number and scope count
    if (id < 0) return false;
    if (id < VARIABLE_USER_BASE) return id < Variable_BuiltIn_Count();
    if (id == 10000000) return g_NewObjectModel;           // "arguments"
    return id - VARIABLE_USER_BASE < UserSlotLimit();
}

// The reference word of a variable instruction; instructions without an operand address a computed
// member: the target from the word, no array index, variable -1.
constexpr uint32_t kNoOperandReference = 0xA0000000u | 0x0fffffffu;

// Pops what a variable reference takes from the stack, top first: the array index if bit 31 is
// clear, the target if bit 29 is clear, then the values that particular fixed targets need. A
// reference of 0xA0000005 has both bits set, so it takes neither index nor target and names
// variable 5.
bool PopReference(Checker& c, StepBuilder& s, uint32_t word, uint32_t ref, bool hasOperand, int32_t offset) {
    // The low half of the word is signed: 0xFFF7 reads as -9, which is one of the special targets
    // tested below.
    int32_t field = (int16_t)(word & 0xffff);
    if (!(ref & 0x80000000u) && !s.Pop(VM_CLASS_N4)) return false;
    bool targetKnown = (ref & 0x20000000u) != 0;
    if (!targetKnown && !s.Pop(VM_CLASS_N4)) return false;
    int32_t target = field + ((ref & 0x40000000u) ? VARIABLE_USER_BASE : 0);
    if (hasOperand && !VariableIdOk((int32_t)(ref & 0x0fffffffu), target, targetKnown))
        return c.Fail("at offset %d: variable %d is not in the variable tables", offset, (int)(ref & 0x0fffffffu));
    // With the target fixed in the instruction, -9 takes one more variable value from the stack
    // and -10 takes two.
    if (targetKnown && target == -9 && !s.Pop(VM_CLASS_VALUE)) return false;
    if (targetKnown && target == -10 && (!s.Pop(VM_CLASS_VALUE) || !s.Pop(VM_CLASS_VALUE))) return false;
    return true;
}

// Maps the type of a stored value to its stack class. The -2 for other types must be caught by the
// caller, because StepBuilder::Pop would accept a negative class as nothing to pop.
int StoredValueClass(int type) {
    switch (type) {
    case 0: case 3: return VM_CLASS_N8;
    case 2: case 4: return VM_CLASS_N4;
    case 5: return VM_CLASS_VALUE;
    case 6: return VM_CLASS_STRING;
    default: return -2;
    }
}

// Walks entries from the node down until their widths in the instruction set's units add up to
// units; gives the node reached and the native bytes passed, false when no entry boundary fits.
bool WalkLegacyUnits(Checker& c, int32_t node, int32_t units, int32_t* reached, int32_t* native) {
    // Two sums run side by side: the instruction's counts use the widths 4, 8, 4 and 16 below,
    // while the handlers move native bytes, which can differ. Zero units succeed at once and leave
    // the node where it is.
    int32_t legacy = 0, bytes = 0;
    while (legacy < units) {
        if (node <= 0) return false;
        const VMStackNode& n = c.Node(node);
        int w;
        switch (n.cls) {
        case VM_CLASS_N4: w = 4; break;
        case VM_CLASS_N8: w = 8; break;
        case VM_CLASS_STRING: w = 4; break;
        case VM_CLASS_VALUE: w = 16; break;
        default: return false;   // an environment record has no fixed size there
        }
        legacy += w;
        bytes += VM_ClassWidth(n.cls);
        node = n.parent;
    }
    // An overshoot means the count ends inside an entry. Asking for 4 units with an 8-byte number
    // on top gives 8, which is not 4, so the walk fails.
    if (legacy != units) return false;
    *reached = node;
    *native = bytes;
    return true;
}

// Moves the top value below the next entries, then drops entries from the new top. The low byte of
// the word counts the units of 4 to move and the next byte the units to drop. With a 4-byte number
// on top of a variable value, a move count of 4 covers 16 units, so the variable value ends up on
// top and the number beneath it.
bool Rotate(Checker& c, StepBuilder& s, uint32_t word, int32_t offset, Step* step) {
    int topType = VM_Type2(word);
    int topClass = VM_ClassOfType(topType);
    int32_t move = (int8_t)(word & 0xff), drop = (int8_t)((word >> 8) & 0xff);
    if (move < 0 || drop < 0) return c.Fail("at offset %d: a rotation by a negative count", offset);
    int32_t node = s.node();
    int32_t topNative = 0;
    if (topClass >= 0) {
        if (node <= 0 || c.Node(node).cls != topClass)
            return c.Fail("at offset %d: the rotated value is not %s", offset, ClassName(topClass));
        topNative = VM_ClassWidth(topClass);
    }
    // If the type has no class, no value is rotated and the move count starts at the top of the
    // stack itself.
    int32_t below = topClass >= 0 ? c.Node(node).parent : node;
    int32_t reached, moveNative;
    if (!WalkLegacyUnits(c, below, move * 4, &reached, &moveNative))
        return c.Fail("at offset %d: a rotation that splits a value", offset);
    // Rebuild: the moved entries (in their order), then the top value under them.
    std::vector<int> moved;
    // Classes are collected from the top down, so the rebuild reads the list from its back to push
    // the deepest entry first and keep the order.
    for (int32_t n = below; n != reached; n = c.Node(n).parent) moved.push_back(c.Node(n).cls);
    // The rebuild pushes through the checker and not the step builder, as the same entries in
    // another order cannot make the stack deeper than it was.
    int32_t rebuilt = reached;
    if (topClass >= 0) rebuilt = c.Push(rebuilt, topClass);
    for (size_t k = moved.size(); k-- > 0;) rebuilt = c.Push(rebuilt, moved[k]);
    int32_t afterDrop, dropNative;
    if (!WalkLegacyUnits(c, rebuilt, drop * 4, &afterDrop, &dropNative))
        return c.Fail("at offset %d: a rotation that drops part of a value", offset);
    // Dropped values are released by the handler, which needs their classes: only plain numbers
    // may be dropped this way.
    for (int32_t n = rebuilt; n != afterDrop; n = c.Node(n).parent)
        if (c.Node(n).cls != VM_CLASS_N4 && c.Node(n).cls != VM_CLASS_N8)
            return c.Fail("at offset %d: a rotation drops a value that holds a reference", offset);
    s.set(afterDrop);
    // The low 8 bits hold the native width of the top value and the bits above them the native
    // bytes moved over it.
    step->aux = topNative | (moveNative << 8);   // move bytes fit 24 bits: the stack is bounded
    step->aux2 = dropNative;
    return true;
}

// Handles three forms chosen by the low 16 bits: a swap when bits 8 to 14 are not zero, a copy of
// one deeper value when bit 15 is set, and otherwise a copy of the top entries as a group. The
// swap test comes first, so the counts of the two copy forms are at most 255.
bool Dup(Checker& c, StepBuilder& s, uint32_t word, int32_t offset) {
    int type = VM_Type1(word);
    int cls = VM_ClassOfType(type);
    if (type == 7 || cls < 0) return true;   // nothing to copy
    int swap = (int)((word >> 8) & 0x7f);
    if (swap != 0) {
        if (type != VM_TYPE_VARIABLE) return true;   // reported at run time, the stack unchanged
        // Two neighbouring groups of n and m entries change places, so all n + m of them must
        // exist and be variable values.
        int n = (int)((word >> 4) & 0xf), m = (int)(word & 0xf);
        int32_t node = s.node();
        for (int k = 0; k < n + m; ++k) {
            if (node <= 0 || c.Node(node).cls != VM_CLASS_VALUE)
                return c.Fail("at offset %d: a swap over values that are not variable values", offset);
            node = c.Node(node).parent;
        }
        // The classes are all the same, so the order of the entries does not change the node.
        return true;
    }
    if (word & 0x8000) {
        // The values above the copied one are counted in widths of the same type.
        int32_t k = (int32_t)(word & 0x7fff);
        int32_t node = s.node();
        // The loop includes k itself: for k = 2 it checks the two entries above and the copied
        // one, three in all, and then a single entry is pushed.
        for (int32_t i = 0; i <= k; ++i) {
            if (node <= 0 || c.Node(node).cls != cls)
                return c.Fail("at offset %d: dup copies a value that is not %s", offset, ClassName(cls));
            node = c.Node(node).parent;
        }
        return s.Push(cls);
    }
    // The count is stored less one, so 0 copies the top entry and 1 copies the top two. All copied
    // entries have the same class, so pushing that class count times gives the right stack.
    int32_t count = (int32_t)(word & 0x7fff) + 1;
    int32_t node = s.node();
    for (int32_t i = 0; i < count; ++i) {
        if (node <= 0 || c.Node(node).cls != cls)
            return c.Fail("at offset %d: dup copies a value that is not %s", offset, ClassName(cls));
        node = c.Node(node).parent;
    }
    for (int32_t i = 0; i < count; ++i)
        if (!s.Push(cls)) return false;
    return true;
}

// Must pass before an operand is read. Convert has checked that the instruction's whole length
// lies in the code, but an instruction without the operand flag has no operand behind its word.
bool NeedOperand(Checker& c, uint32_t word, int32_t offset, int minSize) {
    if (!(word & VM_FLAG_OPERAND) || VM_OperandSizes[VM_Type1(word)] < minSize)
        return c.Fail("at offset %d: %s needs an operand", offset, VM_OpcodeName((uint8_t)(word >> 24)));
    return true;
}

bool BranchTarget(Checker& c, uint32_t word, int32_t offset, int32_t* target) {
    // The distance is counted in words from the jump itself, so a distance of -2 at offset 8 leads
    // to 0. The sum is made in 64 bits so that a large distance cannot wrap around into the block.
    int64_t t = (int64_t)offset + (int64_t)VM_BranchOffset(word) * 4;
    // A target equal to the size is the end of the block and is allowed. It has no instruction in
    // indexOf, hence the separate test for targets below the size.
    if (t < 0 || t > c.buffer->size) return c.Fail("at offset %d: a jump past the block (to %lld)", offset, (long long)t);
    if (t < c.buffer->size && c.indexOf[(size_t)(t >> 2)] < 0)
        return c.Fail("at offset %d: a jump into the middle of an instruction (to %lld)", offset, (long long)t);
    *target = (int32_t)t;
    return true;
}

// The effect of the instruction at offset on the stack node.
bool StepInstruction(Checker& c, int32_t offset, int32_t node, Step* step) {
    // Mirrors what each handler takes from and leaves on the stack, so a change to a handler's
    // stack use needs the same change here. The step is complete only when true is returned.
    const uint8_t* code = c.buffer->code;
    uint32_t word;
    memcpy(&word, code + offset, 4);
    const uint8_t* operand = code + offset + 4;
    bool hasOperand = (word & VM_FLAG_OPERAND) != 0;
    int op = VM_Opcode(word);
    int t1 = VM_Type1(word), t2 = VM_Type2(word);
    int c1 = VM_ClassOfType(t1), c2 = VM_ClassOfType(t2);
    StepBuilder s(c, node, offset);
    switch (op) {
    case VM_PUSH:
        if (t1 == VM_TYPE_VARIABLE) {
            uint32_t ref = hasOperand ? Operand_U32(operand) : kNoOperandReference;
            if (!PopReference(c, s, word, ref, hasOperand, offset) || !s.Push(VM_CLASS_VALUE)) return false;
        } else if (t1 == VM_TYPE_IMMEDIATE) {
            if (!s.Push(VM_CLASS_N4)) return false;
        } else if (t1 <= 7) {
            if (!NeedOperand(c, word, offset, 4)) return false;
            if (t1 == VM_TYPE_STRING && Operand_U32(operand) >= VM_StringTableCount())
                return c.Fail("at offset %d: string %u is not in the string table", offset, Operand_U32(operand));
            // Type 7 gives a string here, whereas dup, arithmetic, set and ret treat it as having
            // no value.
            if (!s.Push(t1 == 7 ? VM_CLASS_STRING : c1)) return false;
        }
        break;
    case VM_PUSH_LOCAL:
    case VM_PUSH_GLOBAL:
    case VM_PUSH_BUILTIN: {
        if (!NeedOperand(c, word, offset, 4)) return false;
        int32_t id = (int32_t)(Operand_U32(operand) & 0x0fffffffu);
        // Passing an unknown target keeps the exception for target -13 out, and the lower bound
        // refuses built-in ids, so a local or global push must name a user slot.
        if (op != VM_PUSH_BUILTIN && (id < VARIABLE_USER_BASE || !VariableIdOk(id, 0, false)))
            return c.Fail("at offset %d: variable %d is not in the variable tables", offset, id);
        if (!s.Push(VM_CLASS_VALUE)) return false;
        break;
    }
    case VM_PUSH_IMMEDIATE:
        if (!s.Push(VM_CLASS_N4)) return false;
        break;
    case VM_POP: {
        uint32_t ref = hasOperand ? Operand_U32(operand) : kNoOperandReference;
        // An operand narrower than 4 bytes cannot hold a reference word, so the instruction is
        // treated as one that has none.
        if (hasOperand && VM_OperandSizes[t1] < 4) ref = kNoOperandReference;
        if (t1 == VM_TYPE_VARIABLE) {
            // The reference lies above the stored value here, so it is popped first. The int32
            // form below has them the other way round.
            if (!PopReference(c, s, word, ref, hasOperand && VM_OperandSizes[t1] >= 4, offset)) return false;
            if (t2 == 8) {
                if (!s.Push(VM_CLASS_VALUE)) return false;
            } else if (t2 != 9) {
                int vc = StoredValueClass(t2);
                if (vc < 0) return c.Fail("at offset %d: pop stores a value of type %d", offset, t2);
                if (!s.Pop(vc)) return false;
            }
        } else if (t1 == VM_TYPE_INT32) {
            int vc = StoredValueClass(t2);
            if (vc < 0) return c.Fail("at offset %d: pop stores a value of type %d", offset, t2);
            if (!s.Pop(vc) || !PopReference(c, s, word, ref, hasOperand, offset)) return false;
        } else if (t1 == VM_TYPE_IMMEDIATE) {
            if (!Rotate(c, s, word, offset, step)) return false;
        } else {
            return c.Fail("at offset %d: a malformed pop", offset);
        }
        break;
    }
    case VM_DUP:
        if (!Dup(c, s, word, offset)) return false;
        break;
    case VM_CONV: {
        if (c1 < 0 || t1 == 7) return c.Fail("at offset %d: conv from type %d", offset, t1);
        // The two flag bits override the types: 0x100 gives a 4-byte number, 0x200 a variable
        // value, and 0x100 wins if both are set. The class -1 or lower from the type table means
        // there is no such conversion.
        int result = (word & 0x100) ? VM_CLASS_N4 : (word & 0x200) ? VM_CLASS_VALUE : VM_ConvResultClass(word);
        if (result < 0) return c.Fail("at offset %d: conv from type %d to type %d", offset, t1, t2);
        if (!s.Pop(c1) || !s.Push(result)) return false;
        break;
    }
    case VM_MUL: case VM_DIV: case VM_REM: case VM_MOD: case VM_ADD: case VM_SUB: case VM_AND: case VM_OR:
    case VM_XOR: case VM_SHL: case VM_SHR: {
        int result = VM_ArithResultClass(op, word);
        if (result < 0)
            return c.Fail("at offset %d: %s of types %d and %d", offset, VM_OpcodeName((uint8_t)(word >> 24)), t2, t1);
        // The first type describes the top entry, the right-hand operand, and the second type the
        // one below it.
        if ((t1 != 7 && !s.Pop(c1)) || (t2 != 7 && !s.Pop(c2)) || !s.Push(result)) return false;
        break;
    }
    case VM_NEG: case VM_NOT: {
        if (t1 == 7 || c1 < 0) break;   // no value: unchanged
        int result = VM_ArithResultClass(op, word);
        if (result < 0) return c.Fail("at offset %d: %s of type %d", offset, VM_OpcodeName((uint8_t)(word >> 24)), t1);
        if (!s.Pop(c1) || !s.Push(result)) return false;
        break;
    }
    case VM_SET:
        if ((t1 != 7 && !s.Pop(c1)) || (t2 != 7 && !s.Pop(c2)) || !s.Push(VM_CLASS_N4)) return false;
        break;
    case VM_B:
        if (!BranchTarget(c, word, offset, &step->branchTarget)) return false;
        step->fallsThrough = false;
        step->branchNode = s.node();
        break;
    case VM_BT:
    case VM_BF:
        // The condition is popped before the branch node is taken, so both ways out see the stack
        // without it.
        if (!s.Pop(VM_CLASS_N4) || !BranchTarget(c, word, offset, &step->branchTarget)) return false;
        step->branchNode = s.node();
        break;
    case VM_CALL: {
        int32_t argc = (int32_t)(word & 0xffff);
        if (hasOperand && t1 == VM_TYPE_INT32) {
            int32_t id = Operand_I32(operand);
            if (!CallIdOk(id)) return c.Fail("at offset %d: call of function %d, which is not in the function tables", offset, id);
        } else if (!hasOperand && t1 == VM_TYPE_VARIABLE) {
            // A call through a value takes two variable values above the arguments; the direct
            // form has its function id in the operand and takes none.
            if (!s.Pop(VM_CLASS_VALUE) || !s.Pop(VM_CLASS_VALUE)) return false;
        } else {
            return c.Fail("at offset %d: a call of type %d", offset, t1);
        }
        // Arguments are variable values whatever the function, and one result replaces them: with
        // argc 2 on a stack of 5 entries, the direct form leaves 4.
        for (int32_t i = 0; i < argc; ++i)
            if (!s.Pop(VM_CLASS_VALUE)) return false;
        if (!s.Push(VM_CLASS_VALUE)) return false;
        break;
    }
    case VM_PUSHENV:
        // Bit 23 selects a form that takes a variable value and has no jump. In the other form the
        // environment is already pushed when the jump leaves, so the popenv at its target finds it
        // on that path too.
        if (!s.Pop((word & 0x800000) ? VM_CLASS_VALUE : VM_CLASS_N4) || !s.Push(VM_CLASS_ENV)) return false;
        if (!(word & 0x800000)) {
            if (!BranchTarget(c, word, offset, &step->branchTarget)) return false;
            step->branchNode = s.node();
        }
        break;
    case VM_POPENV: {
        if (s.node() <= 0 || c.Node(s.node()).cls != VM_CLASS_ENV)
            return c.Fail("at offset %d: popenv without an instance environment", offset);
        // The value 0xF0 marks a popenv without a jump, so its distance bits are not read as a
        // target. Convert makes the same exception.
        if (((word >> 16) & 0xff) != 0xF0) {
            if (!BranchTarget(c, word, offset, &step->branchTarget)) return false;
            // The jump back for the next instance keeps the environment on the stack, while the
            // fallthrough below has it removed.
            step->branchNode = s.node();
        }
        s.Pop(VM_CLASS_ENV);
        break;
    }
    case VM_RET:
        if (t1 != VM_TYPE_IMMEDIATE && t1 != 7 && c1 >= 0 && !s.Pop(c1)) return false;
        step->fallsThrough = false;
        break;
    case VM_EXIT:
        step->fallsThrough = false;
        break;
    case VM_POPZ:
    case VM_BREAK:
        if ((word >> 24) == 0xFF) {
            // This check looks at the index and leaves it on the stack, so nothing is popped.
            if ((int16_t)(word & 0xffff) == -1 && (s.node() <= 0 || c.Node(s.node()).cls != VM_CLASS_N4))
                return c.Fail("at offset %d: an index check without an index", offset);
        } else if (t1 != 7 && c1 >= 0 && !s.Pop(c1)) {
            return false;
        }
        break;
    default:
        break;
    }
    step->after = s.node();
    return true;
}

// Floods the stack classes from a root; on failure the instructions it reached are forgotten again.
bool Flood(Checker& c, int32_t rootIndex, int32_t rootNode, std::vector<int32_t>* touched) {
    // Each instruction enters the list when it is first reached and not again, so loops end: the
    // jump back only has its stack compared with the recorded one.
    std::vector<std::pair<int32_t, int32_t>> work;   // (instruction, node)
    VMBufferCheck* k = c.check;
    auto arrive = [&](int32_t index, int32_t node, int32_t from) -> bool {
        if (index == c.count) {   // the end of the block
            // The end of the block has its own node, as it has no instruction to record one for.
            // All exits must agree on it, and the -1 in touched lets Forget undo it.
            if (k->exitNode < 0) {
                k->exitNode = node;
                touched->push_back(-1);
                return true;
            }
            if (!c.Equal(k->exitNode, node)) return c.Fail("at offset %d: the stack differs on the paths that leave the block", from);
            return true;
        }
        int32_t& before = k->before[(size_t)index];
        if (before < 0) {
            before = node;
            touched->push_back(index);
            work.push_back({index, node});
            return true;
        }
        if (!c.Equal(before, node))
            return c.Fail("at offset %d: the stack differs on the paths into it", k->offsets[(size_t)index]);
        return true;
    };
    if (!arrive(rootIndex, rootNode, 0)) return false;
    while (!work.empty()) {
        // The pair is copied out before pop_back removes it from the list.
        auto [index, node] = work.back();
        work.pop_back();
        int32_t offset = k->offsets[(size_t)index];
        Step step;
        if (!StepInstruction(c, offset, node, &step)) return false;
        k->after[(size_t)index] = step.after;
        // The handler array must exist before any flood, because the results of the step go
        // straight into it.
        c.buffer->handlers[index].aux = step.aux;
        c.buffer->handlers[index].aux2 = step.aux2;
        if (step.branchTarget >= 0) {
            // A jump to the end becomes index count, which arrive treats as leaving the block. A
            // last instruction that falls through gets the same index from index + 1.
            int32_t target = step.branchTarget == c.buffer->size ? c.count : c.indexOf[(size_t)(step.branchTarget >> 2)];
            if (!arrive(target, step.branchNode, offset)) return false;
        }
        if (step.fallsThrough && !arrive(index + 1, step.after, offset)) return false;
    }
    return true;
}

// Undoes the records of one failed flood and leaves those of earlier floods alone. Flood does not
// call this itself; the caller does when it wants to carry on. Nodes that were added stay in the
// list without being referred to.
void Forget(Checker& c, const std::vector<int32_t>& touched) {
    for (int32_t index : touched) {
        if (index < 0) {
            c.check->exitNode = -1;
        } else {
            c.check->before[(size_t)index] = -1;
            c.check->after[(size_t)index] = -1;
        }
    }
}

// Picks a special handler for common forms and the opcode's table entry for the rest. It runs
// before the instruction's own fields are checked, so the choice means nothing until Convert has
// succeeded.
VMHandler ChooseHandler(uint32_t word, const uint8_t* operand) {
    int op = VM_Opcode(word);
    if (op == VM_POP && VM_Type1(word) == VM_TYPE_VARIABLE && VM_Type2(word) == VM_TYPE_VARIABLE &&
        (int16_t)(word & 0xffff) == -7 && (word & VM_FLAG_OPERAND))
        return VM_PopLocalFast;
    // The mask leaves out the forms with flag 0x100 or 0x200, which give a different result from
    // the plain conversion.
    if (op == VM_CONV && (word & 0xf00) == 0 && ((word >> 16) & 0xff) == 0x52) return VM_ConvIntToVarFast;
    if (op == VM_CALL && VM_Type1(word) == VM_TYPE_INT32 && (word & VM_FLAG_OPERAND)) {
        // Built-in functions and scripts have handlers of their own. Extension ids and the
        // script-execute id go to the general call.
        int32_t id = Operand_I32(operand);
        if (id < CALL_ID_SCRIPT_BASE) return VM_CallBuiltinFast;
        if (id >= CALL_ID_EXTENSION_BASE || id == CALL_ID_SCRIPT_EXECUTE) return DoCall;
        return VM_CallScriptFast;
    }
    return VM_HandlerTable[op];
}

// Runs of instructions that a fused handler does in one step (see vm_fused.cpp); only
// instructions every path reaches with the checked stack take part.
void Fuse(VMBuffer* b) {
    // Replaces the handler of the first instruction of a run and leaves the others as they are, so
    // a jump to a later instruction of the run still executes it in the normal way. Needs count,
    // index and check to be set already.
    VMInstruction* in = b->handlers;
    for (int32_t i = 0; i + 1 < b->count; ++i) {
        if (!b->check->Runs(i)) continue;
        uint32_t w = in[i].word;
        int op = VM_Opcode(w);
        int mode = (int)((w >> 8) & 0xf);
        int next = VM_Opcode(in[i + 1].word);
        if (op == VM_SET && mode >= 1 && mode <= 6 && VM_Type2(w) == VM_TYPE_VARIABLE && (next == VM_BT || next == VM_BF) &&
            b->check->Runs(i + 1)) {
            int64_t target = (int64_t)in[i + 1].offset + (int64_t)VM_BranchOffset(in[i + 1].word) * 4;
            in[i].handler = VM_SetBranchFast;
            // The jump target is stored as an instruction index, with count for the end of the
            // block. Convert has checked every branch, so the index found here is not -1.
            in[i].aux = target >= b->size ? b->count : b->index[target >> 2];
            in[i].aux2 = next == VM_BT ? 1 : 0;
            continue;
        }
        // push.l x; push.e n or push.i n; add.i.v; pop.v.v local x
        if (op == VM_PUSH_LOCAL && i + 3 < b->count) {
            uint32_t push = in[i + 1].word, add = in[i + 2].word, pop = in[i + 3].word;
            bool small = (VM_Opcode(push) == VM_PUSH_IMMEDIATE) ||
                         (VM_Opcode(push) == VM_PUSH && VM_Type1(push) == VM_TYPE_IMMEDIATE);
            // The push runs, so the check has already made sure that it has an operand to read.
            // The store below must name this same variable with no array index and a target fixed
            // in the instruction.
            uint32_t x = Operand_U32(b->code + in[i].offset + 4);
            bool store = VM_Opcode(pop) == VM_POP && VM_Type1(pop) == VM_TYPE_VARIABLE && VM_Type2(pop) == VM_TYPE_VARIABLE &&
                         (int16_t)(pop & 0xffff) == -7 && (pop & VM_FLAG_OPERAND) &&
                         Operand_U32(b->code + in[i + 3].offset + 4) == (0xA0000000u | (x & 0x0fffffffu));
            if (small && VM_Opcode(add) == VM_ADD && ((add >> 16) & 0xff) == 0x52 && (add & 0xf00) == 0 && store &&
                b->check->Runs(i + 1) && b->check->Runs(i + 2) && b->check->Runs(i + 3)) {
                in[i].handler = VM_LocalAddFast;
                // The constant is sign-extended from 16 bits: 0xFFFF becomes -1, so this form also
                // covers counting down.
                in[i].aux = (int16_t)(push & 0xffff);
            }
        }
    }
}

}  // namespace

VMBuffer::~VMBuffer() {
    // Erased first, so that no lookup goes through arrays that are about to be freed. For a buffer
    // that was not converted this does nothing, and the frees below accept null.
    LiveBuffers().erase(this);
    free(handlers);
    free(index);
    free(entries);
    delete check;
    if (ownsCode) free(code);
}

// Adds a root from which paths are followed; a repeated offset is ignored. Entries must be added
// before Convert, which returns at once for a converted buffer and would not look at new ones.
void VMBuffer::AddEntry(int32_t offset) {
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i] == offset) return;
    entries = (int32_t*)realloc(entries, sizeof(int32_t) * (size_t)(entryCount + 1));
    entries[entryCount++] = offset;
}

// Makes a buffer with its own copy of the code, so the caller may release the original. A negative
// size is treated as empty. The block is neither checked nor converted until Convert is called.
VMBuffer* VMBuffer_Create(const uint8_t* code, int32_t size, const char* name) {
    VMBuffer* b = new VMBuffer;
    if (size < 0) size = 0;
    // The 4 extra bytes keep the allocation from being empty when the size is 0.
    b->code = (uint8_t*)malloc((size_t)size + 4);
    if (size) memcpy(b->code, code, (size_t)size);
    b->size = size;
    b->ownsCode = true;
    b->name = name ? name : "";
    return b;
}

// Works in passes: number the instructions, fill in the handlers and check fixed fields, flood
// from the entries, try unreached code as catch blocks, then fuse. The object takes its check and
// count only on success; on failure it goes back to unconverted and the reason says why.
bool VMBuffer::Convert(char* reason, size_t reasonSize) {
    if (handlers) return true;
    char scratch[256];
    if (!reason || reasonSize == 0) {
        reason = scratch;
        reasonSize = sizeof scratch;
    }
    reason[0] = 0;
    Checker c{this, new VMBufferCheck, reason, reasonSize};
    if (size < 0 || (size & 3)) {
        delete c.check;
        return c.Fail("the code is %d bytes, not whole words", size);
    }
    // Count the instructions and check each one's operand lies inside the code.
    c.indexOf.assign((size_t)(size / 4) + 1, -1);
    // The first pass only numbers instructions, because the second one checks forward jumps and
    // needs every start to be known.
    for (int32_t pc = 0; pc < size;) {
        uint32_t word;
        memcpy(&word, code + pc, 4);
        int32_t length = VM_InstructionSize(word);
        if (length > size - pc) {
            delete c.check;
            return c.Fail("at offset %d: the operand runs past the end of the code", pc);
        }
        // For a 12-byte block with a 4-byte and then an 8-byte instruction this gives 0, 1, -1,
        // and the entry for the end at index[3] is set to 2 below.
        c.indexOf[(size_t)(pc >> 2)] = c.count++;
        pc += length;
    }
    // One more slot than there are instructions; it is filled at the end as the place where jumps
    // to the end of the block land.
    handlers = (VMInstruction*)calloc((size_t)c.count + 1, sizeof(VMInstruction));
    index = (int32_t*)malloc(sizeof(int32_t) * ((size_t)(size / 4) + 1));
    for (size_t i = 0; i < c.indexOf.size(); ++i) index[i] = c.indexOf[i];
    index[size / 4] = c.count;
    VMBufferCheck* k = c.check;
    // Node 0, the empty stack. Walks stop at it, so it must be the first node added.
    k->nodes.push_back(VMStackNode{-1, 0, 0, 0});
    k->before.assign((size_t)c.count, -1);
    k->after.assign((size_t)c.count, -1);
    k->offsets.resize((size_t)c.count);
    bool ok = true;
    for (int32_t pc = 0, i = 0; pc < size; ++i) {
        uint32_t word;
        memcpy(&word, code + pc, 4);
        k->offsets[(size_t)i] = pc;
        handlers[i].word = word;
        handlers[i].size = VM_InstructionSize(word);
        handlers[i].offset = pc;
        handlers[i].handler = ChooseHandler(word, code + pc + 4);
        // Fields every instruction must have right whether or not a path reaches it.
        int op = VM_Opcode(word);
        bool branches = op == VM_B || op == VM_BT || op == VM_BF || op == VM_POPENV ||
                        (op == VM_PUSHENV && !(word & 0x800000));
        if (branches && !(op == VM_POPENV && ((word >> 16) & 0xff) == 0xF0)) {
            int32_t target;
            if (!BranchTarget(c, word, pc, &target)) ok = false;
        }
        // The test of ok keeps an earlier branch failure from having its message overwritten.
        if (ok && op == VM_CALL && (word & VM_FLAG_OPERAND) && VM_Type1(word) == VM_TYPE_INT32 &&
            !CallIdOk(Operand_I32(code + pc + 4))) {
            c.Fail("at offset %d: call of function %d, which is not in the function tables", pc, Operand_I32(code + pc + 4));
            ok = false;
        }
        if (!ok) break;
        pc += handlers[i].size;
    }
    // Paths from every entry of the block.
    if (ok) {
        // Without explicit entries the block starts at its first instruction. For an empty block
        // that offset equals the size, so the root below is the end itself and the conversion
        // succeeds with no instructions.
        if (entryCount == 0) AddEntry(0);
        for (int32_t e = 0; e < entryCount && ok; ++e) {
            int32_t entry = entries[e];
            if (entry < 0 || entry > size || (entry < size && c.indexOf[(size_t)(entry >> 2)] < 0)) {
                c.Fail("the entry offset %d is not an instruction of the block", entry);
                ok = false;
                break;
            }
            int32_t root = entry == size ? c.count : c.indexOf[(size_t)(entry >> 2)];
            std::vector<int32_t> touched;
            // Entries start with an empty stack and share one set of records, so two entries whose
            // paths meet with different stacks make the conversion fail.
            ok = Flood(c, root, 0, &touched);
        }
    }
    // Code no path reaches may be a catch block, entered with the exception value on the stack;
    // what cannot be run that way is left unrun.
    if (ok) {
        // A catch attempt that fails writes a message although the conversion still succeeds, so
        // the current text is kept and put back after the loop.
        char kept[256];
        snprintf(kept, sizeof kept, "%s", reason);
        for (int32_t i = 0; i < c.count; ++i) {
            // Skips code reached from an entry or by an earlier attempt of this loop, so one
            // attempt can cover many later instructions.
            if (k->before[(size_t)i] >= 0) continue;
            // A catch block begins where the code before it cannot go on.
            if (i > 0) {
                int prev = VM_Opcode(handlers[i - 1].word);
                if (prev != VM_B && prev != VM_RET && prev != VM_EXIT) continue;
            }
            std::vector<int32_t> touched;
            // An attempt also fails if it runs into code already reached with a different stack.
            // Forget then clears just the records this attempt made, and those instructions stay
            // marked as not reached.
            if (!Flood(c, i, c.Push(0, VM_CLASS_VALUE), &touched)) Forget(c, touched);
        }
        snprintf(reason, reasonSize, "%s", kept);
    }
    if (!ok) {
        // Setting the pointers to null matters: Convert takes a non-null handlers as already
        // converted, and the destructor would free them a second time.
        free(handlers);
        free(index);
        handlers = nullptr;
        index = nullptr;
        delete c.check;
        return false;
    }
    count = c.count;
    // Counted in native bytes. Catch attempts that were forgotten may have raised it, so it is an
    // upper bound and not always the exact depth.
    maxStack = c.maxNative;
    check = k;
    // The slot for the end of the block has a null handler and the code size as its offset.
    handlers[count].handler = nullptr;
    handlers[count].offset = size;
    Fuse(this);
    LiveBuffers().insert(this);
    return true;
}

// A breakpoint address must be the start of an instruction that runs in a converted block.
bool VMBuffer_IsInstruction(const uint8_t* address) {
    for (const VMBuffer* b : LiveBuffers()) {
        if (address < b->code || address >= b->code + b->size) continue;
        int32_t offset = (int32_t)(address - b->code);
        if (offset & 3) return false;
        // An offset in the middle of an instruction has index -1 and is refused. In a block with a
        // 4-byte and then an 8-byte instruction, offsets 0 and 4 can be accepted but 8 cannot.
        int32_t i = b->index[offset >> 2];
        return i >= 0 && b->check->Runs(i);
    }
    return false;
}
