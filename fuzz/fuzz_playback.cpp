// A playback file's frames: any bytes decoded as recorded frames; the keyboard string ends inside
// its array and turns into text, and a decoded frame encodes to the bytes it came from.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/input.h"
#include "input/input_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Frames back to back; a partial frame at the end is not read.
    for (size_t at = 0; at + IO_RECORD_FRAME_SIZE <= size || at == 0; at += IO_RECORD_FRAME_SIZE) {
        IO_StepInput step;
        memset(&step, 0, sizeof step);
        if (!IO_DecodeFrame(data + at, (int64_t)(size - at), &step)) break;
        if (step.keyboardString[IO_STRING_UNITS - 1] != 0) __builtin_trap();
        std::string text;
        IO_StringUnitsToText(step.keyboardString, &text);
        IO_AppendCharacter(&text, step.lastChar);
        std::vector<uint8_t> again(IO_RECORD_FRAME_SIZE);
        IO_EncodeFrame(step, again.data());
        // Only the string's last unit may differ: the reader ends the string there.
        size_t last = 4 + 4 * (IO_STRING_UNITS - 1);
        for (size_t i = 0; i < again.size(); ++i)
            if (again[i] != data[at + i] && (i < last || i >= last + 4)) __builtin_trap();
    }
    return 0;
}
