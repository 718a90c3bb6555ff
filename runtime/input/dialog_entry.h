// The dialogs drawn in the game window: the text entry of the input and login dialogs (a prompt,
// the typed text and for a login a masked password; Return to confirm, Escape to cancel, Tab to
// change field) and the message box (its text and an OK, closed by Return, Space, Escape or a
// pad's confirm button). Each stands in the middle of the window.
#pragma once
#include <cstdint>
#include <string>

struct DialogEntry {
    bool active = false;
    bool confirmed = false;
    bool login = false;
    bool message = false;   // a message box: no field, only OK
    int field = 0;   // 0 the text (the user name of a login), 1 the password
    std::string caption, prompt, text, password;
};

void DialogEntry_KeyDown(DialogEntry* entry, int code);
void DialogEntry_AddChar(DialogEntry* entry, uint32_t character);
// The OK of a message box was given (a pad's confirm button, a click on it): the box closes. An
// entry takes neither.
void DialogEntry_Confirm(DialogEntry* entry);
struct DialogRect {
    float x, y, w, h;
};
// Where the entry's panel stands in a window of that size, and a message box's OK in it, in the
// dialogs' font.
DialogRect DialogEntry_Panel(const DialogEntry& entry, float windowW, float windowH);
DialogRect DialogEntry_MessageButton(const DialogEntry& entry, float windowW, float windowH);
// Draws the entry over the window (filling the window first when covering is set).
void DialogEntry_Draw(const DialogEntry& entry, bool covering);
