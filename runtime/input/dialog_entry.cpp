// The in-window text entry: its keys and its picture.
#include "input/dialog_entry.h"

#include "assets/text_draw.h"
#include "graphics/batch.h"
#include "graphics/display.h"
#include "input/input_private.h"
#include "library/utf8.h"

namespace {
constexpr size_t ENTRY_MAX = 8193;   // the dialogs' text buffer less its terminator

std::string* Field(DialogEntry* e) { return e->login && e->field == 1 ? &e->password : &e->text; }

// Removes the last character (not the last byte) of UTF-8 text.
void EraseLast(std::string* text) {
    if (text->empty()) return;
    size_t i = text->size() - 1;
    while (i > 0 && ((unsigned char)(*text)[i] & 0xC0) == 0x80) --i;
    text->resize(i);
}

void Quad(float x1, float y1, float x2, float y2, uint32_t colour) {
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, WindowPixels_WhiteTexture(),
                                                        VERTEX_FORMAT_TEXTURED, 6);
    if (v) WindowPixels_Quad(v, x1, y1, x2, y2, colour);
}

// Text in one colour (0xBBGGRR), opaque.
void Text(float x, float y, const std::string& text, uint32_t colour) {
    Text_DrawColour(x, y, text.c_str(), -1, -1, colour, colour, colour, colour, 1.0f);
}
}  // namespace

void DialogEntry_KeyDown(DialogEntry* e, int code) {
    if (!e->active) return;
    if (e->message) {
        // A message has one answer: any of the keys a player reaches for closes it.
        if (code == 13 || code == 32 || code == 27) {
            e->confirmed = true;
            e->active = false;
        }
        return;
    }
    if (code == 13 || code == 27) {
        e->confirmed = code == 13;
        e->active = false;
    } else if (code == 9 && e->login) {
        e->field = 1 - e->field;
    }
}

void DialogEntry_Confirm(DialogEntry* e) {
    if (!e->active || !e->message) return;
    e->confirmed = true;
    e->active = false;
}

void DialogEntry_AddChar(DialogEntry* e, uint32_t c) {
    if (!e->active || e->message) return;
    std::string* text = Field(e);
    if (c == 8) {
        EraseLast(text);
        return;
    }
    if (c < 32 || c == 127 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
    char buffer[8];
    char* w = buffer;
    UTF8_AddChar(&w, c);
    if (text->size() + (size_t)(w - buffer) > ENTRY_MAX) return;
    text->append(buffer, (size_t)(w - buffer));
}

// The dialogs draw in the runtime's own font, whatever the game set.
struct DialogFont {
    int font = Text_GetFont();
    DialogFont() { Text_SetFont(-1); }
    ~DialogFont() { Text_SetFont(font); }
};

float PromptHeight(const DialogEntry& e, float panelW) {
    return e.prompt.empty() ? 0 : (float)Text_GetHeight(e.prompt.c_str(), -1, (int)panelW - 20);
}

DialogRect DialogEntry_Panel(const DialogEntry& e, float w, float h) {
    DialogFont font;
    // Caption, prompt lines, then the field or fields, or a message's OK.
    float panelW = w < 520 ? w - 20 : 500;
    float lineH = (float)Text_GetHeight("W", -1, -1);
    float rows = e.login ? 2 : 1;
    float panelH = 20 + lineH + 10 + PromptHeight(e, panelW) + 10 + rows * (lineH + 14) + 10;
    return {(w - panelW) * 0.5f, (h - panelH) * 0.5f, panelW, panelH};
}

DialogRect DialogEntry_MessageButton(const DialogEntry& e, float w, float h) {
    DialogRect panel = DialogEntry_Panel(e, w, h);
    DialogFont font;
    float lineH = (float)Text_GetHeight("W", -1, -1);
    float prompt = PromptHeight(e, panel.w);
    float y = panel.y + lineH + 26 + (prompt > 0 ? prompt + 10 : 0);
    float okW = (float)Text_GetWidth("OK", -1, -1) + 40;
    return {panel.x + (panel.w - okW) * 0.5f, y, okW, lineH + 8};
}

void DialogEntry_Draw(const DialogEntry& e, bool covering) {
    float w = (float)Display_GetBackBufferWidth(), h = (float)Display_GetBackBufferHeight();
    if (w <= 0 || h <= 0) return;
    int font = Text_GetFont(), halign = Text_GetHAlign(), valign = Text_GetVAlign();
    Text_SetFont(-1);
    Text_SetHAlign(0);
    Text_SetVAlign(0);
    WindowPixels_Begin();
    if (covering) Quad(0, 0, w, h, 0xFF202020u);
    const DialogRect panel = DialogEntry_Panel(e, w, h);
    float panelW = panel.w, panelH = panel.h, x = panel.x, y = panel.y;
    float lineH = (float)Text_GetHeight("W", -1, -1);
    int promptHeight = (int)PromptHeight(e, panelW);
    float fields = e.login ? 2 : 1;
    Quad(x, y, x + panelW, y + panelH, 0xFFF0F0F0u);
    Quad(x, y, x + panelW, y + lineH + 16, 0xFF804020u);
    Text(x + 10, y + 8, e.caption, 0xFFFFFFu);
    float cy = y + lineH + 26;
    if (!e.prompt.empty()) {
        Text_DrawColour(x + 10, cy, e.prompt.c_str(), -1, (int)panelW - 20, 0, 0, 0, 0, 1.0f);
        cy += (float)promptHeight + 10;
    }
    if (e.message) {
        // One button, in the middle under the text.
        DialogRect ok = DialogEntry_MessageButton(e, w, h);
        Quad(ok.x, ok.y, ok.x + ok.w, ok.y + ok.h, 0xFF804020u);
        Text(ok.x + 20, ok.y + 4, "OK", 0xFFFFFFu);
        fields = 0;
    }
    for (int f = 0; f < (int)fields; ++f) {
        bool focused = (e.login ? e.field : 0) == f;
        Quad(x + 10, cy, x + panelW - 10, cy + lineH + 8, focused ? 0xFF000000u : 0xFF808080u);
        Quad(x + 11, cy + 1, x + panelW - 11, cy + lineH + 7, 0xFFFFFFFFu);
        std::string shown = f == 1 ? std::string(e.password.size() ? (size_t)UTF8_Length(e.password.c_str()) : 0, '*')
                                   : e.text;
        if (focused) shown += "_";
        Text(x + 14, cy + 4, shown, 0);
        cy += lineH + 14;
    }
    WindowPixels_End();
    Text_SetFont(font);
    Text_SetHAlign(halign);
    Text_SetVAlign(valign);
}
