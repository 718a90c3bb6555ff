// The recorded frame: the step state as 5086 little-endian bytes and back, and the keyboard
// string as text. Kept apart from the file handling so that a reader of outside bytes stands alone.
#include <cstring>
#include <string>

#include "input/input.h"
#include "input/input_private.h"
#include "library/utf8.h"

namespace {
void PutU32(uint8_t*& p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
    p += 4;
}

uint32_t GetU32(const uint8_t*& p) {
    uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    p += 4;
    return v;
}

void PutBytes(uint8_t*& p, const void* bytes, size_t n) {
    memcpy(p, bytes, n);
    p += n;
}

void GetBytes(const uint8_t*& p, void* bytes, size_t n) {
    memcpy(bytes, p, n);
    p += n;
}
}  // namespace

void IO_EncodeFrame(const IO_StepInput& s, uint8_t* out) {
    uint8_t* p = out;
    PutU32(p, s.lastChar);
    for (uint32_t unit : s.keyboardString) PutU32(p, unit);
    PutU32(p, (uint32_t)s.lastKey);
    PutU32(p, (uint32_t)s.currentKey);
    PutBytes(p, s.keyDown, IO_KEY_COUNT);
    PutBytes(p, s.keyReleased, IO_KEY_COUNT);
    PutBytes(p, s.keyPressed, IO_KEY_COUNT);
    for (int32_t b : s.lastButton) PutU32(p, (uint32_t)b);
    for (int32_t b : s.currentButton) PutU32(p, (uint32_t)b);
    PutBytes(p, s.down, sizeof s.down);
    PutBytes(p, s.released, sizeof s.released);
    PutBytes(p, s.pressed, sizeof s.pressed);
    PutBytes(p, s.wheelUp, IO_MOUSE_DEVICES);
    PutBytes(p, s.wheelDown, IO_MOUSE_DEVICES);
    PutU32(p, (uint32_t)s.cursorScreenX);
    PutU32(p, (uint32_t)s.cursorScreenY);
    PutU32(p, (uint32_t)s.windowMouseX);
    PutU32(p, (uint32_t)s.windowMouseY);
}

bool IO_DecodeFrame(const uint8_t* bytes, int64_t size, IO_StepInput* s) {
    if (!bytes || size < IO_RECORD_FRAME_SIZE) return false;
    const uint8_t* p = bytes;
    s->lastChar = GetU32(p);
    for (uint32_t& unit : s->keyboardString) unit = GetU32(p);
    // The file may hold any units: the string ends within its array whatever the file says.
    s->keyboardString[IO_STRING_UNITS - 1] = 0;
    s->lastKey = (int32_t)GetU32(p);
    s->currentKey = (int32_t)GetU32(p);
    GetBytes(p, s->keyDown, IO_KEY_COUNT);
    GetBytes(p, s->keyReleased, IO_KEY_COUNT);
    GetBytes(p, s->keyPressed, IO_KEY_COUNT);
    for (int32_t& b : s->lastButton) b = (int32_t)GetU32(p);
    for (int32_t& b : s->currentButton) b = (int32_t)GetU32(p);
    GetBytes(p, s->down, sizeof s->down);
    GetBytes(p, s->released, sizeof s->released);
    GetBytes(p, s->pressed, sizeof s->pressed);
    GetBytes(p, s->wheelUp, IO_MOUSE_DEVICES);
    GetBytes(p, s->wheelDown, IO_MOUSE_DEVICES);
    s->cursorScreenX = (int32_t)GetU32(p);
    s->cursorScreenY = (int32_t)GetU32(p);
    s->windowMouseX = (int32_t)GetU32(p);
    s->windowMouseY = (int32_t)GetU32(p);
    return true;
}

static_assert(4 + 4 * IO_STRING_UNITS + 8 + 3 * IO_KEY_COUNT + 8 * IO_MOUSE_DEVICES +
                  9 * IO_MOUSE_DEVICES + 2 * IO_MOUSE_DEVICES + 16 ==
              IO_RECORD_FRAME_SIZE,
              "a recorded frame is 5086 bytes");

void IO_AppendCharacter(std::string* out, uint32_t c) {
    // Character codes that are not characters (a replayed frame can hold any number) read as U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    char buffer[8];
    char* w = buffer;
    UTF8_AddChar(&w, c);
    out->append(buffer, (size_t)(w - buffer));
}

void IO_StringUnitsToText(const uint32_t* units, std::string* out) {
    out->clear();
    for (int i = 0; i < IO_STRING_UNITS && units[i]; ++i) IO_AppendCharacter(out, units[i]);
}
