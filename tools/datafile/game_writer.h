// A game described in memory, written as a game data file.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "background_writer.h"
#include "layer_writer.h"
#include "shader_writer.h"
#include "sound_writer.h"
#include "sprite_writer.h"

namespace datafile {

struct EventDesc {
    int type = 0;
    int subtype = 0;
    int code = -1;   // row of the compiled function table
};

struct ObjectDesc {
    bool present = true;   // false leaves the index empty
    std::string name;
    int sprite = -1;
    bool visible = true, solid = false, persistent = false;
    int depth = 0;
    int parent = -1;
    int mask = -1;
    bool physics = false, sensor = false, awake = true, kinematic = false;
    int shape = 1, group = 0;
    float density = 0.5f, restitution = 0.1f, linearDamping = 0.1f, angularDamping = 0.1f, friction = 0.2f;
    std::vector<std::pair<float, float>> points;
    std::vector<EventDesc> events;
};

struct InstanceDesc {
    int x = 0, y = 0;
    int object = 0;
    int id = 0;               // 0: the writer gives the next id
    int creationCode = -1;
    float xscale = 1, yscale = 1, imageSpeed = 1;
    int imageIndex = 0;
    uint32_t colour = 0xffffffff;
    float angle = 0;
    int preCreateCode = -1;
};

struct RoomDesc {
    bool present = true;
    std::string name, caption;
    int width = 640, height = 480, speed = 30;
    bool persistent = false;
    int colour = 0;
    bool showColour = true;
    int creationCode = -1;
    bool viewsEnabled = false;
    bool clearDisplayBuffer = true;
    bool physics = false;
    float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
    std::vector<InstanceDesc> instances;
    std::vector<RoomViewDesc> views;               // at most 8
    std::vector<RoomBackgroundDesc> backgrounds;   // at most 8
    std::vector<RoomTileDesc> tiles;
    std::vector<LayerDesc> layers;                 // any layer makes the room a layer room
};

struct ScriptDesc {
    bool present = true;
    std::string name;
    int code = -1;
};

struct TimeLineDesc {
    bool present = true;
    std::string name;
    std::vector<std::pair<int, int>> moments;   // (step, code row), ascending steps
};

// Extension packages (EXTN). A package's three names and a file's two function names are written
// as no text (offset 0) when left empty.
struct ExtensionFunctionDesc {
    std::string name, externalName;
    int id = 0;
    int kind = 12;                 // 12 cdecl, any other stdcall
    int resultType = 2;            // 1 text, 2 real
    std::vector<int> argTypes;     // one per argument: 1 text, 2 real
};

struct ExtensionFileDesc {
    std::string fileName;
    int kind = 0;
    std::string initFunction, finalFunction;
    std::vector<ExtensionFunctionDesc> functions;
};

struct ExtensionDesc {
    bool present = true;   // false leaves the package slot empty
    std::string name, secondName, thirdName;
    std::vector<ExtensionFileDesc> files;
};

struct PathPointDesc {
    float x = 0, y = 0, speed = 100;
};

struct PathDesc {
    bool present = true;   // false leaves the index empty
    std::string name;
    int kind = 0;          // 0 straight, 1 smooth
    bool closed = true;
    int precision = 4;
    std::vector<PathPointDesc> points;
};

// An instruction of a code entry, as an occurrence of a function or variable name.
struct CodeRef {
    int entry = 0;
    int offset = 0;   // of the instruction word inside the entry's code
};

// A code entry of the CODE chunk.
struct CodeDesc {
    bool present = true;
    std::string name;
    std::vector<uint8_t> code;   // instruction words and operands
    int localCount = 0;
    int argCount = 0;
    int flags = 0;               // the top 3 bits of the argument word
    int sharesWith = -1;         // a function nested in another entry's code: that entry
    int entryOffset = 0;         // where such a function starts in the shared code
};

// A FUNC record: a function name and the call instructions whose operands name it.
struct FunctionDesc {
    std::string name;
    std::vector<CodeRef> occurrences;
};

// A VARI record: a variable name, its instance kind and slot, and the instructions naming it.
struct VariableDesc {
    std::string name;
    int kind = -1;
    int id = 0;
    std::vector<CodeRef> occurrences;
};

struct LocalNamesDesc {
    std::string script;
    std::vector<std::string> names;
};

struct LanguageDesc {
    std::string name, region;
    std::vector<std::string> texts;   // one per entry name
};

struct GameDesc {
    std::string name = "scrivlet";
    std::string displayName;
    int bytecodeVersion = 17;
    int majorVersion = 2;
    uint8_t quiet = 0;   // GEN8's first byte: no messages for the remote debugger
    int windowWidth = 1280, windowHeight = 720;
    uint32_t flags = 0;             // header flags (w17)
    uint64_t optionMask = 0;        // header option mask (w28-w29)
    uint64_t optionFlags = 0x10 | 0x200;   // OPTN flags: show cursor, full-screen key
    int32_t colourDepthSetting = 0, resolutionSetting = 0, frequencySetting = 0;   // OPTN words 6 to 8
    float gameSpeed = 30;
    int gameId = 0;
    int firstInstanceId = 100001;
    int lastTileId = 10000000;
    int32_t steamId = 0;            // header word 30: 0 for a game without Steam
    std::vector<int> roomOrder;   // empty: every room in index order
    std::vector<SpriteDesc> sprites;   // no SPRT chunk when empty
    std::vector<FontDesc> fonts;       // no FONT chunk when empty
    std::vector<BackgroundDesc> backgrounds;   // no BGND chunk when empty
    std::vector<ShaderDesc> shaders;           // no SHDR chunk when empty
    std::vector<PathDesc> paths;       // no PATH chunk when empty
    std::vector<ObjectDesc> objects;
    std::vector<RoomDesc> rooms;
    std::vector<ScriptDesc> scripts;
    std::vector<TimeLineDesc> timelines;
    std::vector<int> globalCode;
    std::vector<int> gameEndCode;
    std::vector<std::pair<std::string, std::string>> constants;
    std::vector<ExtensionDesc> extensions;
    std::vector<SoundDesc> sounds;     // no sound chunks when empty
    std::vector<std::string> audioGroups;   // names by group id; group 0 is the data file's own
    // Bytecode (no CODE, FUNC or VARI chunk when code is empty). The bytecode's string table is
    // written first in STRG, so string operand n is strings[n].
    std::vector<CodeDesc> code;
    std::vector<FunctionDesc> functions;
    std::vector<VariableDesc> variables;
    int variableGlobals = 0, variableInstances = 0, variableLocals = 0;
    std::vector<LocalNamesDesc> localNames;
    std::vector<std::string> strings;
    // The language table (no LANG chunk when both are empty).
    std::vector<std::string> languageEntries;
    std::vector<LanguageDesc> languages;
};

// Gives every instance without an id the next id from firstInstanceId.
void AssignInstanceIds(GameDesc& game);
std::vector<uint8_t> WriteGame(const GameDesc& game);

}  // namespace datafile
