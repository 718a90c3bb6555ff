// The instruction encoding: operand sizes, stack widths, listing names and the handler table.
#include "vm/vm_private.h"

// Describes one instruction through tables and switches: the operand bytes after its word, the
// stack room of its type, its name in a listing and the handler that runs it. Operand size and
// stack width are separate lookups because they differ: type 5 has a 4-byte operand but fills 16
// bytes of stack. Type lookups answer unknown types with 0, an empty suffix or -1.
const int32_t VM_OperandSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

int VM_TypeStackWidth(int type) {
    switch (type) {
    case 0: case 3: return 8;
    case 5: return 16;
    case 1: case 2: case 4: case 6: return 4;
    default: return 0;
    }
}

int VM_ListOperandSize(int type) {
    switch (type) {
    case 0: case 3: return 8;
    case 1: case 2: case 4: case 5: case 6: return 4;
    default: return 0;
    }
}

// Matches the whole byte, not just its low five bits, so 0x45 and 0x05 keep separate names
// although both reduce to 5.
const char* VM_OpcodeName(uint8_t operationByte) {
    switch (operationByte) {
    case 0xC0: return "push";
    case 0x80: return "pushv";
    case 0xC1: return "push.l";
    case 0xC2: return "push.g";
    case 0xC3: return "push.b";
    case 0x84: return "push.i";
    case 0x45: return "pop";
    case 0x05: return "popv";
    case 0x86: return "dup";
    case 0x07: return "conv";
    case 0x08: return "mul";
    case 0x09: return "div";
    case 0x0A: return "rem";
    case 0x0B: return "mod";
    case 0x0C: return "add";
    case 0x0D: return "sub";
    case 0x0E: return "and";
    case 0x0F: return "or";
    case 0x10: return "xor";
    case 0x11: return "neg";
    case 0x12: return "not";
    case 0x13: return "shl";
    case 0x14: return "shr";
    case 0x15: return "set";
    case 0xB6: return "b";
    case 0xB7: return "bt";
    case 0xB8: return "bf";
    case 0xD9: case 0x99: return "call";
    case 0xBA: return "pushenv";
    case 0xBB: return "popenv";
    case 0x9C: return "ret";
    case 0x9D: return "exit";
    case 0x9E: return "popz";
    case 0xFF: return "break";
    default: return "unknown";
    }
}

const char* VM_TypeSuffix(int type) {
    static const char* const suffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                             ".~", ".u", "", "", "", "", "", ".e"};
    return (type >= 0 && type < 16) ? suffixes[type] : "";
}

int VM_ClassOfType(int type) {
    switch (type) {
    case 0: case 3: return VM_CLASS_N8;
    case 1: case 2: case 4: return VM_CLASS_N4;
    case 5: return VM_CLASS_VALUE;
    case 6: return VM_CLASS_STRING;
    default: return -1;
    }
}

// Every class but the value and the environment takes one VM_SLOT, so 4-byte and 8-byte numbers
// step the stack walk equally.
int32_t VM_ClassWidth(int cls) {
    switch (cls) {
    case VM_CLASS_VALUE: return VM_VALUE;
    case VM_CLASS_ENV: return VM_ENV;
    default: return VM_SLOT;
    }
}

// The order follows the low five bits of the opcode bytes: 0xB6 & 31 is 22, DoBranch, and 0xD9 and
// 0x99 both give 25, DoCall. Moving an entry changes what existing bytecode runs.
const VMHandler VM_HandlerTable[32] = {
    DoPush, DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop, DoDup, DoConv,
    DoMul, DoDiv, DoRem, DoMod, DoAdd, DoSub, DoAnd, DoOr,
    DoXor, DoNeg, DoNot, DoShl, DoShr, DoSet, DoBranch, DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv, DoPopEnv, DoRet, DoExit, DoPopNull, DoPopNull,
};
