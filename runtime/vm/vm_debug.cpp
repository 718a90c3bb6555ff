// The debugger's side of the interpreter: the break instruction, the breakpoint table, the stores
// into data structures and the pick of an instance with the mouse.
#include <cstring>

#include "assets/layers.h"
#include "core/game_data.h"
#include "core/room.h"
#include "data/data.h"
#include "data/ds_containers.h"
#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_table.h"
#include "graphics/window_mapping.h"
#include "platform/window.h"
#include "script/code.h"
#include "script/instance.h"
#include "vm/vm_private.h"

// Serves the debugger: keeps a table of breakpoints, patches them into the code and runs the break
// instruction. Debug_AddBreakpoint saves the word at an address, VM_WriteBreakpoints puts a break
// word over it, and VM_RestoreSavedSlots brings the saved words back. VM_Break lifts the patches,
// runs the instruction that belongs at the address and writes the patches again. The rest stores
// values into data structures by position and picks the instance under the mouse. While this flag
// is set, no break words are written.
bool VM_BreakpointsSuspended = false;
// The id of the last picked instance, or -1 when the last click hit none.
int32_t Debug_PickedInstance = -1;
bool (*Debug_LeftButtonDown)() = nullptr;

namespace {
// An entry with a null address is free.
VMBreakpoint g_breakpoints[VM_BREAKPOINT_COUNT] = {};
bool g_initialised = false;
// The button state of the previous call, so that a held button picks only once.
bool g_lastLeft = false;

void Init() {
    if (g_initialised) return;
    for (VMBreakpoint& b : g_breakpoints) b = VMBreakpoint{0, nullptr, 0, nullptr};
    g_initialised = true;
}
}  // namespace

// Only fills the table; the code changes at the next VM_WriteBreakpoints. The condition is kept as
// a pointer, so its bytes must live as long as the entry. A full table ignores the request.
void Debug_AddBreakpoint(uint8_t* address, int32_t conditionSize, uint8_t* condition) {
    Init();
    // The address comes from the debugger's link: only an instruction of a loaded block takes one.
    if (!address || !VMBuffer_IsInstruction(address)) return;
    // A second entry for the same address could save the break word itself as the original
    // instruction.
    if (Debug_FindBreakpoint(address)) return;
    for (VMBreakpoint& b : g_breakpoints) {
        if (b.address) continue;
        b.address = address;
        b.conditionSize = conditionSize;
        b.condition = condition;
        memcpy(&b.savedWord, address, 4);
        return;
    }
}

VMBreakpoint* Debug_FindBreakpoint(const uint8_t* address) {
    Init();
    for (VMBreakpoint& b : g_breakpoints)
        if (b.address && b.address == address) return &b;
    return nullptr;
}

// Forgets the entries together with their saved words and leaves the code untouched, so patched
// words must be restored before this.
void Debug_ClearBreakpoints() {
    Init();
    for (VMBreakpoint& b : g_breakpoints) b = VMBreakpoint{0, nullptr, 0, nullptr};
}

void VM_ClearBreakpoint(const uint8_t* address) {
    if (VMBreakpoint* b = Debug_FindBreakpoint(address)) *b = VMBreakpoint{0, nullptr, 0, nullptr};
}

void VM_WriteBreakpoints() {
    Init();
    if (VM_BreakpointsSuspended) return;
    // The top byte 0xFF is the break opcode and the low half 0 is the field that VM_Break treats
    // as a breakpoint.
    const uint32_t word = 0xffff0000u;
    for (VMBreakpoint& b : g_breakpoints)
        if (b.address) memcpy(b.address, &word, 4);
}

void VM_RestoreSavedSlots() {
    Init();
    for (int i = VM_BREAKPOINT_COUNT - 1; i >= 0; --i)
        if (g_breakpoints[i].address) memcpy(g_breakpoints[i].address, &g_breakpoints[i].savedWord, 4);
}

