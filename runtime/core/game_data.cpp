/*
 * Walks a game file held in memory, a FORM of tagged chunks, and hands the chunks to the
 * subsystems that read them. GameData_Set or GameData_SetMapped registers the bytes, and
 * GameData_CheckFrame tests the chunk lengths that the later walks step by without testing again.
 * Code_Load makes a first pass for the header, display settings and builtins; ChunkFile_Process
 * resets the asset tables and makes the full pass; Game_PrepareResources then finishes what was
 * loaded. Failures go through GameData_Fail into one shared error text, and g_Header, g_Version2
 * and g_NewObjectModel carry the header's choices between these steps.
 */
#include "core/game_data.h"
#include "objectmodel/object_model.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "assets/background.h"
#include "audio/audio.h"
#include "assets/font.h"
#include "assets/layers.h"
#include "assets/room_draw.h"
#include "assets/sprite.h"
#include "core/byte_reader.h"
#include "graphics/graphics.h"
#include "graphics/shader.h"
#include "graphics/texture_chunks.h"
#include "net/extension.h"
#include "platform/window.h"
#include "core/console.h"
#include "input/highscore.h"
#include "core/language.h"
#include "core/object.h"
#include "core/options.h"
#include "core/path.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/timeline.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/constants.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "vm/code_chunks.h"

GameHeader g_Header;
bool g_NewObjectModel = false;
bool g_Version2 = false;

namespace {
std::string g_loadError;
// Set for the life of the process, not per game: it becomes true at the first header chunk that
// Code_Load meets and is not cleared when another game is loaded.
bool g_builtinsRegistered = false;
bool g_mapped = false;   // g_GameData is a mapping of the game file, not a heap block
}

// Replaces the pointer without releasing the block held before, so GameData_Free has to come first
// when one is loaded. Bytes given here must come from malloc, because g_mapped stays false and
// GameData_Free will pass them to free. Clearing the error text lets the new game record its own
// first failure.
void GameData_Set(const uint8_t* data, uint32_t size) {
    g_GameData = data;
    g_GameDataSize = size;
    g_mapped = false;
    g_loadError.clear();
}

void GameData_SetMapped(const uint8_t* data, uint32_t size) {
    GameData_Set(data, size);
    // Must follow GameData_Set, which clears the flag.
    g_mapped = true;
}

void GameData_Free() {
    // The size is still needed here as the length of the mapping, so the globals are reset only
    // afterwards. A null pointer falls through to free, which ignores it, so a second call does
    // nothing. The error text is left alone and can still be read after the data is gone.
    if (g_mapped && g_GameData) munmap(const_cast<uint8_t*>(g_GameData), g_GameDataSize);
    else free(const_cast<uint8_t*>(g_GameData));
    g_GameData = nullptr;
    g_GameDataSize = 0;
    g_mapped = false;
}

// Returns false in every case, so a caller can report and leave with a single return statement.
// Once a reason is recorded, later calls are dropped until GameData_Set empties it. Text beyond
// 1023 characters is cut by vsnprintf.
bool GameData_Fail(const char* format, ...) {
    if (!g_loadError.empty()) return false;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_loadError = buffer;
    return false;
}

// Empty while nothing has failed. The reference is to the shared string, so its text disappears at
// the next GameData_Set; copy it to keep it longer.
const std::string& GameData_Error() { return g_loadError; }

// Makes a chunk tag printable for an error message, since a damaged file can hold any bytes there:
// the bytes 47 45 4E 00 give "GEN?". Exactly four bytes are read, without looking for a
// terminator.
static std::string TagText(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 32 && p[i] < 127) ? (char)p[i] : '?';
    return s;
}

