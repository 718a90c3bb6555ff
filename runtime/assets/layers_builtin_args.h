// What the layer, tilemap and camera builtin files share (private to assets/): the builtin form,
// the wrong-count report, layer and element arguments, and result arrays.
#pragma once
#include <cstdint>
#include <cstdio>

#include "assets/layers.h"
#include "core/console.h"
#include "core/runtime_error.h"
#include "script/value.h"

#define LAYER_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// "<name>() - <what>" shown as a non-fatal error.
inline void Layer_ReportText(const char* name, const char* what) {
    char text[200];
    snprintf(text, sizeof text, "%s() - %s", name, what);
    Error_Display(text, false);
}

// True when the count is right; otherwise the builtin's wrong-count report.
inline bool Layer_CheckCount(int argc, int expected, const char* name) {
    if (argc == expected) return true;
    Layer_ReportText(name, "wrong number of arguments");
    return false;
}

// A string names a layer (first match, ASCII case ignored); anything else is its id.
inline CLayer* Layer_FromArg(CRoom* room, const RValue* args, int n) {
    if (!room) return nullptr;
    if (args[n].Kind() == VALUE_STRING) return Room_FindLayerByName(room, RValue_GetText(&args[n]));
    return Room_FindLayerById(room, Arg_GetInt32(args, n));
}

// The element of that id when it has the kind; null otherwise.
template <typename T>
inline T* Layer_ElementFromArg(CRoom* room, const RValue* args, int n, uint32_t kind, CLayer** layer = nullptr) {
    if (!room) return nullptr;
    CLayerElement* e = Room_FindElementById(room, Arg_GetInt32(args, n), layer);
    return e && e->kind == kind ? static_cast<T*>(e) : nullptr;
}

// The result becomes a new one-row array of the values.
inline void Layer_ResultArray(RValue& result, const double* values, int count) {
    RValue_Free(&result);
    result = RValue_Undefined();
    RValue_SetNewArray(&result);
    for (int i = 0; i < count; ++i) {
        RValue item = RValue_Real(values[i]);
        RefArray_SetValue(&result, &item, i);
    }
}

// The registrations of the layer area (layer_builtins.cpp, tilemap_builtins.cpp).
void Layer_RegisterTilemapFunctions();
