// The object model's comparisons (==, === and the relational ones), the "tz" object through which
// scripts reach the runtime's builtins, globals and global builtin variables, and the accessor
// members that give each game instance its builtin variables.
#include <cmath>
#include <cstring>
#include <vector>

#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/variables.h"

namespace {

// The builtin variables that belong to no instance: they reach scripts through "tz" and are not
// accessor members of instances.
const char* const kGlobalBuiltinVariables[] = {
    "application_surface", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument_count", "argument_relative", "async_load",
    "background_alpha", "background_blend", "background_color", "background_colour", "background_foreground",
    "background_height", "background_hspeed", "background_htiled", "background_index", "background_showcolor",
    "background_showcolour", "background_visible", "background_vspeed", "background_vtiled", "background_width",
    "background_x", "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width",
    "caption_health", "caption_lives", "caption_score", "current_day", "current_hour", "current_minute",
    "current_month", "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite",
    "debug_mode", "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
    "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
    "game_save_id", "tessarine_version", "health", "instance_count", "instance_id", "keyboard_key",
    "keyboard_lastchar", "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton",
    "mouse_x", "mouse_y", "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null",
    "program_directory", "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent",
    "room_speed", "room_width", "score", "secure_mode", "show_health", "show_lives", "show_score",
    "temp_directory", "transition_color", "transition_kind", "transition_steps", "undefined", "view_angle",
    "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object",
    "view_surface_id", "view_camera", "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview",
    "view_xport", "view_xview", "view_yport", "view_yview",
};
// Further names an instance does not get as members.
const char* const kNotInstanceMembers[] = {"iap_data", "webgl_enabled", "working_directory"};

bool InList(const char* name, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!strcmp(list[i], name)) return true;
    return false;
}

bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; }

// Replaces v by its number; the status of the conversion.
int ToNumberInPlace(RValue* v) {
    RValue n = RValue_Real(0);
    int status = JS_ToNumber(&n, v, false);
    if (status == 0) {
        RValue_Free(v);
        *v = n.Kind() == VALUE_INT64 ? RValue_Real((double)n.v64) : n;
    }
    return status;
}

int ToPrimitiveInPlace(RValue* v) {
    RValue p = RValue_Undefined();
    int status = F_JS_ToPrimitive(&p, v, 0);
    if (status == 0) {
        RValue_Free(v);
        *v = p;
    } else {
        RValue_Free(&p);
    }
    return status;
}

int Fail(const char* message) {
    JS_ThrowTypeError(message);
    return JS_EXCEPTION;
}

int SameKindEquals(const RValue* a, const RValue* b) {
    switch (a->Kind()) {
    case VALUE_REAL: return !std::isnan(a->real) && a->real == b->real;
    case VALUE_STRING: return !strcmp(JS_Text(a), JS_Text(b));
    case VALUE_UNDEFINED: case VALUE_NULL: return 1;
    case VALUE_OBJECT: return a->obj == b->obj;
    case VALUE_BOOL: return a->real == b->real;
    default: return 0;
    }
}

int AbstractEquals(RValue* a, RValue* b, bool* equal) {
    for (;;) {
        uint32_t ka = a->Kind(), kb = b->Kind();
        if (ka == kb) {
            *equal = SameKindEquals(a, b) != 0;
            return 0;
        }
        int status;
        if (ka == VALUE_REAL && kb == VALUE_STRING) {
            if ((status = ToNumberInPlace(b)) != 0) return status == 2 ? 2 : Fail("Failed to convert right-hand-side of == to a number.");
        } else if (ka == VALUE_STRING && kb == VALUE_REAL) {
            if ((status = ToNumberInPlace(a)) != 0) return status == 2 ? 2 : Fail("Failed to convert left-hand-side of == to a number.");
        } else if ((ka == VALUE_UNDEFINED && kb == VALUE_NULL) || (ka == VALUE_NULL && kb == VALUE_UNDEFINED)) {
            *equal = true;
            return 0;
        } else if (ka == VALUE_BOOL) {
            if ((status = ToNumberInPlace(a)) != 0) return status == 2 ? 2 : Fail("Failed to convert left-hand-side of == to a number.");
        } else if (kb == VALUE_BOOL) {
            if ((status = ToNumberInPlace(b)) != 0) return status == 2 ? 2 : Fail("Failed to convert right-hand-side of == to a number.");
        } else if ((ka == VALUE_REAL || ka == VALUE_STRING) && kb == VALUE_OBJECT) {
            if ((status = ToPrimitiveInPlace(b)) != 0) return status == 2 ? 2 : Fail("Failed to convert right-hand-side of == to a primitive.");
        } else if (ka == VALUE_OBJECT && (kb == VALUE_REAL || kb == VALUE_STRING)) {
            status = ToPrimitiveInPlace(a);
            if (status == 1) status = ToPrimitiveInPlace(a);
            if (status != 0) return status == 2 ? 2 : Fail("Failed to convert left-hand-side of == to a primitive.");
        } else {
            *equal = false;
            return 0;
        }
        // A conversion that left an object would start the same step again.
        if (a->Kind() == VALUE_OBJECT && b->Kind() == VALUE_OBJECT && ka != kb) {
            *equal = false;
            return 0;
        }
    }
}