bool GameData_CheckFrame(const uint8_t* data, uint32_t size) {
    // The size test comes first so that memcmp stays inside the buffer and size - 8 below cannot
    // wrap around.
    if (size < 8 || memcmp(data, "FORM", 4) != 0)
        return GameData_Fail("The game data file does not begin with a FORM header");
    uint32_t formLength;
    memcpy(&formLength, data + 4, 4);
    // A wrong length is taken as a damaged file rather than silently loading nothing.
    if (formLength != size - 8)
        return GameData_Fail("The game data file is damaged: its FORM length %u does not match its size %u",
                             formLength, size - 8);
    uint32_t pos = 8;
    while (pos < size) {
        if (size - pos < 8)
            return GameData_Fail("The game data file is damaged: a chunk header at offset %u is cut short", pos);
        uint32_t length;
        memcpy(&length, data + pos + 4, 4);
        // Compared by subtraction because pos + 8 + length could wrap in 32 bits and look small.
        // The test above guarantees that size - pos - 8 is not negative. With size 40 and pos 8, a
        // length of 24 is the largest accepted, and it puts pos exactly on 40, which ends the
        // loop.
        if (length > size - pos - 8)
            return GameData_Fail("The game data file is damaged: chunk %s at offset %u runs past the end of the file",
                                 TagText(data + pos).c_str(), pos);
        pos += 8 + length;
    }
    return true;
}

// Reads the header fields by word index, counted from the start of the chunk body, into g_Header.
// Both passes call it: the first also takes the texts, splash mode and version-dependent extras,
// while the second refreshes only the numbers above the firstPass test. Later words are read only
// when the bytecode version says the header has them.
static void Header_ReadCommon(ByteReader& r, uint32_t bodyStart, bool firstPass) {
    GameHeader& h = g_Header;
    auto word = [&](int i) -> uint32_t {
        r.Seek(bodyStart + (uint32_t)i * 4);
        return r.U32();
    };
    uint32_t w0 = word(0);
    // The first word packs two values: 0x1001 gives quiet from the low byte 0x01 and bytecode
    // version 16 from the next byte 0x10.
    h.quiet = (w0 & 0xff) != 0;
    h.bytecodeVersion = (int)((w0 >> 8) & 0xff);
    int v = h.bytecodeVersion;
    h.lastInstanceId = (int32_t)word(3);
    h.lastTileId = (int32_t)word(4);
    h.gameId = (int32_t)word(5);
    r.Seek(bodyStart + 24);
    // The 16 bytes at offset 24 fill words 6 to 9. They are copied straight from the buffer, so
    // Has is asked before each one.
    for (int i = 0; i < 16 && r.Has(1); ++i) h.saveGuid[i] = r.data[r.pos++];
    h.majorVersion = (int32_t)word(11);
    if (v > 7) {
        h.windowWidth = (int32_t)word(15);
        h.windowHeight = (int32_t)word(16);
        h.flags = word(17);
        // Repeated in both passes, because reading the flags word again would bring the fullscreen
        // bit back.
        if (g_Runner.inAWindow) h.flags &= ~(uint32_t)HEADER_FULLSCREEN;
    }
    if (!firstPass) return;
    const char* config = GameData_String(word(2));
    // A null from GameData_String becomes an empty text, so these fields can be used without a
    // null test.
    h.configName = config ? config : "";
    const char* project = GameData_String(word(10));
    h.projectName = project ? project : "";
    // Bits 9 to 11 of the flags select the splash mode, but the numbering differs: flags of 0x600
    // give 3 here, which becomes mode 4, while a value of 4 becomes mode 3. Other values leave
    // splashMode as it was.
    uint32_t splashBits = (h.flags >> 9) & 7;
    if (splashBits == 3) h.splashMode = 4;
    else if (splashBits == 1) h.splashMode = 1;
    else if (splashBits == 2) h.splashMode = 2;
    else if (splashBits == 4) h.splashMode = 3;
    if (v > 9 && (h.splashMode == 2 || h.splashMode == 3)) {
        const char* display = GameData_String(word(25));
        h.displayName = display ? display : "";
    }
    // The low word comes first. It is unsigned before it is widened, so its top bit does not
    // spread into the upper half: words 0x80000000 and 1 make 0x180000000.
    if (v > 10) h.value64 = (int64_t)word(26) | ((int64_t)word(27) << 32);
    // Headers before version 12 have no mask, and -1 stands in with every bit set.
    h.optionMask = v >= 12 ? (int64_t)((uint64_t)word(28) | ((uint64_t)word(29) << 32)) : -1;
    if (v > 12) h.steamId = (int32_t)word(30);
    if (v > 13) h.word31 = (int32_t)word(31);
}

