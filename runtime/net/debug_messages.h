// The remote debugger's message queue: short texts the runtime queues for a debugger (game
// flow, graphics). Messages are queued whether or not a debugger is connected; past 4096 queued
// the queue drops new ones and remembers that it did. Version-2 game data only, and never when
// the game data's quiet byte is set.
#pragma once
#include <cstdint>

enum DebugMessageType : int32_t { DEBUG_MESSAGE_GENERAL = 1, DEBUG_MESSAGE_FLOW = 2, DEBUG_MESSAGE_GRAPHICS = 4 };

struct DebugMessage {
    int32_t type;
    char* text;   // owned
};

void Debug_AddMessage(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Debug_MessageCount();
const DebugMessage* Debug_GetMessage(int index);
bool Debug_MessagesOverflowed();
// Frees every queued message and clears the overflow mark (what the update command does once sent).
void Debug_ClearMessages();
