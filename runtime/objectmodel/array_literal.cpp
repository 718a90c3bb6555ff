/*
 * Fills a fresh array with the call's arguments, index for index, and registers that builtin by
 * name.
 */
#include "objectmodel/array_literal.h"

#include "script/builtins.h"
#include "script/value.h"

void JS_NewTSLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNewArray(&result);
    for (int i = 0; i < argc; ++i) RefArray_SetValue(&result, &args[i], i);
}

void JS_RegisterArrayLiteral() { Function_Add("@@NewTSLArray@@", JS_NewTSLArray, 0); }