// Gives the word index of the room count, which moves back as newer versions add fields. From
// version 10 on it follows the last extra that Header_ReadCommon reads: version 11 ends with words
// 26 and 27, so its count is word 28. A new header field needs a change in both functions.
static int RoomOrderWord(int v) {
    if (v <= 7) return 9;
    if (v <= 9) return 25;
    if (v == 10) return 26;
    if (v == 11) return 28;
    if (v == 12) return 30;
    if (v == 13) return 31;
    return 32;
}

// The second pass over the header: refreshes the numbers, restarts the instance and tile id
// counters from the file, and loads the room order that follows the fixed words.
static bool Header_Read(const uint8_t* data, uint32_t size, uint32_t bodyStart, uint32_t length) {
    ByteReader r(data, bodyStart + length, bodyStart);
    Header_ReadCommon(r, bodyStart, false);
    g_LastInstanceId = g_Header.lastInstanceId;
    g_LastTileId = g_Header.lastTileId;
    int orderWord = RoomOrderWord(g_Header.bytecodeVersion);
    r.Seek(bodyStart + (uint32_t)orderWord * 4);
    int32_t count = r.I32();
    // Bounding the count by the words in the chunk keeps a damaged value from asking for a huge
    // allocation. The loop below can still run past the end, because the list starts well into the
    // chunk, so r.failed is tested again after it.
    if (r.failed || count < 0 || (uint32_t)count > (length / 4))
        return GameData_Fail("The game data file is damaged: the room order does not fit its header");
    // At least one element is requested, since malloc of zero bytes may return null.
    int32_t* order = (int32_t*)malloc(sizeof(int32_t) * (size_t)(count ? count : 1));
    for (int i = 0; i < count; ++i) order[i] = r.I32();
    if (r.failed) {
        free(order);
        return GameData_Fail("The game data file is damaged: the room order does not fit its header");
    }
    Room_LoadOrder(order, count);
    free(order);
    g_Version2 = g_Header.majorVersion > 1;
    if (g_Header.bytecodeVersion >= 14 && g_Version2) {
        // The count word and the room list come first, then ten more words, then the speed. With
        // version 14 or later and 3 rooms that is word 32 + 3 + 11 = 46, byte 184 of the body. A
        // header too short for it keeps the earlier speed and still loads.
        r.Seek(bodyStart + (uint32_t)(orderWord + count + 11) * 4);
        float speed = r.F32();
        if (!r.failed) {
            g_Header.gameSpeed = speed;
            g_Header.hasGameSpeed = true;
            g_GameSpeed.SetFPS(speed);
        }
    }
    return true;
}

