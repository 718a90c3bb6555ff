// The text entry of the input and login dialogs, drawn in the game window: a prompt, the typed text
// (and for a login a masked password), Return to confirm, Escape to cancel, Tab to change field.
#pragma once
#include <cstdint>
#include <string>

struct DialogEntry {
    bool active = false;
    bool confirmed = false;
    bool login = false;
    int field = 0;   // 0 the text (the user name of a login), 1 the password
    std::string caption, prompt, text, password;
};

void DialogEntry_KeyDown(DialogEntry* entry, int code);
void DialogEntry_AddChar(DialogEntry* entry, uint32_t character);
// Draws the entry over the window (filling the window first when covering is set).
void DialogEntry_Draw(const DialogEntry& entry, bool covering);
