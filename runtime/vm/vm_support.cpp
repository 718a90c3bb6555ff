// Support routines of the handlers: typed stack values read into values, strings, the release of
// stack values and the string-to-number conversion with its error.
#include <cstdlib>
#include <cstring>

#include "script/code.h"
#include "vm/vm_check.h"
#include "vm/vm_private.h"

RefString* VM_NewStringN(const char* text, size_t length) { return RefString_New(text ? text : "", text ? length : 0); }

RefString* VM_NewString(const char* text) { return VM_NewStringN(text, text ? strlen(text) : 0); }

void VM_ReleaseString(RefString* s) {
    if (s) RefString_Release(s);
}

uint8_t* VM_ReadTyped(RValue* out, int type, uint8_t* p) {
    switch (type) {
    case VM_TYPE_REAL: out->real = Stack_Real(p); out->kind = VALUE_REAL; return p + VM_SLOT;
    case VM_TYPE_FLOAT: out->real = Stack_F32(p); out->kind = VALUE_REAL; return p + VM_SLOT;
    case VM_TYPE_INT32: out->real = Stack_I32(p); out->kind = VALUE_REAL; return p + VM_SLOT;
    case VM_TYPE_INT64: out->real = (double)Stack_I64(p); out->kind = VALUE_REAL; return p + VM_SLOT;
    case VM_TYPE_BOOL: out->real = Stack_I32(p) ? 1.0 : 0.0; out->kind = VALUE_BOOL; return p + VM_SLOT;
    case VM_TYPE_VARIABLE: memcpy(out, p, sizeof(RValue)); return p + VM_VALUE;
    case VM_TYPE_STRING: out->v64 = 0; out->str = Stack_String(p); out->kind = VALUE_STRING; return p + VM_SLOT;
    case 9: out->v64 = 0; out->kind = VALUE_UNDEFINED; return p;
    default: return p;
    }
}

uint8_t* VM_TypedToRValue(RValue* out, int type, uint8_t* position) { return VM_ReadTyped(out, type, position); }

void VM_ReleaseSlot(uint8_t* p, int cls) {
    switch (cls) {
    case VM_CLASS_STRING: {
        RefString* s = Stack_String(p);
        Stack_SetString(p, nullptr);
        VM_ReleaseString(s);
        break;
    }
    case VM_CLASS_VALUE: RValue_Clear(Stack_Value(p)); break;
    case VM_CLASS_ENV: {
        // The list form keeps the waiting instances in a block of its own.
        int32_t form;
        memcpy(&form, p, 4);
        if (form == -1) {
            void* list;
            memcpy(&list, p + 8, sizeof list);
            free(list);
            memset(p, 0, 16);
        }
        break;
    }
    default: break;
    }
}

void VM_ReleaseLeftovers(VMExec* state, uint8_t* sp, int32_t instructionIndex, bool after) {
    const VMBufferCheck* check = state->buffer ? state->buffer->check : nullptr;
    if (!check || instructionIndex < 0) return;
    int32_t node;
    if ((size_t)instructionIndex >= check->before.size()) node = check->exitNode;
    else node = after ? check->after[(size_t)instructionIndex] : check->before[(size_t)instructionIndex];
    for (uint8_t* p = sp; node > 0; node = check->nodes[(size_t)node].parent) {
        int cls = check->nodes[(size_t)node].cls;
        VM_ReleaseSlot(p, cls);
        p += VM_ClassWidth(cls);
    }
}

double VM_StringToReal(VMExec* state, const RefString* s, const char* message) {
    double value = 0;
    if (!VM_TextToReal(VM_StringText(s), &value, true)) {
        VM_Error(state, "%s", message);
        return 0;
    }
    return value;
}