// The next UTF-8 code point of p (a stray byte stands for itself).
uint32_t NextCodePoint(const unsigned char*& p) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

int Hook_AbstractEquals(const RValue* x, const RValue* y) {
    RValue result = RValue_Real(0);
    int status = JS_AbstractEqualsStatus(&result, x, y);
    return status != 0 ? JS_EXCEPTION : (result.real != 0 ? 1 : 0);
}
int Hook_StrictEquals(const RValue* x, const RValue* y) { return JS_StrictEqualsModel(x, y) ? 1 : 0; }
int Hook_Relational(const RValue* x, const RValue* y, bool leftFirst) {
    RValue result = RValue_Undefined();
    int status = JS_LessThan(&result, x, y, leftFirst);
    if (status != 0) return JS_EXCEPTION;
    return result.Kind() == VALUE_UNDEFINED ? -1 : (result.real != 0 ? 1 : 0);
}

// The accessor objects of the instance members, one per builtin variable, shared by every
// instance: the pair is called with the instance it was read from.
std::vector<QxObjectBase*> g_instanceAccessors;
std::vector<const char*> g_instanceAccessorNames;

}  // namespace

int JS_AbstractEqualsStatus(RValue* result, const RValue* x, const RValue* y) {
    RValue a = RValue_Undefined(), b = RValue_Undefined();
    RValue_Copy(&a, x);
    RValue_Copy(&b, y);
    bool equal = false;
    int status = AbstractEquals(&a, &b, &equal);
    RValue_Free(&a);
    RValue_Free(&b);
    if (status == 0) {
        RValue_Free(result);
        *result = RValue_Real(equal ? 1.0 : 0.0);
    }
    return status;
}

bool JS_StrictEqualsModel(const RValue* x, const RValue* y) {
    uint32_t kx = x->Kind(), ky = y->Kind();
    if (IsNumberKind(kx) != IsNumberKind(ky) || (!IsNumberKind(kx) && kx != ky)) return false;
    switch (kx) {
    case VALUE_REAL: {
        double d = RValue_ToReal(y);
        return !std::isnan(x->real) && !std::isnan(d) && x->real == d;
    }
    case VALUE_STRING: return !strcmp(JS_Text(x), JS_Text(y));
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_OBJECT: return x->obj == y->obj;
    case VALUE_BOOL: return x->real == RValue_ToReal(y);
    default: return false;
    }
}

int JS_LessThan(RValue* result, const RValue* x, const RValue* y, bool leftFirst) {
    RValue px = RValue_Undefined(), py = RValue_Undefined();
    RValue_Copy(&px, x);
    RValue_Copy(&py, y);
    struct Release {
        RValue *a, *b;
        ~Release() { RValue_Free(a), RValue_Free(b); }
    } release{&px, &py};
    int first = ToPrimitiveInPlace(leftFirst ? &px : &py);
    int second = first == 0 ? ToPrimitiveInPlace(leftFirst ? &py : &px) : 0;
    if (first == 2 || second == 2) return 2;
    if (first == 1 || second == 1) {
        JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
        return 1;
    }
    RValue_Free(result);
    if (px.Kind() == VALUE_STRING && py.Kind() == VALUE_STRING) {
        const char *a = JS_Text(&px), *b = JS_Text(&py);
        size_t la = strlen(a), lb = strlen(b);
        bool less;
        if (lb <= la && !memcmp(a, b, lb)) less = false;
        else if (la < lb && !memcmp(a, b, la)) less = true;
        else {
            const unsigned char *p = (const unsigned char*)a, *q = (const unsigned char*)b;
            uint32_t ca, cb;
            do {
                ca = NextCodePoint(p);
                cb = NextCodePoint(q);
            } while (ca == cb && ca);
            less = ca < cb;
        }
        *result = RValue_Real(less ? 1.0 : 0.0);
        return 0;
    }
    int sx = ToNumberInPlace(&px), sy = sx == 0 ? ToNumberInPlace(&py) : 0;
    if (sx == 2 || sy == 2) return 2;
    double a = sx == 0 ? RValue_ToReal(&px) : NAN, b = sy == 0 ? RValue_ToReal(&py) : NAN;
    if (std::isnan(a) || std::isnan(b)) {
        *result = RValue_Undefined();
        return 0;
    }
    bool less;
    if (a == b) less = false;
    else if (a == INFINITY) less = false;
    else if (b == INFINITY) less = true;
    else if (b == -INFINITY) less = false;
    else if (a == -INFINITY) less = true;
    else less = a < b;
    *result = RValue_Real(less ? 1.0 : 0.0);
    return 0;
}