// The first pass, needed before the graphics start. It expects data that GameData_CheckFrame
// accepted, because chunk lengths are followed here without a bounds test. On a FORM length
// mismatch it returns true after the constants are registered, with no chunk visited.
bool Code_Load(const uint8_t* data, uint32_t size) {
    // Early start-up: the builtin variables before any builtin function, then the constants
    // (built before this game's header is read, so version-2 mode is that of the previous game).
    if (!g_builtinsRegistered) Variable_BuiltIn_RegisterAll();
    Code_Constant_FreeAll();
    Code_Constant_SetExternalLibraries(g_Runner.steam || Runner_IsChangedGame());
    Code_Constant_RegisterBuiltins();
    uint32_t formLength;
    memcpy(&formLength, data + 4, 4);
    // Resets the note about the code chunk before the walk, so a file without a CODE chunk does
    // not inherit the previous game's.
    Code_NoteCodeChunk(false, 0, 0);
    if (formLength != size - 8) return true;
    for (uint32_t pos = 8; pos + 8 <= size;) {
        uint32_t length;
        memcpy(&length, data + pos + 4, 4);
        uint32_t body = pos + 8;
        if (!memcmp(data + pos, "CODE", 4)) {
            Console_Verbose("Code_Load()\n");
            Code_NoteCodeChunk(true, body, length);
        } else if (!memcmp(data + pos, "STRG", 4)) {
            Console_Verbose("ID_STRG\n");
        } else if (!memcmp(data + pos, "VARI", 4)) {
            Console_Verbose("VARI_Load()\n");
        } else if (!memcmp(data + pos, "OPTN", 4) && length > 0) {
            // The graphics start changes the display mode before the second pass reads the options.
            Option_ReadDisplaySettings(data, body, length);
        }
        if (!memcmp(data + pos, "GEN8", 4) || !memcmp(data + pos, "GEN7", 4) || !memcmp(data + pos, "GENL", 4)) {
            Console_Verbose("Get Header Information\n");
            ByteReader r(data, body + length, body);
            Header_ReadCommon(r, body, true);
            // memcmp returns 0 on a match, so GEN8 gives 800 and the other two tags give 700.
            g_Header.formatGeneration = memcmp(data + pos, "GEN8", 4) ? 700 : 800;
            g_NewObjectModel = (g_Header.flags & HEADER_NEW_OBJECT_MODEL) != 0;
            g_Version2 = g_Header.majorVersion > 1;
            Console_SetFoldLineEnds(g_Version2);
            Console_Verbose("InitTSLFunctions\n");
            // Registered once for the process, and again when the table was dropped since
            // (Function_FreeAll), so that no game starts without its builtins.
            if (!g_builtinsRegistered || Function_Count() == 0) {
                InitTSLFunctions();
                g_builtinsRegistered = true;
            } else {
                // The builtins stay registered for the process; each game reads its own table.
                HighScore_Start();
            }
            // The header's display name is the window's title, and so the dialogs' caption, in
            // place of the default the builtins' registration gave it.
            if (g_Header.displayName && *g_Header.displayName) Window_SetCaption(g_Header.displayName, true);
        }
        pos = body + length;
    }
    return true;
}

// Reads a count followed by that many 32-bit values into a new block, which the caller owns and
// must free. On failure the outputs are untouched and nothing is allocated. A chunk of 12 bytes
// can hold at most (12 - 4) / 4 = 2 entries.
static bool ReadCodeList(const uint8_t* data, uint32_t body, uint32_t length, const char* what,
                         int32_t** out, int* outCount) {
    ByteReader r(data, body + length, body);
    int32_t count = r.I32();
    // r.failed is tested first because length - 4 is unsigned and would wrap for a chunk shorter
    // than its count word.
    if (r.failed || count < 0 || (uint32_t)count > (length - 4) / 4)
        return GameData_Fail("The game data file is damaged: the %s list does not fit its chunk", what);
    int32_t* list = (int32_t*)malloc(sizeof(int32_t) * (size_t)(count ? count : 1));
    for (int i = 0; i < count; ++i) list[i] = r.I32();
    *out = list;
    *outCount = count;
    return true;
}

namespace {
// Owned here: the list stays allocated after it is passed to Script_SetGlobalCode, until another
// GLOB chunk or the next ChunkFile_Process frees it.
int32_t* g_globalCode = nullptr;
int g_globalCodeCount = 0;
}

