// The object model's errors as the interpreter raises them: a TypeError or ReferenceError object
// when the object model makes one, else the message itself is thrown.
#include <cstdarg>
#include <cstdio>

#include "vm/vm_private.h"

namespace {
void Throw(void (*hook)(const char*), const char* format, va_list args) {
    char message[1024];
    vsnprintf(message, sizeof message, format, args);
    if (hook) {
        hook(message);
        return;
    }
    RValue text = RValue_Undefined();
    RValue_InitString(&text, message);
    VM_Throw(&text);
    RValue_Free(&text);
}
}  // namespace

void VM_ThrowTypeError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Throw(Value_ObjectHooks.throwTypeError, format, args);
    va_end(args);
}

void VM_ThrowReferenceError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Throw(Value_ObjectHooks.throwReferenceError, format, args);
    va_end(args);
}