void JS_InstallComparisonHooks() {
    Value_ObjectHooks.abstractEquals = Hook_AbstractEquals;
    Value_ObjectHooks.strictEquals = Hook_StrictEquals;
    Value_ObjectHooks.abstractRelational = Hook_Relational;
}

bool BuiltinVariable_IsGlobal(const char* name) {
    return name && InList(name, kGlobalBuiltinVariables, sizeof kGlobalBuiltinVariables / sizeof *kGlobalBuiltinVariables);
}

int JS_GlobalBuiltinVariableCount() { return (int)(sizeof kGlobalBuiltinVariables / sizeof *kGlobalBuiltinVariables); }

void JS_BuildTzObject(QxObjectBase* global) {
    QxObjectBase* tz = JS_NewObject();
    RValue v;
    for (int id = 0, n = Function_Count(); id < n; ++id) {
        const RFunction* f = Function_Get(id);
        if (!f || !f->function) continue;
        JS_SetObject(&v, JS_NewFunction(f->function, f->argc));
        JS_AddMember(tz, f->name, &v, 1);
    }
    if (CInstance* g = Variable_GlobalObject()) {
        for (int32_t slot = 0, n = Variable_GlobalCount(); slot < n; ++slot) {
            const char* name = Variable_NameFromId(nullptr, -5, slot + VARIABLE_USER_BASE);
            if (!name || !*name || !strcmp(name, "global")) continue;
            RValue* cell = g->FindSlotByName(name);
            if (!cell || cell->Kind() == VALUE_UNSET) continue;
            JS_AddMember(tz, name, cell, 1);
        }
    }
    for (int id = 0, n = Variable_BuiltIn_Count(); id < n; ++id) {
        const BuiltinVariable* bv = Variable_BuiltIn_Get(id);
        if (!bv || !bv->name || !BuiltinVariable_IsGlobal(bv->name)) continue;
        JS_SetObject(&v, JS_NewNativeFunction(bv->getter, bv->setter));
        JS_AddMember(tz, bv->name, &v, 1);
    }
    JS_SetObject(&v, tz);
    JS_AddMember(global, "tz", &v, 1);
    // A name not found among the globals is looked for among the builtins.
    global->scope = tz;
    tz->scope = nullptr;
    GC_WriteBarrier(global, tz);
}

void JS_AddInstanceAccessors(CInstance* inst) {
    if (!inst || !JS_Builtins.objectPrototype) return;
    if (g_instanceAccessors.empty()) {
        for (int id = 0, n = Variable_BuiltIn_Count(); id < n; ++id) {
            const BuiltinVariable* bv = Variable_BuiltIn_Get(id);
            if (!bv || !bv->name || BuiltinVariable_IsGlobal(bv->name) ||
                InList(bv->name, kNotInstanceMembers, sizeof kNotInstanceMembers / sizeof *kNotInstanceMembers))
                continue;
            g_instanceAccessors.push_back(JS_NewNativeFunction(bv->getter, bv->setter));
            g_instanceAccessorNames.push_back(bv->name);
        }
    }
    // The members are reached through the default property hooks.
    if (!inst->getOwnProperty) inst->getOwnProperty = JS_DefaultGetOwnHook;
    if (!inst->defineProperty) inst->defineProperty = JS_DefaultPutHook;
    if (!inst->deleteProperty) inst->deleteProperty = JS_DeleteProperty;
    RValue v;
    for (size_t i = 0; i < g_instanceAccessors.size(); ++i) {
        JS_SetObject(&v, g_instanceAccessors[i]);
        JS_AddMember(inst, g_instanceAccessorNames[i], &v, 1);
    }
}

void JS_ForgetInstanceAccessors() {
    g_instanceAccessors.clear();
    g_instanceAccessorNames.clear();
}

void JS_CollectInstanceAccessorRoots(std::vector<QxObjectBase*>& roots) {
    roots.insert(roots.end(), g_instanceAccessors.begin(), g_instanceAccessors.end());
}