// The full pass. Everything a previous game left in the subsystems is reset first, then the chunks
// are handled in file order, and linking comes last because it needs the code, function and
// variable chunks together. Chunk lengths are trusted to have passed GameData_CheckFrame.
bool ChunkFile_Process(const uint8_t* data, uint32_t size) {
    Console_Verbose("initialise everything!\n");
    Object_Init();
    TextureChunks_Reset();
    Sprite_Init();
    Font_Init();
    RoomDraw_BeginGameData();
    Script_Init();
    TimeLine_Init();
    Option_SetDefaults();
    // The window acts on Alt+Enter by the game's option, which only this pass knows.
    g_MainWindow.altEnterOption = g_Options.fullScreenKey;
    Sound_Clear();
    Error_ResetState();
    GameValues_Reset();
    Variable_SetWorkingDirectory(g_Runner.gamePath.c_str());
    Code_BuildVariableTables();
    Extension_FreeAll();
    Code_FreeBytecode();
    Language_Free();
    free(g_globalCode);
    g_globalCode = nullptr;
    g_globalCodeCount = 0;

    uint32_t formLength;
    memcpy(&formLength, data + 4, 4);
    if (formLength != size - 8) return true;

    bool result = true;
    for (uint32_t pos = 8; pos + 8 <= size;) {
        char tag[5] = {(char)data[pos], (char)data[pos + 1], (char)data[pos + 2], (char)data[pos + 3], 0};
        uint32_t length;
        memcpy(&length, data + pos + 4, 4);
        uint32_t body = pos + 8;
        // Advanced before the chunk is handled, so the continue below still moves on to the next
        // one.
        pos = body + length;
        Console_Verbose("Process Chunk: %s   %d\n", tag, (int)length);
        // Empty chunks are skipped before their tag is looked up, so an empty chunk with an
        // unknown tag does not fail the load.
        if (length == 0) continue;
        bool ok = true;
        if (!strcmp(tag, "GEN8") || !strcmp(tag, "GEN7") || !strcmp(tag, "GENL")) {
            ok = Header_Read(data, size, body, length);
        } else if (!strcmp(tag, "OPTN")) {
            Option_Main(data, body, length);
            // Copied again because the value taken before the loop was only the default.
            g_MainWindow.altEnterOption = g_Options.fullScreenKey;
        } else if (!strcmp(tag, "TPAG")) {
            ok = TexturePages_Remember(data + body, length, data, size);
        } else if (!strcmp(tag, "TGIN")) {
            ok = TextureGroupInfo_Load(data + body, length, data, size);
        } else if (!strcmp(tag, "TXTR")) {
            ok = Texture_LoadChunk(data + body, length, data, size, g_Version2);
        } else if (!strcmp(tag, "EMBI")) {
            ok = EmbeddedImages_Load(data + body, length, data, size);
        } else if (!strcmp(tag, "FONT")) {
            ok = Font_LoadChunk(data + body, length);
        } else if (!strcmp(tag, "SPRT")) {
            ok = Sprite_LoadChunk(data + body, length);
        } else if (!strcmp(tag, "OBJT")) {
            ok = Object_LoadChunk(data + body, length);
        } else if (!strcmp(tag, "BGND")) {
            ok = Background_LoadChunk(data + body, length);
        } else if (!strcmp(tag, "ROOM")) {
            ok = Room_LoadChunk(data + body, length);
            RoomDraw_RoomsLoaded();
        } else if (!strcmp(tag, "SHDR")) {
            ok = Shader_LoadChunk(data + body, length);
        } else if (!strcmp(tag, "PATH")) {
            ok = Path_Load(data + body, length);
        } else if (!strcmp(tag, "TMLN")) {
            ok = TimeLine_LoadChunk(data + body, length);
        } else if (!strcmp(tag, "SCPT")) {
            ok = Script_Load(data + body, length);
        } else if (!strcmp(tag, "GLOB")) {
            // A second GLOB chunk replaces the first; the first list must not be lost.
            int32_t* list = nullptr;
            int count = 0;
            ok = ReadCodeList(data, body, length, "global code", &list, &count);
            if (ok) {
                free(g_globalCode);
                g_globalCode = list;
                g_globalCodeCount = count;
                Script_SetGlobalCode(g_globalCode, g_globalCodeCount);
            }
        } else if (!strcmp(tag, "EXTN")) {
            ok = Extension_Load(data + body, length);
        } else if (!strcmp(tag, "SOND")) {
            // The audio system is chosen by the options as they stand at this moment, so an OPTN
            // chunk affects the sound chunks only when it comes before them in the file. The same
            // test governs AUDO and AGRP, and without the new audio an AGRP chunk is passed over
            // without an error.
            if (g_Options.newAudio) ok = Audio_Load(data + body, length, data, size);
            else ok = Sound_Init(data + body, length, data, size);
        } else if (!strcmp(tag, "AUDO")) {
            if (g_Options.newAudio) ok = Audio_WAVs(data + body, length, data, size, 0);
            else ok = Wave_Init(data + body, length, data, size);
        } else if (!strcmp(tag, "AGRP")) {
            if (g_Options.newAudio) ok = AudioGroup_Load(data + body, length, data, size);
        } else if (!strcmp(tag, "TZEN")) {
            int32_t* list = nullptr;
            int count = 0;
            ok = ReadCodeList(data, body, length, "game-end code", &list, &count);
            if (ok) {
                Run_SetGameEndCode(list, count);
                // Freed right after the call, unlike the global code list, which is kept.
                free(list);
            }
        } else if (!strcmp(tag, "CODE")) {
            ok = Code_LoadChunk(data, size, body, length);
        } else if (!strcmp(tag, "FUNC")) {
            ok = Code_LinkFunctions(data, size, body, length);
        } else if (!strcmp(tag, "VARI")) {
            ok = Code_LinkVariables(data, size, body, length);
        } else if (!strcmp(tag, "STRG")) {
            ok = Code_LoadStrings(data, size, body, length);
        } else if (!strcmp(tag, "LANG")) {
            ok = Language_LoadChunk(data, size, body, length);
        } else {
            // Chunks whose readers live in subsystems still to come are known and skipped.
            static const char* const known[] = {
                "DAFL", "HELP", "RASP",
                "PSPS", "STAT", nullptr};
            bool isKnown = false;
            for (int i = 0; known[i]; ++i)
                if (!strcmp(tag, known[i])) isKnown = true;
            if (!isKnown) {
                int32_t asInt;
                memcpy(&asInt, tag, 4);
                Console_Main("unknown Chunk %s:%d\n", tag, asInt);
                GameData_Fail("unknown Chunk %s:%d", tag, asInt);
                ok = false;
            }
        }
        // One bad chunk does not stop the walk. The remaining chunks are still read, and the
        // message reported is the first one recorded.
        if (!ok) result = false;
    }
    // Runs even when a chunk has failed, whereas the steps below depend on a clean result.
    if (!Code_LinkCompiled()) result = false;
    // The object model's built-in objects live on the global object, which exists once the code
    // is linked; nothing runs script code before this point.
    if (result && g_NewObjectModel) {
        JS_Init();
        // Every asset table is loaded by now, so the name lookup is complete.
        Resource_BuildLookupObject();
    }
    // Bytecode is checked once every name in it is linked, before any of it runs.
    if (result && Code_HasBytecode() && !Code_CheckBlocks()) result = false;
    return result;
}

