/*
 * Holds formatted messages in one heap array, in the order they were added, each with its own copy
 * of the text. Adding grows the array, reading is by index from zero, and clearing frees it all
 * and restores the starting capacity.
 */
#include "net/debug_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/layers.h"
#include "core/game_data.h"

namespace {
constexpr int kMaxQueued = 4096;
constexpr size_t kMaxText = 512;

DebugMessage* g_messages = nullptr;
int g_count = 0;
int g_capacity = 64;
bool g_overflow = false;
}  // namespace

void Debug_AddMessage(int type, const char* format, ...) {
    if (!g_Version2 || g_Header.quiet) return;
    if (g_count >= kMaxQueued) {
        g_overflow = true;
        return;
    }
    if (!g_messages) {
        g_messages = (DebugMessage*)calloc((size_t)g_capacity, sizeof(DebugMessage));
    } else if (g_count + 1 >= g_capacity) {
        // Growth comes one slot early: with room for 64, the 64th message already doubles it to
        // 128.
        g_capacity *= 2;
        auto* grown = (DebugMessage*)realloc(g_messages, sizeof(DebugMessage) * (size_t)g_capacity);
        if (!grown) return;
        g_messages = grown;
    }
    if (!g_messages) return;
    // Longer texts are cut to 511 characters.
    char text[kMaxText];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[kMaxText - 1] = 0;
    g_messages[g_count].type = type;
    g_messages[g_count].text = strdup(text);
    ++g_count;
}

int Debug_MessageCount() { return g_count; }

// The pointer holds only until the next add, which may move the array, or the next clear.
const DebugMessage* Debug_GetMessage(int index) {
    return index >= 0 && index < g_count ? &g_messages[index] : nullptr;
}

bool Debug_MessagesOverflowed() { return g_overflow; }

void Debug_ClearMessages() {
    for (int i = 0; i < g_count; ++i) free(g_messages[i].text);
    free(g_messages);
    g_messages = nullptr;
    g_count = 0;
    g_capacity = 64;
    g_overflow = false;
}