uint8_t* VM_Break(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* state, bool stepBack) {
    (void)stepBack;   // the instruction run is always the one at the break's own address
    int16_t field = (int16_t)(word & 0xffff);
    // Field -1 is a check, not a stop: the index on top of the stack must lie from 0 to 31999. It
    // stays there for the instructions that follow.
    if (field == -1) {
        int32_t index = Stack_I32(sp);
        if (index < 0) VM_Error(state, "Array index must be positive");
        else if (index > 31999) VM_Error(state, "Array index must be < %d", 32000);
        return sp;
    }
    if (field != 0) return sp;
    uint8_t* address = const_cast<uint8_t*>(state->code) + state->current;
    VMBreakpoint* b = Debug_FindBreakpoint(address);
    bool pause = true;
    if (g_Version2 && b && b->condition && VM_DebuggerHooks.evaluateCondition) {
        // The condition runs with a clear error flag, and the earlier flag is put back afterwards.
        // A condition that raises an error pauses as if it were true.
        bool raised = Error_Raised;
        Error_Raised = false;
        pause = VM_DebuggerHooks.evaluateCondition(b->condition, b->conditionSize) || Error_Raised;
        Error_Raised = raised;
    }
    if (pause) {
        if (VM_DebuggerHooks.setPaused) VM_DebuggerHooks.setPaused();
        VM_NoteStepStart(state);
    }
    // The original words are back before the wait, so the code reads unpatched while the game is
    // paused.
    VM_RestoreSavedSlots();
    if (pause && VM_DebuggerHooks.waitWhilePaused) VM_DebuggerHooks.waitWhilePaused();
    // The instruction that stands at this address runs now. A break written in the code itself has
    // nothing under it and is not run again.
    int32_t i = state->index[state->current >> 2];
    const VMInstruction& in = state->handlers[i];
    if (!((in.word >> 24) == 0xFF && (int16_t)(in.word & 0xffff) == 0)) {
        // The position moves past the instruction before its handler runs, so a handler that
        // changes it, such as a jump, has the last word.
        state->pc = state->current + in.size;
        state->nextIndex = i + 1;
        sp = VM_HandlerTable[VM_Opcode(in.word)](in.word, sp, operand, state);
        VM_Current = state;
    }
    VM_WriteBreakpoints();
    return sp;
}

// ---- Stores into data structures ----

namespace {
// Returns true so that callers can join it to their own checks.
bool StoreInto(RValue* element, const RValue* value) {
    RValue_SetIndexed(element, value, ARRAY_INDEX_NONE);
    return true;
}
}  // namespace

bool Debug_SetListValue(int32_t index, int32_t position, const RValue* value) {
    CDS_List* list = g_DsLists.Get(index);
    RValue* element = list ? list->Get(position) : nullptr;
    return element && StoreInto(element, value);
}

bool Debug_SetMapValue(int32_t index, int32_t position, const RValue* value) {
    // Held for the whole walk and the store, so the node stays valid between them.
    DsLockGuard lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map || position < 0 || position >= map->Size()) return false;
    DsMapNode* node = map->FindFirst();
    // Positions follow the map's own iteration order: position 2 is reached by two steps from the
    // first node.
    for (int32_t k = 0; k < position && node; ++k) node = map->Next(node);
    return node && StoreInto(&node->value, value);
}

bool Debug_SetStackValue(int32_t index, int32_t position, const RValue* value) {
    CDS_Stack* stack = g_DsStacks.Get(index);
    if (!stack || position < 0 || position >= stack->Size()) return false;
    // Position 0 is the top of the stack: with three elements it is storage index 2.
    return StoreInto(&stack->Storage()[stack->Size() - 1 - position], value);
}

bool Debug_SetQueueValue(int32_t index, int32_t position, const RValue* value) {
    CDS_Queue* queue = g_DsQueues.Get(index);
    // Counted from the head; the last element is the one before the tail.
    if (!queue || position < 0 || position >= queue->Size()) return false;
    return StoreInto(&queue->Storage()[queue->HeadIndex() + position], value);
}

bool Debug_SetPriorityValue(int32_t index, int32_t position, const RValue* value) {
    CDS_Priority* priority = g_DsPriorities.Get(index);
    if (!priority || position < 0 || position >= priority->Size()) return false;
    // Position is the plain index into the stored values. The element's priority does not change.
    return StoreInto(&priority->Values()[position], value);
}

bool Debug_SetGridValue(int32_t index, int32_t column, int32_t row, const RValue* value) {
    CDS_Grid* grid = g_DsGrids.Get(index);
    if (!grid || !grid->Inside(column, row)) return false;
    return StoreInto(grid->Cell(column, row), value);
}

// ---- Picking an instance ----

void Debug_PickInstanceAt(bool leftDown, int windowX, int windowY) {
    // Acts only when the button changes, and of the two changes only the press goes on to pick.
    if (leftDown == g_lastLeft) return;
    g_lastLeft = leftDown;
    if (!leftDown) return;
    // Reset before the search, so a click on empty space or without a room leaves -1.
    Debug_PickedInstance = -1;
    int roomX = 0, roomY = 0;
    Window_PointToRoom(windowX, windowY, &roomX, &roomY);
    if (!Run_Room) return;
    // The first instance in the active list that contains the point wins, whatever is drawn on
    // top.
    for (CInstance* i = Run_Room->active.first; i; i = i->next) {
        if (i->flags & (INST_DEAD | INST_DEACTIVATED)) continue;
        if (i->CollisionPoint((float)roomX, (float)roomY, true)) {
            Debug_PickedInstance = i->id;
            return;
        }
    }
}

void Debug_PickInstanceAtMouse() {
    // Without a hook the button counts as up, so nothing is picked.
    bool down = Debug_LeftButtonDown ? Debug_LeftButtonDown() : false;
    Debug_PickInstanceAt(down, g_MainWindow.mouseX, g_MainWindow.mouseY);
}
