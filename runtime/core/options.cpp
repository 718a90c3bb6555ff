/*
 * Fills the single options record from its chunk of the game file. Option_Main tells two layouts
 * apart by the first word: a negative one starts a packed form with the switches as bits, any
 * other an older form with one word per option. Both end in a list of named constants, which
 * ReadConstants splits into settings and stored pairs. Option_ReadDisplaySettings picks just the
 * display values out of either layout.
 */
#include "core/options.h"

#include <cstdlib>
#include <cstring>

#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/runner.h"
#include "core/timing.h"

GameOptions g_Options;

// Assigns a default record over the old one, then puts the saved rows back. The constant arrays
// are freed first because the assignment nulls their pointers; the strings they point to are not
// freed here.
void Option_SetDefaults() {
    GameOptions& o = g_Options;
    GameOptions d;
    // Rows that survive a reset keep what the command line or an earlier pass gave them.
    bool newAudio = o.newAudio, opt23 = o.option23, opt24 = o.option24, opt25 = o.option25,
         noSandbox = o.noSandbox;
    const char* loadBar = o.loadBarText;
    int32_t sleepMargin = o.sleepMargin, vmaj = o.versionMajor, vmin = o.versionMinor;
    uint32_t drawColour = o.drawColour, initialDraw = o.initialDrawColour;
    free(o.constantNames);
    free(o.constantValues);
    o = d;
    o.newAudio = newAudio; o.option23 = opt23; o.option24 = opt24; o.option25 = opt25; o.noSandbox = noSandbox;
    o.loadBarText = loadBar; o.sleepMargin = sleepMargin; o.versionMajor = vmaj; o.versionMinor = vmin;
    o.drawColour = drawColour; o.initialDrawColour = initialDraw;
    // The reset would switch the error dialog back on in every game: -noerrors keeps it off.
    o.errorDialogs = !g_Runner.noErrors;
}

// Goes over the pairs twice: first to apply the @@ settings and count the rest, then to store the
// rest. Both passes must skip the same pairs, or the second would not match the array size the
// first one counted.
static void ReadConstants(ByteReader& r, int32_t count) {
    GameOptions& o = g_Options;
    // A constant is two 4-byte string offsets, so 3 constants need 24 bytes.
    if (count < 0 || !r.Has((uint64_t)count * 8)) return;
    uint32_t start = r.pos;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = GameData_String(r.U32());
        const char* value = GameData_String(r.U32());
        if (!name || !value) continue;
        if (!strcmp(name, "@@SleepMargin")) {
            o.sleepMargin = atoi(value);
            Timing_SleepMargin = o.sleepMargin;
        } else if (!strcmp(name, "@@DrawColour")) {
            // Base 0 lets the prefix choose the base: "0x10" gives 16 and "010" gives 8.
            o.drawColour = o.initialDrawColour = (uint32_t)strtoul(value, nullptr, 0);
        } else {
            ++kept;
        }
    }
    o.constantNames = (const char**)calloc((size_t)(kept ? kept : 1), sizeof(char*));
    o.constantValues = (const char**)calloc((size_t)(kept ? kept : 1), sizeof(char*));
    o.constantCount = 0;
    r.Seek(start);
    for (int i = 0; i < count; ++i) {
        const char* name = GameData_String(r.U32());
        const char* value = GameData_String(r.U32());
        if (!name || !value || !strcmp(name, "@@SleepMargin") || !strcmp(name, "@@DrawColour")) continue;
        o.constantNames[o.constantCount] = name;
        o.constantValues[o.constantCount] = value;
        ++o.constantCount;
        // The version constants set their fields and also stay in the list, unlike the @@ ones.
        if (!strcmp(name, "VersionMajor")) o.versionMajor = atoi(value);
        if (!strcmp(name, "VersionMinor")) o.versionMinor = atoi(value);
    }
}

