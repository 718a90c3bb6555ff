// Message boxes on SDL, parented to the game window so that they stay in front of it.
#include <SDL.h>

#include <vector>

#include "platform/message_box.h"
#include "platform/window.h"

// Fills SDL's message box structures from plain strings and waits until the box is answered, and
// passes text to SDL's clipboard. Both functions first check that a window or the video subsystem
// exists, and report failure by their return value instead of raising an error.
int Platform_MessageBox(const char* caption, const char* text, const char* const* buttons, int count, bool warning) {
    if (!Window_Exists() || count <= 0) return -1;
    std::vector<SDL_MessageBoxButtonData> data((size_t)count);
    for (int i = 0; i < count; ++i) {
        data[(size_t)i].flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        // Ids equal the position in the array, so pressing the second label returns 1.
        data[(size_t)i].buttonid = i;
        data[(size_t)i].text = buttons[i];
    }
    SDL_MessageBoxData box{};
    box.flags = warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    box.window = (SDL_Window*)Window_GetNativeHandle();
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = count;
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed;
}

bool Platform_SetClipboardText(const char* text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text ? text : "") == 0;
}
