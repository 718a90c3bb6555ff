/*
 * Keeps named constants in two parallel heap arrays that share one count, so index i in both
 * belongs to the same constant. Registration and definition both append through one function, and
 * lookup scans the arrays from the end. The version and external-library switches are read while
 * the builtins are registered, so they must be set before that.
 */
#include "script/constants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "assets/layers.h"
#include "core/options.h"

namespace {
char** g_names = nullptr;
RValue* g_values = nullptr;
int g_count = 0;
// The external-library switch: -steam, header bit 12, or a game launched by another game.
bool g_externalLibraries = false;
}

void Code_Constant_SetExternalLibraries(bool on) { g_externalLibraries = on; }

// Either array may move when it grows, so a pointer obtained from Code_Constant_Find holds only
// until the next addition. The name is duplicated, so the caller keeps ownership of its own
// string.
void Code_Constant_Add(const char* name, const RValue* value) {
    g_names = (char**)realloc(g_names, sizeof(char*) * (size_t)(g_count + 1));
    g_values = (RValue*)realloc(g_values, sizeof(RValue) * (size_t)(g_count + 1));
    g_names[g_count] = strdup(name ? name : "");
    RValue_Copy(&g_values[g_count], value);
    ++g_count;
}

void Code_Constant_AddReal(const char* name, double value) {
    RValue v = RValue_Real(value);
    Code_Constant_Add(name, &v);
}

// ASCII letters, digits and underscores only, with no leading digit: "_a1" passes, "1a" and "a-b"
// fail.
bool Code_Constant_IsValidName(const char* text) {
    if (!text || !*text) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(text[0])) return false;
    for (const char* p = text + 1; *p; ++p)
        if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
    return true;
}

bool Code_Constant_Define(const char* name) {
    // The unsigned cast keeps bytes above 127 from counting as blanks where char is signed; they
    // stay in the name and fail the validity check. A null or all-blank name trims to empty and
    // fails too.
    const char* start = name ? name : "";
    while (*start && (unsigned char)*start <= 32) ++start;
    size_t length = strlen(start);
    while (length > 0 && (unsigned char)start[length - 1] <= 32) --length;
    char* trimmed = strndup(start, length);
    bool ok = Code_Constant_IsValidName(trimmed);
    if (ok) {
        Code_Constant_AddReal(trimmed, 0);
    } else {
        char message[1024];
        snprintf(message, sizeof message, "Constant name %s  is not valid.", trimmed);
        // Without a display a message box is one line on standard error.
        fprintf(stderr, "%s\n", message);
    }
    free(trimmed);
    return ok;
}

const RValue* Code_Constant_Find(const char* text) {
    if (!text) return nullptr;
    // Going backwards lets a later definition hide an earlier one: after "Foo" then "FOO", both
    // spellings find the second.
    for (int i = g_count - 1; i >= 0; --i)
        if (!strcasecmp(g_names[i], text)) return &g_values[i];
    return nullptr;
}

bool Code_Constant_Prepare() {
    // Names defined before an invalid one stay in the table.
    for (int i = 0; i < g_Options.constantCount; ++i)
        if (!Code_Constant_Define(g_Options.constantNames ? g_Options.constantNames[i] : nullptr)) return false;
    return true;
}

void Code_Constant_RegisterBuiltins() {
#define CONSTANT(name, value) Code_Constant_AddReal(#name, value);
#define CONSTANT_TARGET(name, value) Code_Constant_AddReal(#name, value);
#define CONSTANT_AGAIN(name, value) Code_Constant_AddReal(#name, value);
#define CONSTANT_V2(name, value) if (g_Version2) Code_Constant_AddReal(#name, value);
#define CONSTANT_NOT_V2(name, value) if (!g_Version2) Code_Constant_AddReal(#name, value);
#define CONSTANT_NO_EXTERNAL(name, value) if (!g_externalLibraries) Code_Constant_AddReal(#name, value);
#include "script/builtin_constants.def"
#undef CONSTANT
#undef CONSTANT_TARGET
#undef CONSTANT_AGAIN
#undef CONSTANT_V2
#undef CONSTANT_NOT_V2
#undef CONSTANT_NO_EXTERNAL
    // The builtin library's own families (os_, device_, ds_type_ ...) are added here when it lands.
}

void Code_Constant_FreeAll() {
    for (int i = 0; i < g_count; ++i) {
        free(g_names[i]);
        RValue_Free(&g_values[i]);
    }
    free(g_names);
    free(g_values);
    // Clearing the pointers and count lets the table be filled again from empty.
    g_names = nullptr;
    g_values = nullptr;
    g_count = 0;
}

int Code_Constant_Count() { return g_count; }