bool Option_Main(const uint8_t* data, uint32_t body, uint32_t length) {
    GameOptions& o = g_Options;
    ByteReader r(data, body + length, body);
    int32_t first = r.I32();
    if (first < 0) {
        if (r.I32() != 2) return false;
        // The flags take two words, and the second is only stepped over. A low word of 0x90 has
        // bits 4 and 7 set, so it turns on showCursor and changeResolution.
        uint32_t lo = r.U32();
        r.U32();
        auto bit = [&](int n) { return ((lo >> n) & 1) != 0; };
        o.fullScreen = bit(0); o.interpolate = bit(1); o.newAudio = bit(2); o.option3 = bit(3);
        o.showCursor = bit(4); o.option5 = bit(5); o.option6 = bit(6); o.changeResolution = bit(7);
        o.option8 = bit(8); o.fullScreenKey = bit(9);
        for (int i = 0; i < 5; ++i) o.options10to14[i] = bit(10 + i);
        o.freezeWhenInactive = bit(15); o.option16 = bit(16); o.option17 = bit(17); o.option18 = bit(18);
        o.option20 = bit(20); o.abortOnAllErrors = bit(21); o.option22 = bit(22); o.option23 = bit(23);
        o.option24 = bit(24); o.option25 = bit(25); o.noSandbox = bit(28);
        if (g_Runner.inAWindow) o.fullScreen = false;
        o.scale = r.I32();
        o.windowColour = r.U32();
        o.colourDepth = r.I32(); o.resolution = r.I32(); o.frequency = r.I32();
        o.value9 = r.I32();
        o.value10 = r.I32();
        r.Skip(8);
        o.loadBarText = GameData_String(r.U32());
        o.value14 = r.I32() ? 1 : 0;
        int32_t count = r.I32();
        if (!r.failed) ReadConstants(r, count);
        // A chunk that is too short is noticed here after the fields have been assigned; the old
        // layout checks its words first.
        return !r.failed;
    }
    // The old layout: one word per option.
    r.Seek(body);
    int32_t w[36];
    for (int i = 0; i < 36; ++i) w[i] = r.I32();
    if (r.failed) return false;
    o.fullScreen = w[0] && !g_Runner.inAWindow; o.interpolate = w[1]; o.newAudio = w[2]; o.option3 = w[3]; o.showCursor = w[4];
    o.scale = w[5]; o.option5 = w[6]; o.option6 = w[7]; o.windowColour = (uint32_t)w[8];
    o.changeResolution = w[9]; o.colourDepth = w[10]; o.resolution = w[11]; o.frequency = w[12];
    o.option8 = w[13]; o.value9 = w[14]; o.fullScreenKey = w[15];
    for (int i = 0; i < 5; ++i) o.options10to14[i] = w[16 + i];
    o.value10 = w[21]; o.freezeWhenInactive = w[22]; o.option16 = w[23];
    o.loadBarText = GameData_String((uint32_t)w[26]);
    o.option17 = w[27]; o.value14 = w[28]; o.option18 = w[29]; o.option20 = w[31];
    o.abortOnAllErrors = w[32]; o.option22 = w[33];
    if (g_Header.bytecodeVersion > 4) o.option23 = w[34];
    o.option24 = o.option25 = false;
    // Word 35 is the constant count, read again so that the reader stands at the first pair.
    r.Seek(body + 35 * 4);
    int32_t count = r.I32();
    if (!r.failed) ReadConstants(r, count);
    return !r.failed;
}

bool Option_ReadDisplaySettings(const uint8_t* data, uint32_t body, uint32_t length) {
    GameOptions& o = g_Options;
    ByteReader r(data, body + length, body);
    int32_t first = r.I32();
    bool change;
    int32_t depth, resolution, frequency;
    if (first < 0) {
        if (r.I32() != 2) return false;
        change = ((r.U32() >> 7) & 1) != 0;
        // Word 6 is the colour depth, after the marker, the version, two flag words, the scale and
        // the window colour.
        r.Seek(body + 6 * 4);
    } else {
        r.Seek(body + 9 * 4);
        change = r.I32() != 0;
    }
    depth = r.I32();
    resolution = r.I32();
    frequency = r.I32();
    if (r.failed) return false;
    // Stored only after every read has succeeded, so a failure leaves the options as they were.
    o.changeResolution = change;
    o.colourDepth = depth;
    o.resolution = resolution;
    o.frequency = frequency;
    return true;
}
