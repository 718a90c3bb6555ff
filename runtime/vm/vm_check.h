// What the one-time check of a code block records: the stack classes before and after every
// instruction, as chains of nodes shared between instructions. Private to runtime/vm.
#pragma once
#include <cstdint>
#include <vector>

struct VMStackNode {
    int32_t parent;   // -1 for the empty stack
    uint8_t cls;
    int32_t entries;  // values on the stack including this one
    int32_t native;   // bytes on the stack including this one
};

struct VMBufferCheck {
    std::vector<VMStackNode> nodes;   // node 0 is the empty stack
    std::vector<int32_t> before;      // per instruction: node before it, -1 when it never runs
    std::vector<int32_t> after;       // per instruction: node after it (the path that goes on)
    std::vector<int32_t> offsets;     // per instruction: its offset
    int32_t exitNode = -1;            // the stack when the block runs off its end (-1: never)

    bool Runs(int32_t instruction) const { return instruction >= 0 && (size_t)instruction < before.size() && before[(size_t)instruction] >= 0; }
};