bool LoadGameData() {
    Console_Verbose("LoadGameData()\n");
    return ChunkFile_Process(g_GameData, g_GameDataSize);
}

// Runs the preparation steps in a fixed order and stops at the first that fails. The general
// messages here reach GameData_Error only if the failing step recorded nothing itself, since the
// first reason is kept; the console line is printed either way.
bool Game_PrepareResources() {
    Console_Verbose("Extension_Prepare() \n");
    if (!Extension_Prepare()) {
        Console_Main("Failed to prepare extension packages.\n");
        return GameData_Fail("Failed to prepare extension packages.");
    }
    Console_Verbose("Code_Constant_Prepare() \n");
    if (!Code_Constant_Prepare()) {
        Console_Main("Failed to define the constants.\n");
        return GameData_Fail("Failed to define the constants.");
    }
    Console_Verbose("Script_Prepare() \n");
    if (!Script_Prepare()) {
        Console_Main("Failed to compile the scripts.\n");
        return GameData_Fail("Failed to compile the scripts.");
    }
    Console_Verbose("TimeLine_Prepare() \n");
    Console_Verbose("Object_Prepare() \n");
    if (!Object_Prepare()) {
        Console_Main("Failed to compile the actions in the objects.\n");
        return GameData_Fail("Failed to compile the actions in the objects.");
    }
    Console_Verbose("Room_Prepare() \n");
    // This step and the sound step return nothing that is checked, so once the objects are
    // prepared the function succeeds.
    Room_Prepare();
    Console_Verbose("Sound_Prepare() \n");
    Sound_Prepare();
    Console_Verbose("InitGraphics() \n");
    Console_Verbose("Finished PrepareGame() \n");
    return true;
}
